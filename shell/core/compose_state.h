// State of the compose screen that is open, shared by its handler, its
// commands and its dialogs.
#pragma once
#include <cstdint>
#include <string>

#include "shell/core/mailbox_screen_state.h"
#include "store/record.h"
#include "ui/dialog/dialog.h"

struct ComposeState {
  int kind = 0;                  // 4 Create, 13 Reply, 14 Forward
  bool draft = false;            // Create opened on a saved draft
  uint16_t lastFocus = 0;        // item that had the focus before the menu took it
  // A send builds a fresh record from the form and these, so a user who
  // returns to the form after sending keeps the trail and the forwarded
  // attachments for the next send.
  uint16_t handling = 1;
  int16_t encryptMode = 0;
  int16_t keepCopy = 0;
  std::string trail;
  MemHandle attachments = 0;     // Forward: the source message's list
  int16_t attachmentCount = 0;
  DraftOrigin reopened;          // the draft this form was opened on, if any
  bool open = false;             // the form is on screen
  bool replacedNoted = false;    // the user was told characters were replaced
};
extern ComposeState gCompose;

// Takes the form into a new record (initialised here).  0, or a negative
// code after its message (-1: an empty encryption password, no message).
int16_t ComposeTakeForm(MessageRecord& out);
// The same without a question or a message, for when nobody is there to
// answer: never enciphered, no attachments.  0 or a negative code.
int16_t ComposeTakeFormUnattended(MessageRecord& out);

// A field's whole text, without its outer blanks.
std::string ComposeFieldText(uint16_t id);

// F7-Lists on a recipient field and on the Attachments field.
void ComposeListRecipients(UiEvent* ev, uint16_t field);
void ComposeListAttachments(UiEvent* ev);
int16_t BuildAttachmentsHandler(UiEvent* ev);
