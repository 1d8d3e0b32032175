#include "dispatcher/counter.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "dispatcher/constants.h"
#include "dispatcher/errors.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/sending_dir.h"
#include "dispatcher/set_aside.h"
#include "dispatcher/text.h"

namespace quay {
namespace {

// Rounds of "created, or deleted, meanwhile: start over" before giving up,
// and how long they may last at least: a network client's view of the name
// may be a second old.
constexpr int kCounterRounds = 200;
constexpr auto kCounterPatience = std::chrono::seconds(3);

// How far ahead of the last number a holder renumbers.
constexpr std::uint16_t kRenumberAhead = 64;

void ShortPause() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

std::vector<unsigned> NumberedPresent(const std::string& mailroom, const std::string& queue) {
  std::vector<unsigned> numbers;
  plat::DirSearch search;
  plat::FindEntry e;
  for (int rc = search.First(mailroom + queue + ".*", 0, e); rc == 0; rc = search.Next(e)) {
    auto parsed = ParseQueueFileName(e.name);
    if (parsed && parsed->queue == queue && parsed->kind == QueueFileKind::Numbered)
      numbers.push_back(parsed->number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

CounterHold::~CounterHold() {
  if (file_ != 0) CloseFile(file_);
}

std::string CounterHold::CounterFileName() const { return quay::CounterFileName(queue_); }

std::int16_t CounterHold::ReadCounter(bool& broken, bool& empty) {
  std::uint8_t bytes[kCounterSize] = {};
  std::int32_t n = ReadFile(file_, bytes, kCounterSize);
  if (n < 0) return static_cast<std::int16_t>(n);
  // The bytes read tell, not the size: a network client may keep an old
  // size for a while, while the read under our share asks the server.
  empty = n == 0;
  broken = n < kCounterSize;
  if (!broken) {
    counter_ = QueueCounter::Decode(bytes);
    broken = counter_.next_write < counter_.next_read || counter_.next_write > kQueueCapacity;
  }
  return 0;
}

std::int16_t CounterHold::Acquire(bool create) {
  const std::string k = path();
  const auto until = std::chrono::steady_clock::now() + kCounterPatience;
  bool setAside = false;
  for (int round = 0; round < kCounterRounds || std::chrono::steady_clock::now() < until; ++round) {
    fresh_ = false;
    std::int16_t rc = OpenWithRetry(k, Access::Exclusive, policy_, file_);
    if (rc != 0 && rc != kFerrNotFound && !setAside && IsOddEntry(k)) {
      // A counter that can be none (a directory, a FIFO, a link, read-only)
      // is set aside (gone already: another did it); the new one is
      // counted from the messages present.
      const std::int16_t moved = SetAside(mailroom_, CounterFileName());
      if (moved == 0 || moved == kFerrNotFound) {
        setAside = true;
        continue;
      }
    }
    if (rc == 0 && !HeldIsNamed(file_, k)) {
      // Deleted, or moved aside as the spare, between the open of the name
      // and the locks: not ours.
      CloseFile(file_);
      file_ = 0;
      continue;
    }
    if (rc == 0) {
      bool broken = false, empty = false;
      rc = ReadCounter(broken, empty);
      if (rc == 0 && empty) {
        // Empty: made a moment ago by a sender whose locks are not set
        // yet, or left by one that died before counting anything.  It is
        // deleted, as every version does: its maker then sees that it is
        // gone and starts over.  Used as it is, it would be counted into
        // by two, and a maker of the previous version takes a counter it
        // made for new without reading it.
        DeleteHeldFile(file_, k);
        CloseFile(file_);
        file_ = 0;
        ShortPause();
        continue;
      }
      if (rc == 0 && broken) rc = Rebuild();
      if (rc != 0) {
        CloseFile(file_);
        file_ = 0;
      }
      return rc;
    }
    if (rc != kFerrNotFound) return rc;
    // A reader makes the counter only for one it set aside: the messages
    // it counted still wait.
    if (!create && !setAside) return kErrNoQueue;
    rc = TakeSpare(k);
    if (rc == 0) {
      fresh_ = true;
      counter_ = QueueCounter{};
      return setAside ? Rebuilt() : 0;
    }
    if (rc == kFerrExists) continue;
    rc = CreateExclusive(k, file_);
    if (rc == kFerrExists) {
      // Another sender made it meanwhile, or our view of the name is old.
      ShortPause();
      continue;
    }
    // Another opener set its locks on the new file before we could.
    if (rc == kFerrLocked || rc == kFerrSharing) {
      ShortPause();
      continue;
    }
    if (rc != 0) return kErrCountCreate;
    if (!HeldIsNamed(file_, k)) {
      // Deleted as an emptied counter before our locks were set: numbering
      // into it would number a message that no counter knows of.
      CloseFile(file_);
      file_ = 0;
      continue;
    }
    fresh_ = true;
    counter_ = QueueCounter{};
    return setAside ? Rebuilt() : 0;
  }
  return kFerrSharing;
}

std::int16_t CounterHold::TakeSpare(const std::string& k) {
  const std::string spare = SpareCounterPath(mailroom_);
  if (spare.empty()) return kFerrNotFound;
  // Only an empty file with no other name: one made a counter by another
  // sender between our open and our locks is named otherwise now, and one
  // with a counter's name too is that counter still (where a move is a
  // link and an unlink, its reader died in between).
  FileHandle h = 0;
  if (OpenSoleName(spare, h) != 0) return kFerrNotFound;
  // Read, not sized: see ReadCounter.
  std::uint8_t byte = 0;
  const std::int32_t n = ReadFile(h, &byte, 1);
  if (n != 0) {
    if (n > 0) DeleteHeldFile(h, spare);   // written since: no counter of anyone's
    CloseFile(h);
    return kFerrNotFound;
  }
  std::int16_t rc = RenameHeldFile(h, spare, k);
  if (rc != 0) {
    CloseFile(h);
    return rc == kFerrExists ? rc : kFerrNotFound;
  }
  file_ = h;
  return 0;
}

std::int16_t CounterHold::Store(QueueCounter value) {
  std::int16_t rc = SeekStart(file_, 0);
  if (rc == 0) {
    auto bytes = value.Encode();
    rc = WriteAll(file_, bytes.data(), kCounterSize);
  }
  if (rc == 0) counter_ = value;
  return rc;
}

std::int16_t CounterHold::Rebuilt() {
  const std::int16_t rc = Rebuild();
  if (rc != 0) {
    DeleteHeldFile(file_, path());
    CloseFile(file_);
    file_ = 0;
  }
  return rc;
}

std::int16_t CounterHold::Rebuild() {
  const std::vector<unsigned> present = NumberedPresent(mailroom_, queue_);
  QueueCounter rebuilt;
  if (!present.empty()) {
    rebuilt.next_read = static_cast<std::uint16_t>(present.front());
    rebuilt.next_write = static_cast<std::uint16_t>(present.back() + 1);
  }
  return Store(rebuilt);
}

std::int16_t CounterHold::MoveNumbered(unsigned from, unsigned to) {
  const std::string source = mailroom_ + NumberedFileName(queue_, from);
  FileHandle h = 0;
  std::int16_t rc = OpenExisting(source, Access::Exclusive, h);
  if (rc != 0 && rc != kFerrNotFound && rc != kFerrSharing && rc != kFerrLocked && IsOddEntry(source) &&
      SetAside(mailroom_, NumberedFileName(queue_, from)) == 0)
    return kFerrNotFound;
  if (rc != 0) return rc;
  if (from != to) rc = RenameHeldFile(h, source, mailroom_ + NumberedFileName(queue_, to));
  CloseFile(h);
  return rc;
}

std::int16_t CounterHold::Renumber() {
  const QueueCounter before = counter_;
  const std::uint16_t appendedBefore = appended_;
  // R = 0 while the files move: a holder killed midway leaves the moved
  // ones first and the rest after a run of missing numbers, which a reader
  // passes, so the order holds.
  std::int16_t rc = before.next_read == 0 ? 0 : Store({before.next_write, 0});
  struct Move {
    unsigned from, to;
  };
  std::vector<Move> moved;
  unsigned to = 0;
  // Every number is opened, none looked up in a listing, which a network
  // client may keep older than the names.  Past W are files whose senders
  // died before counting them; a name already there below R is a message
  // nobody counted: both are counted now.
  for (unsigned from = before.next_read; rc == 0 && from < kQueueCapacity; ++from) {
    while ((rc = MoveNumbered(from, to)) == kFerrExists && to < from) ++to;
    if (rc == kFerrNotFound) {
      rc = 0;
      continue;
    }
    if (rc != 0) break;
    if (from != to) moved.push_back({from, to});
    if (from != to && appended_ == from) appended_ = static_cast<std::uint16_t>(to);
    ++to;
  }
  if (rc == 0 && to >= kQueueCapacity) rc = kErrQueueFull;
  if (rc == 0) rc = Store({static_cast<std::uint16_t>(to), 0});
  if (rc != 0) {
    for (auto m = moved.rbegin(); m != moved.rend(); ++m) MoveNumbered(m->to, m->from);
    Store(before);
    appended_ = appendedBefore;
  }
  return rc;
}

bool CounterHold::CountedInPlace(const std::string& sourcePath) {
  if (sourcePath.compare(0, mailroom_.size(), mailroom_) != 0) return false;
  const auto parsed = ParseQueueFileName(sourcePath.substr(mailroom_.size()));
  if (!parsed || parsed->kind != QueueFileKind::Numbered || parsed->queue != Upper(queue_) ||
      parsed->number >= counter_.next_write || !FileExists(sourcePath))
    return false;
  appended_ = static_cast<std::uint16_t>(parsed->number);
  linked_ = false;
  return true;
}

std::int16_t CounterHold::Append(const std::string& sourcePath, FileHandle held, bool link) {
  linked_ = false;
  bool renumbered = false;
  // Used up with nothing taken since: 999 wait, unless a dead sender of the
  // previous version or a holder killed while renumbering left a gap, which
  // the next take closes.  Refused at once, without a look at every number.
  const bool full = counter_.next_write >= kQueueCapacity && counter_.next_read == 0;
  for (std::uint16_t w = counter_.next_write;; ++w) {
    if (w >= kQueueCapacity) {
      if (renumbered || full) return kErrQueueFull;
      renumbered = true;
      if (std::int16_t rc = Renumber(); rc != 0) return rc;
      w = counter_.next_write;
      if (CountedInPlace(sourcePath)) return 0;
      if (w >= kQueueCapacity) return kErrQueueFull;
    }
    const std::string target = mailroom_ + NumberedFileName(queue_, w);
    std::int16_t rc = 0;
    bool linked = false;
    if (link && held) {
      bool unsupported = false;
      rc = LinkHeldFile(held, sourcePath, target, unsupported);
      linked = !unsupported;
    }
    if (!linked) rc = held ? RenameHeldFile(held, sourcePath, target) : RenameFile(sourcePath, target);
    if (rc == kFerrExists) continue;
    if (rc != 0) return rc;
    rc = Store({static_cast<std::uint16_t>(w + 1), counter_.next_read});
    if (rc != 0) {
      // Uncounted, the message would wait unseen until the next send.
      if (linked) DeleteHeldFile(held, target);
      else if (held) RenameHeldFile(held, target, sourcePath);
      else RenameFile(target, sourcePath);
      return rc;
    }
    appended_ = w;
    linked_ = linked;
    return 0;
  }
}

std::int16_t CounterHold::Release() {
  if (file_ == 0) return 0;
  // A sender of the previous version refuses a queue whose W is 999,
  // whatever waits, and does not renumber: numbers nearly used up are freed
  // a little ahead, when that gains as many, so a run of its sends between
  // two holds of this version is not refused either.
  const QueueCounter c = counter_;
  if (c.next_read < c.next_write && ((c.next_write >= kQueueCapacity && c.next_read > 0) ||
                                     (c.next_write >= kQueueCapacity - kRenumberAhead && c.next_read >= kRenumberAhead)))
    Renumber();
  const bool empty = counter_.next_write <= counter_.next_read;
  std::int16_t rc = 0;
  // An emptied queue's counter is deleted while still held, so no sender
  // can revive it in between and have its message's counter deleted; the
  // truncation tells a peer that opened the name just before that the file
  // is dead.
  if (empty) {
    rc = SetSize(file_, 0);
    const std::string spare = rc == 0 ? SpareCounterPath(mailroom_) : std::string();
    // Refused when there is a spare already: this one then goes.
    if (spare.empty() || RenameHeldFile(file_, path(), spare) != 0) DeleteHeldFile(file_, path());
  }
  std::int16_t closed = CloseFile(file_);
  file_ = 0;
  if (rc == 0) rc = closed;
  return rc;
}

std::int16_t WithdrawNumbered(const std::string& mailroom, const std::string& queue, std::uint16_t number,
                              RetryPolicy policy, bool& withdrawn, FileHandle sent) {
  withdrawn = false;
  CounterHold hold(mailroom, queue, policy);
  std::int16_t rc = hold.Acquire(false);
  if (rc == kErrNoQueue) return 0;   // taken, and the queue emptied since
  if (rc != 0) return rc;
  const QueueCounter c = hold.counter();
  auto path = [&](unsigned n) { return mailroom + NumberedFileName(queue, n); };
  // Renumbered since, the message is further down now; or it is taken.
  bool found = sent == 0 || HeldIsNamed(sent, path(number));
  for (unsigned n = c.next_read; !found && n < c.next_write; ++n)
    if (HeldIsNamed(sent, path(n))) {
      number = static_cast<std::uint16_t>(n);
      found = true;
    }
  if (!found) rc = kFerrNotFound;
  else rc = sent != 0 ? DeleteHeldFile(sent, path(number)) : DeleteFile(path(number));
  if (rc == 0) {
    withdrawn = true;
    if (c.next_write == number + 1) rc = hold.Store({number, c.next_read});
  } else if (rc == kFerrNotFound) {
    rc = 0;   // a reader has it
  }
  std::int16_t released = hold.Release();
  return rc != 0 ? rc : released;
}

}  // namespace quay
