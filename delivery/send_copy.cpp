#include "delivery/send_copy.h"

#include <cstring>
#include <string>

#include "delivery/binding.h"
#include "delivery/dispatcher_error.h"
#include "ui/msgbox/delivery_log.h"
#include "dispatcher/app_name.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/stream.h"
#include "ui/msgbox/msgbox.h"

namespace {

constexpr int kQueueNameSize = 16;
constexpr const char kErrorInDelivery[] = ": Error in delivery.";
constexpr const char kDeliveryEnded[] = ": Delivery ended.";

void LogOutcome(const char* name, std::int16_t result) {
  const std::string who(name, strnlen(name, kNameFieldSize - 1));
  if (result < 0) {
    DeliveryLogAdd((who + kErrorInDelivery).c_str(), LOG_ERROR);
  } else {
    DeliveryLogAdd((who + kDeliveryEnded).c_str(), LOG_DONE);
  }
}

void LogDispatcherError() { DeliveryLogAdd(DispatcherErrorText(), LOG_NOTICE); }

}  // namespace

std::int16_t DeliverToQueue(MessageRecord& record) {
  char app[sizeof kAppName];
  std::memcpy(app, kAppName, sizeof app);
  char to[kNameFieldSize];
  std::memcpy(to, record.toName, sizeof to);
  to[kNameFieldSize - 1] = '\0';
  char queue[kQueueNameSize] = "";
  if (NetWhereIs(app, to, queue) != 0) {
    LogOutcome(to, kMsgQuietFailure);
    return kMsgQuietFailure;
  }
  std::int16_t result;
  const std::int16_t handle = NetOpen(queue, app, to, 2);
  if (handle == 0) {
    result = kMsgQuietFailure;
    LogDispatcherError();
  } else if ((result = WriteMessage(DispatcherStream(handle), record)) < 0) {
    LogDispatcherError();
    // Closing would queue the partial copy; abandoning frees the handle
    // and the temporary file without queueing anything.
    NetAbandon(handle);
  } else if ((result = NetClose(handle)) != 0) {
    LogDispatcherError();
    if (result > 0) result = kMsgQuietFailure;
  }
  LogOutcome(to, result);
  return result;
}

std::int16_t DeliverToSelfAs(MessageRecord& record, const SendEnvironment& env, SelfCopy kind) {
  // A copy addressed to the mailbox on screen goes there even when From
  // names another of the user's names.
  if (kind == SelfCopy::kOwn) std::memcpy(record.toName, record.fromName, sizeof record.toName);
  char owner[kNameFieldSize];
  std::memcpy(owner, record.toName, sizeof owner);
  owner[kNameFieldSize - 1] = '\0';
  StreamRef stream = StreamOpen(STREAM_MAILBOX, owner, 0, env.mailboxRoot.c_str());
  if (stream.kind == STREAM_NULL) {
    // Logged, so the user learns that the copy is missing.
    LogOutcome(owner, kMsgQuietFailure);
    return kMsgQuietFailure;
  }
  const std::int32_t index = AddMessageSlot(stream.slot);
  std::int16_t result = index < 0 ? static_cast<std::int16_t>(index) : WriteMessage(stream, record);
  if (index >= 0) CloseMessageFile(stream.slot);
  IndexSummary summary{};
  if (result >= 0) {
    SummaryFromRecord(record, summary);
    if (kind == SelfCopy::kOwn) summary.isNew = 0;
    stream.slot->currentIndex = index;
    result = WriteSummary(stream.slot, summary);
  }
  // A copy that could not be written whole leaves nothing behind.
  if (result < 0 && index >= 0) DeleteMessageSlot(stream.slot, index);
  StreamClose(stream);
  LogOutcome(owner, result);
  if (result >= 0 && env.storedInShown && env.currentMailbox == owner)
    env.storedInShown(index, summary);
  return result < 0 ? result : 0;
}

std::int16_t DeliverToSelf(MessageRecord& record, const SendEnvironment& env) {
  return DeliverToSelfAs(record, env, SelfCopy::kOwn);
}

std::uint16_t HandlingForList(std::uint16_t handling, std::uint16_t listBit) {
  // Both marks are cleared first, so a word marked for Blind Cc and passed with list bit 2 comes
  // out marked for Cc alone; To is shown by neither mark.
  handling &= static_cast<std::uint16_t>(~(kHandlingViaCc | kHandlingViaBcc));
  if (listBit == 2) handling |= kHandlingViaCc;
  if (listBit == 1) handling |= kHandlingViaBcc;
  return handling;
}
