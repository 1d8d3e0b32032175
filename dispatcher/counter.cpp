#include "dispatcher/counter.h"

#include "dispatcher/constants.h"
#include "dispatcher/errors.h"
#include "dispatcher/pause.h"
#include "dispatcher/queue_names.h"

namespace quay {
namespace {

// Rounds of "dead or vanished, start over" before giving up; each round
// ends with a pause, so this only ends the wait when the mailroom is broken.
constexpr int kCounterRounds = 200;

}  // namespace

CounterHold::~CounterHold() {
  if (file_ != 0) CloseFile(file_);
}

std::string CounterHold::CounterFileName() const { return quay::CounterFileName(queue_); }

std::int16_t CounterHold::ReadCounter(bool& dead) {
  std::uint8_t bytes[kCounterSize] = {};
  std::int32_t n = ReadFile(file_, bytes, kCounterSize);
  if (n < 0) return static_cast<std::int16_t>(n);
  dead = n < kCounterSize;
  if (!dead) counter_ = QueueCounter::Decode(bytes);
  return 0;
}

std::int16_t CounterHold::Acquire(bool create) {
  const std::string k = path();
  for (int round = 0; round < kCounterRounds; ++round) {
    fresh_ = false;
    dirty_ = false;
    std::int16_t rc = OpenWithRetry(k, Access::Exclusive, policy_, file_);
    if (rc == 0 && !HeldIsNamed(file_, k)) {
      // Deleted between the open of the name and the locks: not ours.
      CloseFile(file_);
      file_ = 0;
      continue;
    }
    if (rc == 0) {
      bool dead = false;
      rc = ReadCounter(dead);
      if (rc != 0) {
        CloseFile(file_);
        file_ = 0;
        return rc;
      }
      if (!dead) return 0;
      // Deleted while still held: closing first would let another opener
      // recreate the counter and lose it to this delete.
      DeleteHeldFile(file_, k);
      CloseFile(file_);
      file_ = 0;
      WaitPackedPause(1);
      continue;
    }
    if (rc != kFerrNotFound) return rc;
    if (!create) return kErrNoQueue;
    rc = CreateExclusive(k, file_);
    if (rc == kFerrExists) continue;   // another sender made it meanwhile
    if (rc == kFerrAccess || rc == kFerrLocked || rc == kFerrSharing) {
      WaitPackedPause(policy_.pause);  // lost a race with another opener
      continue;
    }
    if (rc != 0) return kErrCountCreate;
    if (!HeldIsNamed(file_, k)) {
      // Until its locks were set the new, empty counter looked dead, and
      // another opener deleted it: writing into it would number a message
      // that no counter knows of.
      CloseFile(file_);
      file_ = 0;
      continue;
    }
    fresh_ = true;
    counter_ = QueueCounter{};
    return 0;
  }
  return kFerrSharing;
}

std::int16_t CounterHold::Store(QueueCounter value) {
  std::int16_t rc = SeekStart(file_, 0);
  if (rc == 0) {
    auto bytes = value.Encode();
    rc = WriteAll(file_, bytes.data(), kCounterSize);
  }
  if (rc == 0) {
    counter_ = value;
    dirty_ = true;
  }
  return rc;
}

std::int16_t CounterHold::Append(const std::string& sourcePath) {
  const QueueCounter before = counter_;
  if (before.next_write >= kQueueCapacity) return kErrQueueFull;
  std::int16_t rc = Store({static_cast<std::uint16_t>(before.next_write + 1), before.next_read});
  if (rc != 0) {
    Store(before);
    return rc;
  }
  rc = RenameFile(sourcePath, mailroom_ + NumberedFileName(queue_, before.next_write));
  if (rc != 0) Store(before);
  return rc;
}

std::int16_t CounterHold::Commit() {
  if (!dirty_) return 0;
  std::int16_t rc = Flush(file_);
  if (rc == 0) dirty_ = false;
  return rc;
}

std::int16_t CounterHold::Withdraw() {
  if (counter_.next_write == 0) return 0;
  const auto number = static_cast<std::uint16_t>(counter_.next_write - 1);
  // While the message exists under its number, W must keep counting it.
  std::int16_t rc = DeleteFile(mailroom_ + NumberedFileName(queue_, number));
  if (rc != 0) return rc;
  return Store({number, counter_.next_read});
}

std::int16_t CounterHold::Release() {
  if (file_ == 0) return 0;
  const bool empty = counter_.next_write <= counter_.next_read;
  std::int16_t rc = 0;
  if (empty) {
    rc = SetSize(file_, 0);
    dirty_ = true;
  }
  if (dirty_) {
    std::int16_t flushed = Flush(file_);
    if (rc == 0) rc = flushed;
  }
  // An emptied queue's counter is deleted while still held, so no sender
  // can revive it in between and have its message's counter deleted.
  if (empty) DeleteHeldFile(file_, path());
  std::int16_t closed = CloseFile(file_);
  file_ = 0;
  if (rc == 0) rc = closed;
  return rc;
}

}  // namespace quay
