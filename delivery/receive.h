// Taking queued mail out of the mailroom into the addressed user's
// mailbox.  A message leaves the mailroom only after its mailbox copy is
// on the disk; one that cannot be stored now goes back into its queue,
// and one whose stream can never be stored is kept aside in the user's
// mailbox directory.
#pragma once
#include <cstdint>
#include <string>

#include "store/record.h"

// The arrival buffers _NetCheckQueue fills: whose mail waits.
extern char gArrivalApp[kNameFieldSize];
extern char gArrivalUser[kNameFieldSize];

// The idle hook: kInMailWaiting (ui/input) when the dispatcher reports waiting mail, else 0.
// While a receive fault is recent it answers 0 without asking, so a
// message that keeps failing does not spin the loop.
std::uint16_t PollNewMail();

enum class TakeOutcome {
  kStored,         // in the mailbox; the mailroom copy is gone
  kAlreadyStored,  // came back after an interrupted receive had stored it
  kQueueFailed,  // _NetReadQueue refused; nothing changed
  kNothingWaiting,  // the queue was empty after all (a sender had only begun)
  kOpenFailed,   // the taken file could not be opened; it stays taken
  kReturned,     // could not be stored now; back in the queue
  kSetAside,     // the stream cannot be read; kept as a file beside the mailbox
};

struct TakeResult {
  TakeOutcome outcome = TakeOutcome::kQueueFailed;
  std::int16_t code = 0;   // failure code to show
  std::string extra;       // its file, or the name a damaged message was kept under
  std::int32_t index = -1; // the new message's index in the mailbox
  IndexSummary summary{};
};

// Takes the next message waiting for gArrivalUser into that user's
// mailbox under `mailboxRoot`.  Shows nothing: the caller decides.
TakeResult TakeWaitingMessage(const char* mailboxRoot);

// Drops index records that an interrupted receive added but never
// finished (no summary was written).  Their messages are still in the
// mailroom and arrive again.  A mailbox that does not exist is not made.
// The number dropped.
int DropUnfinishedMessages(const char* user, const char* mailboxRoot);

// Where the mailroom's file system tells of changes, the client's idle
// wait ends at one, so new mail is looked for at once; elsewhere the poll
// alone finds it.  `startText` is the dispatcher's start text (DATA); the
// mailroom it names is where the receive journals' taken files are looked
// for.
void WatchForMail(const char* startText);

// Failure memory, so a fault that persists is shown once: true when
// `fault` differs from the last one shown since the last success.
bool ReceiveFaultIsNew(const std::string& fault);
// A receive failed: polls stay quiet for a while.
void ReceiveHoldOff();
// A receive succeeded: the fault memory and the hold are cleared.
void ReceiveFaultClear();
// Seconds the poll stays quiet after a failed receive.
constexpr int kReceiveRetrySeconds = 5;

// Name a damaged message is kept under in the mailbox directory.
constexpr const char kSetAsidePrefix[] = "DAMAGED.";
