#include "shell/mailbox/mailbox_screen.h"

#include "platform/term/console.h"
#include "delivery/receipt.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "shell/arrival/arrival.h"
#include "shell/help/help_context.h"
#include "shell/login/login.h"
#include "shell/login/login_table.h"
#include "shell/mailbox/mailbox_screen_line.h"
#include "shell/core/settings.h"
#include "shell/core/mailbox_screen_state.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/login/names_slot0.h"
#include "shell/screens.h"
#include "shell/core/state.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "ui/controls/controls.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"
#include "ui/table/dialog_ids.h"
#include "ui/table/table.h"

MailboxScreenState gScreen;
MessageRecord gCurrentMessage;

namespace {

// The message file each listed index named when its line was made: a
// line acts on that message or on none.
using FileName = std::array<char, kRecordNameSize>;
std::vector<FileName> gNames;

void NoteName(int32_t index, const char* name) {
  if (index < 0 || !name) return;
  if (gNames.size() <= static_cast<size_t>(index)) gNames.resize(static_cast<size_t>(index) + 1, FileName{});
  std::memcpy(gNames[index].data(), name, kRecordNameSize);
  gNames[index][kNameCounterLength] = 0;
}

// The file name line `index` stands for, or "" when not known.
std::string NameOf(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= gNames.size()) return "";
  return gNames[index].data();
}

std::string NameAt(int position) { return NameOf(MailboxIndexAt(position)); }

// A line just put in by this process (an arrival, a kept copy): its
// message file is read from the index while nobody else has written it.
void LearnName(int32_t index) {
  MailboxSlot* box = gScreen.mailbox;
  if (!box || OpenIndex(box) < 0) return;
  char name[kRecordNameSize];
  if (!box->changedElsewhere && RecordName(box, index, name) == 0) NoteName(index, name);
  CloseIndex(box);
}

void CloseShownMailbox() {
  MailboxClose(gScreen.mailbox, true);
  gScreen.mailbox = nullptr;
}

std::string FirstLoggedIn() {
  char name[kLoginEntrySize] = "";
  if (LoginCount() > 0) LoginTableAt(0, name);
  return name;
}

void ReadIntoList() {
  CloseShownMailbox();
  if (gCurrentMailboxName.empty()) gCurrentMailboxName = FirstLoggedIn();
  ListClear(mailbox::kList);
  const std::string root = gSettings.mailboxPath;
  MailboxSlot* box = gCurrentMailboxName.empty() ? nullptr : OpenMailbox(gCurrentMailboxName.c_str(), root.c_str());
  gScreen.mailbox = box;
  gScreen.searched = CriteriaSearched(gSearchCriteria);
  if (!box) return;

  ListSetRedraw(mailbox::kList, 0);
  StatusLine("Reading mailbox.", kStatusReplace + kStatusBlink);
  int position = 0;
  int newest = -1;
  IndexSummary summary;
  char name[kRecordNameSize];
  gNames.clear();
  for (int32_t index = FirstSummary(box, gSearchCriteria, summary, name); index >= 0;
       index = NextSummary(box, gSearchCriteria, summary, name)) {
    NoteName(index, name);
    if (MailboxInsertLine(summary, index, position) < 0) {
      MsgBox(kErrNoMemory, nullptr);
      break;
    }
    if (summary.isNew) newest = position;
    ++position;
  }
  CloseIndex(box);
  if (position > 0) ListSetCurrent(mailbox::kList, newest >= 0 ? newest : 0);
}

void ShowTitle() {
  if (gScreen.newAbove > 0) {
    char note[48];
    std::snprintf(note, sizeof note, "%d new message%s above", gScreen.newAbove, gScreen.newAbove == 1 ? "" : "s");
    StatusLine(note, kStatusReplace + kStatusBlink);
    return;
  }
  std::string title = "Mailbox: " + gCurrentMailboxName;
  if (gScreen.searched) {
    title += " (SEARCHED)";
  } else if (ListGetCount(mailbox::kList) <= 0) {
    title += " (EMPTY)";
  }
  StatusLine(title.c_str(), kStatusReplace);
}

}  // namespace

