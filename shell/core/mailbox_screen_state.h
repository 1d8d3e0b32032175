// State of the mailbox screen that login, the commands and the later
// screens share.
#pragma once
#include <cstdint>

#include "store/mailbox.h"
#include "store/record.h"

struct MailboxSlot;

// Where a reopened draft is stored, so that saving it again replaces it
// and sending it removes it; its summary tells that the index still
// holds that very draft.
struct DraftOrigin {
  int32_t index = -1;
  IndexSummary summary{};
  char name[kRecordNameSize] = "";  // its message file, found again by it
};

struct MailboxScreenState {
  MailboxSlot* mailbox = nullptr;  // the shown mailbox, or none
  bool reload = false;             // read the mailbox again into the list
  bool refresh = false;            // compose the title again
  bool searched = false;
  int position = 0;                // list position being viewed
  int viewDepth = 0;               // compose and view screens open
  int receiveDepth = 0;            // -1 during login dialogs, above 0 while a pop-up runs
  bool editingDraft = false;
  DraftOrigin draftOrigin;         // of the draft editingDraft opens
  bool popupDelete = false;        // Delete item used in a view opened from the pop-up
  // The message being opened is marked read only once its screen shows
  // it: its list position and index, or -1.
  int openingPosition = -1;
  int32_t openingIndex = -1;
  bool openingFromPopup = false;   // the pop-up's message: its receipt is due
  bool viewOpened = false;         // the last View Message screen showed its text
  // The index was written elsewhere while a line was acted on: read the
  // list again at the next chance, the marker kept on its message.
  bool resync = false;
  // The message of the marker or of a mark went elsewhere: the next
  // command on lines is refused unless the marker moved since.
  bool chosenGone = false;
  int32_t goneCurrent = 0;         // ListGetCurrent when it went
  int newAbove = 0;                // new lines above the window, not yet seen
  int32_t alertIndex = -1;         // a message another client took in, its alert due
};
extern MailboxScreenState gScreen;

inline void MailboxRequestReload() { gScreen.reload = true; }
inline void MailboxRequestRefresh() { gScreen.refresh = true; }
