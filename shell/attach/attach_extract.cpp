#include "shell/attach/attach_extract.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/attach/attach_popup.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/state.h"
#include "store/attachments.h"
#include "store/attachments_extract.h"
#include "store/cipher.h"
#include "store/codes.h"
#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

constexpr int kNameFieldMax = 23;
constexpr int kDirWidth = 23;
constexpr char kMultiple[] = "MULTIPLE SELECT";

// One Extract Attachments with the dialog it goes on to (19 or 20).
struct ExtractRun {
  const MessageRecord* message = nullptr;
  uint16_t bar = kBarFromMain;
  int one = -1;              // the item dialog 19 extracts
  std::vector<int> marked;   // the items dialog 20 extracts
  bool extracted = false;
  uint16_t lastFocus = extract_attachments::kList;  // the field or the list, before a button key took the focus
};
ExtractRun gExtract;

std::string Shown(const AttachmentItem& item) {
  char name[kAttachNameAreaSize];
  char shown[kAttachNameAreaSize];
  AttachmentName(item, name);
  PrintableName(name, shown, sizeof shown);
  return shown;
}

std::string ShownAt(int index) {
  AttachmentItem item;
  return AttachmentAt(*gExtract.message, index, item) ? Shown(item) : std::string();
}

// The file name an attachment is extracted under, or empty when its own
// cannot be used; the user is told either way when it was changed.
// `refused` ends the warning of a name that cannot be used at all.
std::string TargetName(const AttachmentItem& item, const char* refused) {
  char name[kAttachNameAreaSize];
  AttachmentName(item, name);
  char safe[kSafeNameSize];
  const NameVerdict verdict = SafeAttachmentName(name, safe);
  if (verdict == NameVerdict::Kept) return safe;
  const std::string text = "Unsafe name \"" + Shown(item) + "\": " +
                           (verdict == NameVerdict::Reduced ? "saved as " + std::string(safe)
                                                            : std::string(refused));
  ShowWarning(text.c_str());
  return safe;
}

// Prepares the decipher key the message was read with, since another read
// may have replaced it since.
void PrepareKey() {
  const MessageRecord& m = *gExtract.message;
  if (m.encryptMode) DeriveCipherKey(m.encryptMode, m.password, gDecipherState);
}

std::int16_t ExtractItem(int index, const char* target) {
  AttachmentItem item;
  if (!AttachmentAt(*gExtract.message, index, item)) return 0;
  PrepareKey();
  const std::int16_t r = ExtractAttachment(item, target);
  if (r == kStoreErrDamaged) {
    const std::string text = "Attachment " + Shown(item) + " is damaged, nothing written";
    ShowWarning(text.c_str());
  }
  return r;
}

// ---- 19: one attachment ---------------------------------------------------

int16_t ExtractOne(UiEvent* ev) {
  const ChooserControls controls{extract_one::kFilename, extract_one::kDir, extract_one::kDirList,
                                 extract_one::kExtract, kDirWidth, gStartDir.c_str(), "*.*"};
  if (ev->op == EvInit) {
    AttachmentItem item;
    AttachmentAt(*gExtract.message, gExtract.one, item);
    ChooserHandle(controls, ev, nullptr);
    OutputSetText(extract_one::kTitle, ("Extract " + Shown(item)).c_str());
    FieldSetText(extract_one::kFilename, TargetName(item, "type a file name").c_str());
    return 0;
  }
  char target[kPathSize];
  switch (ChooserHandle(controls, ev, target)) {
    case ChooserStep::FileChosen:
      if (ExtractItem(gExtract.one, target) == 1) {
        gExtract.extracted = true;
        return 1;
      }
      return 0;
    case ChooserStep::Handled:
      return 0;
    case ChooserStep::NotMine:
      break;
  }
  return ev->op == EvCommand && ev->w1 == extract_one::kCancel ? 1 : 0;
}

// ---- 20: several into a directory -----------------------------------------

void ExtractAllInto(const std::string& dir) {
  for (int index : gExtract.marked) {
    AttachmentItem item;
    if (!AttachmentAt(*gExtract.message, index, item)) continue;
    const std::string name = TargetName(item, "not extracted");
    if (name.empty()) continue;
    const std::string target = dir + name;
    if (ExtractItem(index, target.c_str()) < 0) return;
    gExtract.extracted = true;
  }
}

int16_t ExtractMany(UiEvent* ev) {
  // F10 is this dialog's own: the chooser only moves between directories.
  const ChooserControls controls{extract_multiple::kDirectory, extract_multiple::kDir, extract_multiple::kDirList,
                                 0, kDirWidth, gStartDir.c_str(), "*.*"};
  if (ev->op == EvCommand && ev->w1 == extract_multiple::kExtract) {
    char typed[kPathSize];
    FieldGetText(extract_multiple::kDirectory, typed, sizeof typed);
    if (typed[0] && (PathFull(typed) < 0 || ChooserApply(typed) != 0)) {
      MsgBox(kFileErrNoPath, typed);
      return 0;
    }
    char dir[kPathSize];
    if (PathCurrent(dir) < 0) return 0;
    ExtractAllInto(dir);
    return 1;
  }
  char unused[kPathSize];
  if (ChooserHandle(controls, ev, unused) != ChooserStep::NotMine) return 0;
  return ev->op == EvCommand && ev->w1 == extract_multiple::kCancel ? 1 : 0;
}