int32_t MailboxInsertLine(const IndexSummary& summary, int32_t index, int position) {
  char line[kListLineSize];
  BuildListLine(summary, index, line);
  return ListInsert(mailbox::kList, position, line);
}

int32_t MailboxInsertArrived(const IndexSummary& summary, int32_t index, int position) {
  LearnName(index);
  const int32_t current = ListGetCurrent(mailbox::kList);
  const int32_t marked = current >= 0 ? MailboxIndexAt(current) : -1;
  const int32_t top = ListGetTop(mailbox::kList);
  const int32_t r = MailboxInsertLine(summary, index, position);
  if (r < 0) return r;
  if (marked >= 0) {
    // The list keeps the marker's position, not its entry: a line put in
    // at or above it would move it onto another message.
    const int32_t now = ListGetCurrent(mailbox::kList);
    const int moved = position <= current ? current + 1 : current;
    if (now >= 0 && MailboxIndexAt(now) != marked && MailboxIndexAt(moved) == marked)
      ListSetCurrent(mailbox::kList, moved);
  }
  if (position < top) MailboxShowLinesAbove(1, current == top);
  return r;
}

void MailboxShowLinesAbove(int count, bool markerOnTop) {
  // A marker on the top row follows the list up when the new lines and
  // the marker fit in the window; otherwise the status line tells.
  if (markerOnTop) ListSetTop(mailbox::kList, 0);
  const int32_t top = ListGetTop(mailbox::kList);
  gScreen.newAbove = std::min(gScreen.newAbove + count, top > 0 ? top : 0);
  MailboxRequestRefresh();
}

MailboxSyncResult MailboxSync() {
  MailboxSyncResult out;
  MailboxSlot* box = gScreen.mailbox;
  if (!box || gScreen.reload) return out;
  if (!gScreen.resync && !MailboxChangedElsewhere(box)) return out;
  gScreen.resync = false;
  out.reloaded = true;

  // What the user had: the marker's or the marks' messages, the window.
  const int count = ListGetCount(mailbox::kList);
  const int32_t current = ListGetCurrent(mailbox::kList);
  const bool multiple = current == kListErrMultiple;
  const int32_t top = ListGetTop(mailbox::kList);
  const std::string currentName = current >= 0 ? NameAt(current) : "";
  const std::string topName = top >= 0 ? NameAt(top) : "";
  std::unordered_set<std::string> listed, marked;
  for (int i = 0; i < count; ++i) {
    const std::string name = NameAt(i);
    listed.insert(name);
    const int16_t mark = multiple ? ListGetMark(mailbox::kList, i) : 0;
    if (mark > 0 && (mark & kListMarked)) marked.insert(name);
  }

  ReadIntoList();
  ListSetRedraw(mailbox::kList, 0);
  const int now = ListGetCount(mailbox::kList);
  int currentAt = -1, topAt = -1, freshAbove = 0;
  size_t marksFound = 0;
  int32_t newest = -1;
  if (multiple) ListSetMultiple(mailbox::kList, 1);
  for (int i = 0; i < now; ++i) {
    const std::string name = NameAt(i);
    if (name == currentName) currentAt = i;
    if (name == topName) topAt = i;
    if (multiple && marked.count(name)) {
      ListSetMark(mailbox::kList, i, 1);
      ++marksFound;
    }
    if (listed.count(name)) continue;
    if (topAt < 0) ++freshAbove;
    char line[kListLineSize + 1];
    // Taken in by another client: new, and no draft or kept copy.
    if (newest < 0 && ListGetText(mailbox::kList, i, line, sizeof line) >= 0 && line[3] == 'N') newest = i;
  }
  if (multiple) {
    out.chosenGone = marksFound < marked.size();
  } else if (!currentName.empty()) {
    out.chosenGone = currentAt < 0;
    if (now > 0) ListSetCurrent(mailbox::kList, currentAt >= 0 ? currentAt : std::min<int>(current, now - 1));
  }
  if (topAt >= 0) ListSetTop(mailbox::kList, topAt);
  gScreen.newAbove = 0;
  if (topAt > 0 && freshAbove > 0) MailboxShowLinesAbove(std::min(freshAbove, topAt), current >= 0 && current == top);
  if (newest >= 0) gScreen.alertIndex = MailboxIndexAt(newest);
  if (out.chosenGone) {
    gScreen.chosenGone = true;
    gScreen.goneCurrent = ListGetCurrent(mailbox::kList);
  }
  MailboxRequestRefresh();
  return out;
}

