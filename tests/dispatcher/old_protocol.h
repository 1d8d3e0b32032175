// The queue protocol as the previous version speaks it, kept as a test
// double so that tests can put a workstation of that version into a
// mailroom beside this one.  Its steps and their order are the previous
// version's: the counter is written before the rename that queues a
// message, a taken name met on a take is requeued first, a missing number
// is a gap that stops the reader, and a taken file is held only while its
// reader has it open.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dispatcher/constants.h"
#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/pause.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/records.h"
#include "dispatcher/retry.h"
#include "dispatcher/tempname.h"
#include "platform/sys/clock.h"

namespace oldproto {

using quay::FileHandle;

class Counter {
 public:
  Counter(std::string room, std::string queue, quay::RetryPolicy p)
      : room_(std::move(room)), queue_(std::move(queue)), policy_(p) {}
  ~Counter() {
    if (file_) quay::CloseFile(file_);
  }
  std::string Path() const { return room_ + quay::CounterFileName(queue_); }

  std::int16_t Acquire(bool create) {
    const std::string k = Path();
    for (int round = 0; round < 200; ++round) {
      std::int16_t rc = quay::OpenWithRetry(k, quay::Access::Exclusive, policy_, file_);
      if (rc == 0 && !quay::HeldIsNamed(file_, k)) {
        quay::CloseFile(file_);
        file_ = 0;
        continue;
      }
      if (rc == 0) {
        std::uint8_t b[4];
        std::int32_t n = quay::ReadFile(file_, b, 4);
        if (n < 0) return Drop(static_cast<std::int16_t>(n));
        if (n == 4) {
          c_ = quay::QueueCounter::Decode(b);
          return 0;
        }
        quay::DeleteHeldFile(file_, k);   // dead: deleted, and start over
        quay::CloseFile(file_);
        file_ = 0;
        quay::WaitPackedPause(1);
        continue;
      }
      if (rc != quay::kFerrNotFound) return rc;
      if (!create) return quay::kErrNoQueue;
      rc = quay::CreateExclusive(k, file_);
      if (rc == quay::kFerrExists) continue;
      if (rc == quay::kFerrAccess || rc == quay::kFerrLocked || rc == quay::kFerrSharing) {
        quay::WaitPackedPause(policy_.pause);
        continue;
      }
      if (rc != 0) return quay::kErrCountCreate;
      if (!quay::HeldIsNamed(file_, k)) {
        quay::CloseFile(file_);
        file_ = 0;
        continue;
      }
      c_ = quay::QueueCounter{};
      return 0;
    }
    return quay::kFerrSharing;
  }
  std::int16_t Store(quay::QueueCounter v) {
    std::int16_t rc = quay::SeekStart(file_, 0);
    auto bytes = v.Encode();
    if (rc == 0) rc = quay::WriteAll(file_, bytes.data(), 4);
    if (rc == 0) c_ = v;
    return rc;
  }
  // W+1 first, then the rename; a failed rename puts W back.
  std::int16_t Append(const std::string& source) {
    const quay::QueueCounter before = c_;
    if (before.next_write >= quay::kQueueCapacity) return quay::kErrQueueFull;
    std::int16_t rc = Store({static_cast<std::uint16_t>(before.next_write + 1), before.next_read});
    if (rc == 0) rc = quay::RenameFile(source, room_ + quay::NumberedFileName(queue_, before.next_write));
    if (rc != 0) Store(before);
    return rc;
  }
  std::int16_t Release() {
    const bool empty = c_.next_write <= c_.next_read;
    if (empty) quay::SetSize(file_, 0);
    quay::Flush(file_);
    if (empty) quay::DeleteHeldFile(file_, Path());
    std::int16_t rc = quay::CloseFile(file_);
    file_ = 0;
    return rc;
  }
  quay::QueueCounter value() const { return c_; }

 private:
  std::int16_t Drop(std::int16_t rc) {
    quay::CloseFile(file_);
    file_ = 0;
    return rc;
  }
  std::string room_, queue_;
  quay::RetryPolicy policy_;
  FileHandle file_ = 0;
  quay::QueueCounter c_;
};

inline std::uint32_t PackedNow() { return plat::PackedClock(); }

// A send: written to a temporary file, closed, then numbered under the
// counter.  0 or the failing code.
inline std::int16_t Send(const std::string& room, const std::string& queue, const std::vector<std::uint8_t>& plain,
                         quay::RetryPolicy policy) {
  static quay::TempNameGenerator names(&PackedNow);
  FileHandle f = 0;
  std::string temp;
  for (int i = 0; i < 64; ++i) {
    std::string n = names.NextName();
    if (plat::IsRefusedName(n)) continue;
    if (quay::CreateExclusive(room + n, f) == 0) {
      temp = room + n;
      break;
    }
  }
  if (temp.empty()) return quay::kErrTempCreate;
  std::vector<std::uint8_t> bytes = plain;
  for (auto& b : bytes) b ^= quay::kScrambleMask;
  std::int16_t rc = quay::WriteAll(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  if (rc == 0) rc = quay::Flush(f);
  quay::CloseFile(f);
  if (rc != 0) {
    quay::DeleteFile(temp);
    return rc;
  }
  Counter k(room, queue, policy);
  rc = k.Acquire(true);
  if (rc == 0) {
    rc = k.Append(temp);
    std::int16_t released = k.Release();
    if (rc == 0) rc = released;
  }
  if (rc != 0) quay::DeleteFile(temp);
  return rc;
}

// A receive of the next message: 0 with the plain bytes, 1 when there is
// nothing or it is busy, otherwise the failing code.
inline int Receive(const std::string& room, const std::string& queue, std::vector<std::uint8_t>& out,
                   quay::RetryPolicy policy) {
  if (!quay::FileExists(room + quay::CounterFileName(queue))) return 1;
  std::string taken;
  {
    Counter k(room, queue, policy);
    std::int16_t rc = k.Acquire(false);
    if (rc == quay::kErrNoQueue || rc == quay::kFerrSharing) return 1;
    if (rc != 0) return rc;
    quay::QueueCounter c = k.value();
    if (c.next_read >= c.next_write) {
      k.Release();
      return 1;
    }
    const std::string numbered = room + quay::NumberedFileName(queue, c.next_read);
    taken = room + quay::TakenFileName(queue, c.next_read);
    if (!quay::FileExists(numbered)) {
      k.Release();
      return quay::kErrQueueGap;
    }
    if (quay::FileExists(taken)) {
      rc = k.Append(taken);
      if (rc != 0) {
        k.Release();
        return rc == quay::kFerrSharing ? 1 : rc;
      }
    }
    rc = quay::RenameFile(numbered, taken);
    if (rc == 0) rc = k.Store({k.value().next_write, static_cast<std::uint16_t>(c.next_read + 1)});
    k.Release();
    if (rc != 0) return rc;
  }
  FileHandle f = 0;
  std::int16_t rc = quay::OpenWithRetry(taken, quay::Access::SharedRead, policy, f);
  if (rc != 0) return rc;
  out.clear();
  std::uint8_t buf[32768];
  for (;;) {
    std::int32_t n = quay::ReadFile(f, buf, sizeof buf);
    if (n < 0) {
      quay::CloseFile(f);
      return n;
    }
    if (n == 0) break;
    for (std::int32_t i = 0; i < n; ++i) out.push_back(buf[i] ^ quay::kScrambleMask);
  }
  quay::CloseFile(f);
  rc = quay::DeleteFile(taken);
  return rc == 0 ? 0 : rc;
}

}  // namespace oldproto
