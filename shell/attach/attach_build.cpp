// Build Attachment List (dialog 17), F7 on the Attachments field of Create
// and Reply: a file chooser on the left, the attachment list on the right.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/attach/attach_popup.h"
#include "shell/attach/attachment_type.h"
#include "shell/compose/compose.h"
#include "shell/core/compose_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/core/settings.h"
#include "shell/core/state.h"
#include "store/attachments.h"
#include "store/bytes.h"
#include "ui/chooser/chooser.h"
#include "ui/controls/controls.h"
#include "ui/files/files.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

namespace {

using namespace build_attachments;
constexpr int kDirWidth = 43;
constexpr int kShownPath = 31;

struct BuildRun {
  MessageRecord record;        // only its list is used
  uint16_t lastFocus = kName;  // the control the user worked in before a button key
  int editing = -1;            // the list entry the name field was taken from
};
BuildRun gBuild;

std::string ItemPath(int index) {
  AttachmentItem item;
  if (!AttachmentAt(gBuild.record, index, item)) return {};
  char path[kAttachPathSize + 1];
  store_bytes::CopyText(path, item.path, sizeof path);
  return path;
}

std::string CutType(const std::string& path) { return path.substr(0, path.find(';')); }

void ShowList() {
  ListSetRedraw(kList, 0);
  ListClear(kList);
  for (int i = 0; i < gBuild.record.attachmentCount; ++i) {
    char shown[kShownPath + 1];
    PathShorten(ItemPath(i).c_str(), kShownPath, shown);
    ListInsert(kList, -1, shown);
  }
  ListSetRedraw(kList, 1);
  char size[16];
  const MessageRecord& r = gBuild.record;
  std::snprintf(size, sizeof size, "%uK",
                static_cast<unsigned>(AttachmentSizeK(AttachmentTotalBytes(r), r.attachmentCount)));
  OutputSetText(kSize, size);
}

int Find(const std::string& path) {
  for (int i = 0; i < gBuild.record.attachmentCount; ++i)
    if (CutType(ItemPath(i)) == CutType(path)) return i;
  return -1;
}

void RemovePath(const std::string& path) {
  const int at = Find(path);
  if (at >= 0) AttachmentRemove(gBuild.record, at);
}

// The marked entries of a list (the current one when none is marked).
std::vector<int> Selected(uint16_t list) {
  std::vector<int> positions(static_cast<std::size_t>(std::max<int16_t>(ListGetCount(list), 1)));
  const int n = MenuSelectedPositions(list, positions.data(), static_cast<int>(positions.size()));
  positions.resize(static_cast<std::size_t>(n));
  return positions;
}

// The chooser's marked files as full paths; empty unless several are marked.
std::vector<std::string> MarkedFiles() {
  std::vector<std::string> out;
  if (ListGetCurrent(kFiles) != kListErrMultiple) return out;
  char dir[kPathSize];
  if (PathCurrent(dir) < 0) return out;
  for (int i : Selected(kFiles)) {
    char entry[kPathSize];
    if (ListGetText(kFiles, i, entry, sizeof entry) < 0 || entry[0] == '[') continue;
    out.push_back(std::string(dir) + entry);
  }
  return out;
}

// The name field completed to a full path, its type kept; empty when it
// named a directory, drive or pattern (the chooser has moved there) or
// nothing.
std::string FieldFile() {
  char typed[kPathSize];
  FieldGetText(kName, typed, sizeof typed);
  const std::string text = typed;
  const std::size_t semi = text.find(';');
  const std::string type = semi == std::string::npos ? "" : text.substr(semi);
  char path[kPathSize];
  store_bytes::CopyText(path, text.substr(0, semi).c_str(), sizeof path);
  if (!path[0] || PathFull(path) < 0) return {};
  if (ChooserApply(path) != kFileErrNoPath) {
    ChooserFill(kFiles);
    ChooserShowDir(kDir, kDirWidth);
    return {};
  }
  std::string full = path;
  for (char& c : full)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return full + type;
}

void AddFile() {
  const std::vector<std::string> marked = MarkedFiles();
  if (!marked.empty()) {
    for (const std::string& path : marked)
      if (AttachmentAddFile(gBuild.record, path.c_str()) < 0) break;
  } else {
    const std::string path = FieldFile();
    if (!path.empty()) AttachmentAddFile(gBuild.record, path.c_str());
  }
  ShowList();
}

// The list entry the field came from gives way to the field's file.
void EditEntry() {
  const std::string path = FieldFile();
  if (path.empty()) return;
  const int at = gBuild.editing;
  if (at >= 0 && at < gBuild.record.attachmentCount) AttachmentRemove(gBuild.record, at);
  gBuild.editing = -1;
  AttachmentAddFile(gBuild.record, path.c_str());
  ShowList();
}

void DeleteFiles() {
  if (gBuild.lastFocus == kList) {
    std::vector<int> chosen = Selected(kList);
    std::sort(chosen.rbegin(), chosen.rend());
    for (int i : chosen) AttachmentRemove(gBuild.record, i);
  } else if (gBuild.lastFocus == kFiles) {
    std::vector<std::string> files = MarkedFiles();
    char dir[kPathSize];
    char entry[kPathSize];
    const int16_t current = ListGetCurrent(kFiles);
    if (files.empty() && current >= 0 && PathCurrent(dir) >= 0 &&
        ListGetText(kFiles, current, entry, sizeof entry) >= 0 && entry[0] != '[')
      files.push_back(std::string(dir) + entry);
    for (const std::string& f : files) RemovePath(f);
  } else {
    const std::string path = FieldFile();
    if (!path.empty()) RemovePath(path);
  }
  gBuild.editing = -1;
  ShowList();
}

void ApplyType() {
  if (gSettings.attachmentTypes.empty()) return;
  char type[kAttachmentTypeSize];
  if (ChooseAttachmentType(gSettings.attachmentTypes.c_str(), type) != 1) return;
  const std::string suffix = std::string(";") + type;
  const std::vector<std::string> files = MarkedFiles();
  const std::vector<int> entries = ListGetCurrent(kList) == kListErrMultiple ? Selected(kList) : std::vector<int>{};
  if (!files.empty()) {
    for (const std::string& f : files) {
      RemovePath(f);
      if (AttachmentAddFile(gBuild.record, (f + suffix).c_str()) < 0) break;
    }
  } else if (entries.size() > 1) {
    std::vector<std::string> paths;
    for (int i : entries) paths.push_back(CutType(ItemPath(i)));
    for (const std::string& p : paths) {
      RemovePath(p);
      if (AttachmentAddFile(gBuild.record, (p + suffix).c_str()) < 0) break;
    }
  } else {
    char typed[kPathSize];
    FieldGetText(kName, typed, sizeof typed);
    FieldSetText(kName, (CutType(typed) + suffix).c_str());
    if (gBuild.lastFocus == kName) {
      AddFile();
    } else {
      if (gBuild.editing < 0) gBuild.editing = ListGetCurrent(kList);
      EditEntry();
    }
    return;
  }
  ShowList();
}

void EntryToField() {
  const int16_t current = ListGetCurrent(kList);
  if (current < 0) return;
  gBuild.editing = current;
  FieldSetText(kName, ItemPath(current).c_str());
}

int16_t BuildList(UiEvent* ev) {
  const ChooserControls controls{kName, kDir, kFiles, 0, kDirWidth, gStartDir.c_str(), "*.*"};
  switch (ev->op) {
    case EvInit:
      ChooserHandle(controls, ev, nullptr);
      ListShowMarks(kList, 0);
      gBuild.lastFocus = kName;
      gBuild.editing = -1;
      ShowList();
      return 0;
    case EvFocusGained:
      if (ev->w2 == kName || ev->w2 == kFiles || ev->w2 == kList) gBuild.lastFocus = static_cast<uint16_t>(ev->w2);
      if (ev->w2 == kList) {
        ListShowMarks(kList, 1);
        EntryToField();
      } else if (ev->w1 == kList) {
        ListShowMarks(kList, 0);
      }
      break;
    case EvCommand:
      switch (ev->w1) {
        case kList:
          EntryToField();
          return 0;
        case kFiles:
          gBuild.editing = -1;
          break;
        case kAdd:
          AddFile();
          return 0;
        case kDelete:
          DeleteFiles();
          return 0;
        case kTypes:
          ApplyType();
          return 0;
        case kOk: {
          const MemHandle text = AttachmentListText(gBuild.record);
          if (text) {
            FieldSetText(message_form::kAttachments, static_cast<const char*>(MemLock(text)));
            MemUnlock(text);
            MemFree(text);
          }
          return 1;
        }
        case kCancel:
          return 1;
        default:
          break;
      }
      break;
    case EvChoose:
      if (ev->w1 == kName) {
        if (gBuild.editing >= 0) EditEntry();
        else AddFile();
        return 0;
      }
      if (ev->w1 == kFiles) {
        ChooserEntryToName(kFiles, kName);
        gBuild.editing = -1;
        AddFile();
        return 0;
      }
      break;
    default:
      break;
  }
  char unused[kPathSize];
  ChooserHandle(controls, ev, unused);
  return 0;
}

}  // namespace

void ComposeListAttachments(UiEvent*) {
  MessageRecordInit(gBuild.record);
  const int16_t length = FieldGetLength(message_form::kAttachments);
  std::string text(static_cast<std::size_t>(std::max<int16_t>(length, 0)) + 1, '\0');
  FieldGetText(message_form::kAttachments, text.data(), static_cast<int>(text.size()));
  if (AttachmentListFromText(gBuild.record, text.c_str()) == 0)
    RunPopup(kDlgBuildAttachments, kBarFromCompose);
  MessageRecordRelease(gBuild.record);
}

int16_t BuildAttachmentsHandler(UiEvent* ev) { return TrackedHandler(ev, BuildList); }
