// Holding a queue's counter file: the queue's lock and its numbering.
//
// A reader that empties the queue truncates the counter and deletes it
// while still holding it, so no opener can slip in between; the file is
// kept aside as the spare counter when there is none, and the next new
// counter is made of it.  An empty counter is a new one; one that cannot
// be right (one to three bytes, W below R or beyond 999) is rebuilt from
// the numbered files present by whoever holds it.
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
  // made (W = R = 0); without, a missing one gives -10004 (unless this
  // call set an odd one aside: then it is made either way, counted from the
  // messages present).  Other failures:
  // the file code, or -10009 when creating failed.
  std::int16_t Acquire(bool create);
  bool held() const { return file_ != 0; }
  bool fresh() const { return fresh_; }
  QueueCounter counter() const { return counter_; }

  // Writes W and R at position 0.
  std::int16_t Store(QueueCounter value);
  // Gives `sourcePath` the next number: it is renamed to Q.W first and W+1
  // written after, so a holder that dies in between leaves no gap.  A name
  // already taken means W fell behind (its writer died before counting
  // it): the next number is tried.  `held`, when not 0, is an exclusive
  // handle of the source kept open through the rename.  -10003 when 999
  // numbers are in use.
  // With `link`, the held source gets the queue name as a second name
  // instead (renamed where the file system has no links); linked() tells
  // which, and the caller drops the source name after the release.
  // Numbers used up while fewer than 999 wait are renumbered first.
  std::int16_t Append(const std::string& sourcePath, FileHandle held = 0, bool link = false);
  // The number the last Append gave (where a renumbering moved it since).
  std::uint16_t appended() const { return appended_; }
  // Moves the numbered files present down to 0, 1, 2... in their order
  // and counts them (W = how many, R = 0).  -10003 when 999 are present;
  // on any other failure the files and the counter are put back.
  std::int16_t Renumber();
  bool linked() const { return linked_; }
  // Sets W and R from the numbered files present: R the lowest, W one past
  // the highest (both 0 when there are none).
  std::int16_t Rebuild();
  // Rebuild for a counter just made; on failure it is deleted and let go.
  std::int16_t Rebuilt();
  // Flushes nothing and closes; an emptied queue (W = R) is killed and
  // deleted, and one left with its numbers used up is renumbered.
  std::int16_t Release();

  std::string path() const { return mailroom_ + CounterFileName(); }
  std::string FilePath(const std::string& name) const { return mailroom_ + name; }
  const std::string& queue() const { return queue_; }

 private:
  std::string CounterFileName() const;
  std::int16_t ReadCounter(bool& broken, bool& empty);
  // The spare counter made this hold's new counter `k`: 0, -1290 when `k`
  // exists now, anything else when there is no spare to take.
  std::int16_t TakeSpare(const std::string& k);
  // A numbered file of this queue that a renumbering counted where it was
  // (one below R): queued already, moving it would leave a gap.
  bool CountedInPlace(const std::string& sourcePath);
  // Renames Q.from, held, to Q.to; kFerrNotFound when it is gone or was an
  // entry that can be no message (set aside).
  std::int16_t MoveNumbered(unsigned from, unsigned to);

  std::string mailroom_;
  std::string queue_;
  RetryPolicy policy_;
  FileHandle file_ = 0;
  bool fresh_ = false;
  QueueCounter counter_;
  std::uint16_t appended_ = 0;
  bool linked_ = false;
};

// Takes message `number` back out of its queue once the counter is let go:
// deleted while nobody has taken it (`withdrawn`), and W put back when it
// is still the last.  A message a reader already has stays with it.
// `sent`, when not 0, is the sender's handle of the message, kept open:
// the message is then known by its file, wherever a renumbering put it.
std::int16_t WithdrawNumbered(const std::string& mailroom, const std::string& queue, std::uint16_t number,
                              RetryPolicy policy, bool& withdrawn, FileHandle sent = 0);

}  // namespace quay
