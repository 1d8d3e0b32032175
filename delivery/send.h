// Sending: one copy of a finished message to every recipient of its To,
// Cc and Blind Cc texts through the dispatcher, and to the sender's own
// mailbox when asked.  Every step leaves lines in the DeliveryLog.
#pragma once
#include <cstdint>
#include <string>

#include "store/record.h"

// What sending needs from the program, read at the start of every send.
struct SendEnvironment {
  std::string currentMailbox;  // the mailbox on the main screen
  std::string mailboxRoot;     // MAILBOXPATH, with its trailing "\"
  std::string bulkServer;      // BULK_SERVER
  std::uint16_t bulkCount = 0; // BULK_COUNT
  bool compressRoutes = true;  // COMPRESS_ROUTES
  // The sender is a name the user logged in, looked up again at each send:
  // the administrator may have removed it since.
  bool senderLoggedIn = false;
  // A copy was stored in the mailbox on the main screen.
  void (*storedInShown)(std::int32_t index, const IndexSummary& summary) = nullptr;
};
using SendEnvironmentFn = SendEnvironment (*)();
void SendSetEnvironment(SendEnvironmentFn source);
SendEnvironment SendCurrentEnvironment();

// Where a recipient list that did not parse went wrong.
struct SendListError {
  std::uint16_t field = 0;  // message_form::kTo, kCc or kBcc
  int position = 0;         // start of the failing token in the field's text
};

// What a send delivered: the copies stored or queued, and how many of
// them went to someone other than the sender.
struct SendReport {
  int delivered = 0;
  int toOthers = 0;
};

// 0 when the delivery passes ran (recipients that failed are only in the
// log), -10204 for a list that did not parse (its message shown, `error`
// filled), or another negative code after its message.  A message that
// reaches the sender as a recipient keeps no second, kept copy.
std::int16_t SendMessage(MessageRecord& record, SendListError* error = nullptr, SendReport* report = nullptr);

// Writes the record into the From user's own mailbox (a kept copy, a
// copy addressed to the current mailbox, a saved draft) and logs the
// outcome.  0 or a negative code.
std::int16_t DeliverToSelf(MessageRecord& record, const SendEnvironment& env);

// The handling word of the copies sent through list bit 4 (To), 2 (Cc)
// or 1 (Blind Cc): bits 6 and 7 say which list reached the recipient.
std::uint16_t HandlingForList(std::uint16_t handling, std::uint16_t listBit);
