// Holding a queue's counter file: the queue's lock and its numbering.
//
// A reader that empties the queue truncates the counter and deletes it
// while still holding it, so no opener can slip in between.  A counter of
// fewer than four bytes is dead (left by a process that died between the
// two steps): whoever meets one deletes it the same way and starts over.
#pragma once
#include <cstdint>
#include <string>

#include "dispatcher/mailfile.h"
#include "dispatcher/records.h"
#include "dispatcher/retry.h"

namespace quay {

class CounterHold {
 public:
  CounterHold(std::string mailroom, std::string queue, RetryPolicy policy)
      : mailroom_(std::move(mailroom)), queue_(std::move(queue)), policy_(policy) {}
  ~CounterHold();
  CounterHold(const CounterHold&) = delete;
  CounterHold& operator=(const CounterHold&) = delete;

  // Opens the counter exclusively.  With `create`, a missing counter is
  // made (W = R = 0); without, a missing one gives -10004.  Other failures:
  // the file code, or -10009 when creating failed.
  std::int16_t Acquire(bool create);
  bool held() const { return file_ != 0; }
  bool fresh() const { return fresh_; }
  QueueCounter counter() const { return counter_; }

  // Writes W and R at position 0.
  std::int16_t Store(QueueCounter value);
  // Gives `sourcePath` the next number: W+1 is written first, then the file
  // is renamed to Q.W; a failed rename puts W back, so no gap is left.
  // -10003 when 999 numbers are in use.
  std::int16_t Append(const std::string& sourcePath);
  // Flushes W and R to the disk while the counter is still held.
  std::int16_t Commit();
  // Undoes the last Append: its numbered file is deleted and W put back.
  std::int16_t Withdraw();
  // Flushes and closes; an emptied queue (W = R) is killed and deleted.
  std::int16_t Release();

  std::string path() const { return mailroom_ + CounterFileName(); }
  std::string FilePath(const std::string& name) const { return mailroom_ + name; }
  const std::string& queue() const { return queue_; }

 private:
  std::string CounterFileName() const;
  std::int16_t ReadCounter(bool& dead);

  std::string mailroom_;
  std::string queue_;
  RetryPolicy policy_;
  FileHandle file_ = 0;
  bool fresh_ = false;
  bool dirty_ = false;
  QueueCounter counter_;
};

}  // namespace quay