// ---- 18: the list ------------------------------------------------------------

void ShowSelection() {
  int positions[kMaxAttachments];
  const int n = MenuSelectedPositions(extract_attachments::kList, positions, kMaxAttachments);
  std::uint64_t bytes = 0;
  for (int i = 0; i < n && i < kMaxAttachments; ++i) {
    AttachmentItem item;
    if (AttachmentAt(*gExtract.message, positions[i], item)) bytes += item.size;
  }
  FieldSetText(extract_attachments::kAttachment, n == 1 ? ShownAt(positions[0]).c_str() : n > 1 ? kMultiple : "");
  char size[16] = "";
  if (n > 0) std::snprintf(size, sizeof size, "%uK", static_cast<unsigned>(AttachmentSizeK(bytes, n)));
  OutputSetText(extract_attachments::kSize, size);
}

// The item the field names, or -1.
int NamedItem() {
  char typed[kAttachNameAreaSize];
  FieldGetText(extract_attachments::kAttachment, typed, sizeof typed);
  for (int i = 0; i < gExtract.message->attachmentCount; ++i)
    if (ShownAt(i) == typed) return i;
  return -1;
}

// F10 or Enter: one attachment by name, or the marked ones.
int16_t Proceed(UiEvent* ev) {
  int positions[kMaxAttachments];
  const int n = MenuSelectedPositions(extract_attachments::kList, positions, kMaxAttachments);
  const bool byName = gExtract.lastFocus == extract_attachments::kAttachment || n <= 1;
  gExtract.extracted = false;
  if (byName) {
    gExtract.one = NamedItem();
    if (gExtract.one < 0) {
      MsgBox(kMsgAttachmentNotInList, nullptr);
      *ev = UiEvent{EvFocusRequest, extract_attachments::kAttachment, 0};
      return 0;
    }
    RunPopup(kDlgExtractOne, gExtract.bar);
  } else {
    gExtract.marked.assign(positions, positions + n);
    RunPopup(kDlgExtractMultiple, gExtract.bar);
  }
  return gExtract.extracted ? 1 : 0;
}

int16_t ExtractList(UiEvent* ev) {
  switch (ev->op) {
    case EvInit:
      gExtract.lastFocus = extract_attachments::kList;
      FieldSetMax(extract_attachments::kAttachment, kNameFieldMax);
      ListSetRedraw(extract_attachments::kList, 0);
      for (int i = 0; i < gExtract.message->attachmentCount; ++i) {
        if (ListInsert(extract_attachments::kList, -1, ShownAt(i).c_str()) < 0) {
          MsgBox(kErrNoMemory, nullptr);
          return 1;
        }
      }
      ListSetRedraw(extract_attachments::kList, 1);
      return 0;
    case EvFocusGained:
      if (ev->w2 == extract_attachments::kAttachment || ev->w2 == extract_attachments::kList)
        gExtract.lastFocus = static_cast<uint16_t>(ev->w2);
      if (ev->w2 == extract_attachments::kAttachment) {
        FieldSetText(extract_attachments::kAttachment, "");
        OutputSetText(extract_attachments::kSize, "");
      } else if (ev->w2 == extract_attachments::kList) {
        ShowSelection();
      }
      return 0;
    case EvCommand:
      if (ev->w1 == extract_attachments::kList) {
        ShowSelection();
        return 0;
      }
      if (ev->w1 == extract_attachments::kOk) return Proceed(ev);
      return ev->w1 == extract_attachments::kCancel ? 1 : 0;
    case EvChoose:
      return ev->w1 == extract_attachments::kAttachment || ev->w1 == extract_attachments::kList ? Proceed(ev) : 0;
    default:
      return 0;
  }
}

}  // namespace

void RunExtractAttachments(const MessageRecord& message, uint16_t bar) {
  if (message.attachmentCount <= 0) {
    MsgBox(kMsgNoAttachments, nullptr);
    return;
  }
  gExtract.message = &message;
  gExtract.bar = bar;
  RunPopup(kDlgExtractAttachments, bar);
  gExtract.message = nullptr;
}

int16_t ExtractAttachmentsHandler(UiEvent* ev) { return TrackedHandler(ev, ExtractList); }
int16_t ExtractOneHandler(UiEvent* ev) { return TrackedHandler(ev, ExtractOne); }
int16_t ExtractMultipleHandler(UiEvent* ev) { return TrackedHandler(ev, ExtractMany); }