void MailboxUpdateList() {
  MailboxSync();
  if (gScreen.chosenGone && ListGetCurrent(mailbox::kList) != gScreen.goneCurrent) gScreen.chosenGone = false;
  const bool reload = gScreen.reload;
  if (reload) {
    gScreen.newAbove = 0;
    gScreen.chosenGone = false;
    ReadIntoList();
  }
  // New lines above the window are seen once the window reaches them.
  const int unseen = gScreen.newAbove;
  if (unseen > 0) gScreen.newAbove = std::min<int>(unseen, std::max<int32_t>(ListGetTop(mailbox::kList), 0));
  if (reload || gScreen.refresh || gScreen.newAbove != unseen) {
    gScreen.reload = false;
    gScreen.refresh = false;
    ShowTitle();
    ListSetRedraw(mailbox::kList, 1);
  }
  const int32_t alert = std::exchange(gScreen.alertIndex, -1);
  if (alert >= 0 && gScreen.receiveDepth == 0 && DlgCurrent() == kDlgMailbox)
    AlertTakenInElsewhere(alert, MailboxIndexAt(0) == alert);
}

int32_t MailboxResolveIndex(MailboxSlot* box, int32_t index) {
  const std::string name = NameOf(index);
  if (name.empty()) return index;
  const int32_t now = FindLiveRecord(box, index, name.c_str());
  if (now != index) gScreen.resync = true;
  return now >= 0 ? now : -1;
}

void MailboxTellChangedElsewhere() {
  MsgSetText("This message was changed or deleted elsewhere.");
  MsgBox(kMsgTextBuffer, nullptr);
}

std::string MailboxNameOf(int32_t index) { return NameOf(index); }

int32_t MailboxIndexAt(int position) {
  char line[kListLineSize + 1];
  if (ListGetText(mailbox::kList, position, line, sizeof line) < 0) return -1;
  return ListLineIndex(line);
}

bool MailboxReadSummary(int32_t index, IndexSummary& summary) {
  MailboxSlot* box = gScreen.mailbox;
  if (!box || index < 0 || OpenIndex(box) < 0) return false;
  box->currentIndex = MailboxResolveIndex(box, index);
  const bool read = box->currentIndex >= 0 && ReadSummary(box, summary) >= 0;
  CloseIndex(box);
  return read;
}

void MailboxMarkAsRead(int position, int32_t index) {
  MailboxSlot* box = gScreen.mailbox;
  if (!box || OpenIndex(box) < 0) return;
  box->currentIndex = MailboxResolveIndex(box, index);
  IndexSummary summary;
  if (box->currentIndex >= 0 && ReadSummary(box, summary) >= 0 && summary.isNew) {
    ListSetRedraw(mailbox::kList, 0);
    summary.isNew = 0;
    WriteSummary(box, summary);
    ListDelete(mailbox::kList, position);
    if (!gSearchCriteria.newOnly) MailboxInsertLine(summary, index, position);
    CloseIndex(box);
    SendReceipt(gCurrentMessage, kReceiptRead);
  } else {
    CloseIndex(box);
  }
  ListSetMark(mailbox::kList, position, 1);
  MailboxRequestRefresh();
}

void MailboxEndMarks() {
  if (ListGetCurrent(mailbox::kList) != kListErrMultiple) return;
  ListSetMultiple(mailbox::kList, 0);
  MailboxRequestRefresh();
}

void MailboxMakeCurrent(int position) {
  MailboxEndMarks();
  ListSetCurrent(mailbox::kList, position);
}

