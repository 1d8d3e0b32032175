// Address Books (dialog 28) and Mailing List File (dialog 29): choosing
// the file of the personal address book or mailing lists for this run.
#include <cctype>
#include <cstring>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "shell/help/help_context.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/names/names_dialog.h"
#include "shell/names/names_screens_internal.h"
#include "shell/core/settings.h"
#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"

namespace {

constexpr int16_t kMsgYes = 1;
constexpr int kDirWidth = 21;

// Takes the chosen file as the table's file for this run; a missing file
// is created (holding only its section line) when the user agrees.
bool UseFile(int t, const char* path) {
  if (!FileExists(path)) {
    if (MsgBox(kMsgCreateIt, nullptr) != kMsgYes) return false;
    if (NamesCreateEmptyFile(t, path) != 0) return false;
  }
  SetNamesFilePath(t, path);
  NamesReloadChecked(t);
  return true;
}

// A name typed without an extension gets the chooser's (".NMT" of
// "*.NMT"), so the file it creates is one the chooser lists; in lower
// case when the name was typed so.
void AddPatternExtension(char* path, const char* pattern) {
  const char* ext = pattern ? std::strrchr(pattern, '.') : nullptr;
  const char* name = std::strrchr(path, '\\');
  name = name ? name + 1 : path;
  if (!ext || std::strchr(name, '.') || std::strlen(path) + std::strlen(ext) >= kPathSize) return;
  bool lower = false;
  for (const char* p = name; *p; ++p) lower = lower || (*p >= 'a' && *p <= 'z');
  char* end = path + std::strlen(path);
  for (const char* p = ext; *p; ++p) *end++ = lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(*p))) : *p;
  *end = '\0';
}

int16_t ChooserDialog(int t, const ChooserControls& controls, uint16_t cancelId, UiEvent* ev) {
  HelpContextTrack(ev);
  if (ev->op == EvCommand && ev->w1 == cancelId) return HelpContextLeave(1);
  if (ev->op == EvMenuCommand) {
    MenuDispatch(ev);
    return 0;
  }
  char name[kPathSize] = "";
  if (ChooserHandle(controls, ev, name) != ChooserStep::FileChosen) return 0;
  char drive[kPathDriveSize], dir[kPathDirSize], file[kPathNameSize];
  PathSplit(name, drive, dir, file);
  if (!file[0] || std::strpbrk(file, "*?")) return 0;
  AddPatternExtension(name, controls.pattern);
  return UseFile(t, name) ? HelpContextLeave(1) : 0;
}

}  // namespace

int16_t AddressBooksFileHandler(UiEvent* ev) {
  static const ChooserControls kControls{address_books::kName, address_books::kDir, address_books::kFiles,
                                         address_books::kUse, kDirWidth, nullptr, "*.NMT"};
  return ChooserDialog(kTableTheirs, kControls, address_books::kCancel, ev);
}

int16_t MailingListFileHandler(UiEvent* ev) {
  static const ChooserControls kControls{mailing_list_file::kName, mailing_list_file::kDir, mailing_list_file::kFiles,
                                         mailing_list_file::kUse, kDirWidth, nullptr, "*.NMG"};
  return ChooserDialog(kTableGroup, kControls, mailing_list_file::kCancel, ev);
}