bool MailboxConfirmExit() {
  if (LoginCount() > 0 && MsgBox(kMsgExitQuestion, nullptr) != kMsgYes) return false;
  StatusLine("Exiting Orvel.", kStatusReplace + kStatusBlink);
  // The terminal shows what was drawn only when input is awaited; the
  // user should see this while the mailbox is closed and compacted.
  plat::Con().Idle(0);
  CloseShownMailbox();
  gMainScreenActive = false;
  return true;
}

bool MailboxStartupLogin() {
  for (;;) {
    bool failed = false;
    if (!gUserName.empty()) {
      const std::string given = gUserName;
      LoginLockName(true);
      const int16_t r = LogIn(given.c_str(), "");
      // Unlocked whatever the outcome: a second round starts without the
      // name, and a locked empty field could never be filled.
      LoginLockName(false);
      if (r > 0) {
        ReceiveAll();
      } else {
        failed = true;
      }
    }
    if (!failed) {
      if (AutoLogin().count() > 0) {
        LogInAutoList();
      } else if (LoginCount() == 0 && LogIn("", "") > 0) {
        ReceiveAll();
      }
    }
    if (LoginCount() > 0) return true;
    if (MsgBox(kMsgExitQuestion, nullptr) == kMsgYes) {
      gMainScreenActive = false;
      return false;
    }
  }
}

namespace {

bool ActsOnLines(int command) {
  switch (command) {
    case kCmdView: case kCmdReply: case kCmdForward: case kCmdSaveMailbox: case kCmdExtractMailbox:
    case kCmdPrintItem: case kCmdDeleteMailbox:
      return true;
    default:
      return false;
  }
}

// Before a command: the list is brought up to date with the index; a
// line the command would act on whose message went elsewhere is refused.
bool ActsOnChosen(int command) {
  // Read again, the list is drawn before a command's screen covers it.
  if (MailboxSync().reloaded) MailboxUpdateList();
  if (gScreen.chosenGone && ListGetCurrent(mailbox::kList) != gScreen.goneCurrent) gScreen.chosenGone = false;
  if (!gScreen.chosenGone || !ActsOnLines(command)) return true;
  gScreen.chosenGone = false;
  MailboxUpdateList();
  MailboxTellChangedElsewhere();
  return false;
}

}  // namespace

int16_t MailboxScreenHandler(UiEvent* ev) {
  switch (ev->op) {
    case EvInit:
      gScreen = MailboxScreenState{};
      gScreen.reload = true;
      gScreen.receiveDepth = -1;
      MenuSetOutcome(kOutcomeStay);
      HelpContextReset(kHelpTopicList);
      StatusReset();
      StatusLine("", kStatusPush);  // the title's entry, cleared
      gMainScreenActive = true;
      if (!MailboxStartupLogin()) return 1;
      gScreen.receiveDepth = 0;
      break;
    case EvFocusGained:
    case EvMenuHighlight:
      HelpContextSetTop(ev->w1);
      break;
    case EvCommand:
      if (ev->w1 == mailbox::kEsc) {
        if (MailboxConfirmExit()) return 1;
        *ev = UiEvent{EvFocusRequest, kFocusBack, 0};
      }
      break;
    case EvChoose:
      if (ev->w1 == mailbox::kList && ActsOnChosen(kCmdView)) {
        UiEvent view{EvMenuCommand, static_cast<int16_t>(kCmdView), 0};
        MenuSetOutcome(kOutcomeStay);
        MenuDispatch(&view);
        *ev = UiEvent{EvRefresh, 0, 0};
      }
      break;
    case EvMenuCommand:
      if (!ActsOnChosen(ev->w1)) break;
      MenuSetOutcome(kOutcomeStay);
      MenuDispatch(ev);
      if (MenuOutcome() != kOutcomeStay && MailboxConfirmExit()) return 1;
      break;
    default:
      break;
  }
  MailboxUpdateList();
  return 0;
}

void CmdLeave(UiEvent*) { MenuSetOutcome(kOutcomeLeave); }

