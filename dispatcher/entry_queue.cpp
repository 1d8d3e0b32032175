// Queues: looking for mail, taking it, and the five message handles.
#include <chrono>
#include <cstring>
#include <vector>

#include "dispatcher/counter.h"
#include "dispatcher/entry_common.h"
#include "dispatcher/errors.h"
#include "dispatcher/netware.h"
#include "dispatcher/pause.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/recycle.h"
#include "dispatcher/sending_dir.h"
#include "dispatcher/set_aside.h"
#include "dispatcher/taken.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/text.h"
#include "platform/fs/dir_watch.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/clock.h"

using namespace quay;

namespace {

// Whether the mailroom changed since the last check, where its file
// system tells (the watch is made at the first check); false elsewhere,
// where the check interval alone decides.
bool MailroomChanged(DispatcherState& s) {
  if (!s.watch_tried && !s.mailroom.empty()) {
    s.watch_tried = true;
    std::string host;
    if (plat::ResolvePath(s.mailroom, host) == 0) s.mailroom_watch = plat::DirWatchOpen(host);
  }
  return plat::DirWatchDrain(s.mailroom_watch);
}

// Creation attempts for a temporary file before _NetOpen gives up.  Names
// with characters the file system refuses use up about half the attempts.
constexpr int kTempAttempts = 64;
// The largest transfer whose count still reads as a success in a 16-bit
// result; longer requests are served in part, as a short transfer.
constexpr std::uint16_t kMaxTransfer = 0x7FFF;
// How old a listing of the mailroom may be while a queue is busy.
constexpr std::int64_t kBusyScanMs = 2000;
// Messages one take moves out of a busy queue at most, and how long it
// goes on taking them while senders wait for the counter: on a local disk
// the eight take a fraction of this, on a network file system each is a
// few round trips to the server.
constexpr std::size_t kTakeAhead = 8;
constexpr auto kTakeAheadFor = std::chrono::milliseconds(20);
// Messages that leave the scramble mask behind in one pass.
constexpr std::size_t kScrambleChunk = 0x8000;

// Eight bytes at a time: byte by byte, a long message costs more here than
// its write.
void ScrambleInto(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  constexpr std::uint64_t kWideMask = 0x0101010101010101ULL * kScrambleMask;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, from + i, 8);
    w ^= kWideMask;
    std::memcpy(to + i, &w, 8);
  }
  for (; i < n; ++i) to[i] = from[i] ^ kScrambleMask;
}

int TakeFreeHandle() {
  auto& handles = State().handles;
  for (int i = kHandleSlots - 1; i >= 0; --i)
    if (!handles[i].in_use) return i;
  return -1;
}

std::int16_t CreateTempFile(HandleSlot& slot) {
  DispatcherState& s = State();
  bool looked = false, remade = false;
  auto named = [&](const std::string& dir, const std::string& name) {
    slot.temp_dir = dir;
    CopyField(slot.temp_name, sizeof slot.temp_name, name.c_str());
    return 0;
  };
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    std::string name = s.temp_names.NextName();
    if (plat::IsRefusedName(name)) continue;
    const std::string dir = SendingPrefix();
    const std::string path = dir + name;
    if (!looked) {
      looked = true;
      if ((slot.file = ClaimRecycled(path)) != 0) {
        slot.recycled = true;
        return named(dir, name);
      }
    }
    std::int16_t rc = CreateExclusive(path, slot.file);
    if (rc == 0 && !HeldIsLinked(slot.file)) {
      // Removed as a left-over before our locks were set.
      CloseFile(slot.file);
      slot.file = 0;
      continue;
    }
    if (rc == 0) return named(dir, name);
    // The sending directory removed while we ran: made again, once.
    if ((rc == kFerrNotFound || rc == kFerrNoPath) && dir != s.mailroom && !remade) {
      remade = true;
      ForgetSendingPrefix();
      continue;
    }
    // Only a taken name is worth another try (or one that someone opened
    // before our locks were set); a mailroom that refuses to create
    // anything refuses the next name too.
    if (rc != kFerrExists && rc != kFerrSharing && rc != kFerrLocked) return rc;
  }
  return kErrTempCreate;
}

void SendNotice(const char* recipient) {
  DispatcherState& s = State();
  if (!s.notify_option || !recipient) return;
  std::string login;
  if (NetWare().LoginName(s.mailroom, login) != 0) return;
  NetWare().Notify(s.mailroom, recipient, NoticeText(recipient, login));
}

std::int16_t QueueSend(HandleSlot& slot) {
  DispatcherState& s = State();
  const std::string temp = slot.temp_path();
  auto drop = [&] {
    DeleteHeldFile(slot.file, temp);
    CloseFile(slot.file);
  };
  if (slot.write_error != 0) {
    drop();
    return s.Fail(slot.write_error);
  }
  // Durable before visible, and flushed before the counter is held, so the
  // hold lasts a link, a write and the letting go.  The flush finds the
  // file with its name: one flushed with none would be on the disk as a
  // deleted file, which a crash could leave under its queue name.  The
  // temporary file stays held until it is queued: one that nobody holds is
  // left by a sender that is gone.  A file written over is cut to this
  // message's length first.
  std::int16_t rc = slot.recycled ? SetSize(slot.file, slot.written) : 0;
  if (rc == 0) rc = Flush(slot.file);
  // A send that cannot be queued is removed: the caller learns that
  // nothing was sent, and no file is left that nobody will ever queue.
  auto discard = [&](std::int16_t code) {
    drop();
    return s.Fail(code);
  };
  if (rc != 0) return discard(rc);
  CounterHold hold(s.mailroom, slot.target, Policy());
  rc = hold.Acquire(true);
  if (rc != 0) return discard(rc);
  if (s.reset_attributes) SetNormalAttributes(temp);
  // A file written in the sending directory gets its queue name as a
  // second name, and the hold waits for no rename between two directories.
  rc = hold.Append(temp, slot.file, slot.temp_dir != s.mailroom);
  // Let go of the file before the counter: a reader of the previous
  // version renames a queued file at once, and gives up on one that its
  // sender still holds.  It is only let go, and kept: a temporary name is
  // dropped after the hold, while no clean-up can take it for a dead
  // sender's, and a withdrawal below knows the message by its file, since
  // a renumbering may give its number to another.
  auto letGo = [&] {
    if (hold.linked()) DeleteHeldFile(slot.file, temp);
    return CloseFile(slot.file);
  };
  const bool keeping = rc == 0 && LetGoKeeping(slot.file) == 0;
  std::int16_t closed = rc == 0 && !keeping ? letGo() : 0;
  std::int16_t released = hold.Release();
  const std::uint16_t number = hold.appended();
  if (keeping && hold.linked()) DeleteHeldFile(slot.file, temp);
  if (s.reset_attributes) SetNormalAttributes(hold.path());
  if (rc != 0) return discard(rc);
  // The queuing rename survives a crash only once the directory is on
  // disk; a send answered as failed must not arrive, so it is withdrawn.
  rc = closed;
  if (rc == 0) rc = FlushDirectory(s.mailroom);
  if (rc != 0) {
    bool withdrawn = false;
    std::int16_t undone = WithdrawNumbered(s.mailroom, slot.target, number, Policy(), withdrawn,
                                           keeping ? slot.file : 0);
    if (undone == 0 && !withdrawn) rc = 0;   // a reader has it already
  }
  // Flushed with its name, the file has nothing left for a close to report.
  if (keeping) CloseFile(slot.file);
  s.last_error = rc;
  if (rc != 0) return s.Fail(rc);
  if (released != 0) return s.Fail(released);
  return 0;
}

// Gives the caller a taken file this process now holds.
std::int16_t HandOut(const std::string& name, FileHandle held, char* fileName) {
  KeepTaken(name, held);
  std::strcpy(fileName, name.c_str());
  return 0;
}

// A taken file of this queue whose taker is gone, held now; 0 when none.
FileHandle ClaimKnownStale(const std::string& queue, std::string& name) {
  DispatcherState& s = State();
  auto it = s.scan.taken.find(queue);
  if (it == s.scan.taken.end()) return 0;
  for (auto n = it->second.begin(); n != it->second.end();) {
    FileHandle h = 0;
    if (!HandedOut(*n) && ClaimStaleTaken(s.mailroom + *n, h)) {
      name = *n;
      it->second.erase(n);
      return h;
    }
    if (!FileExists(s.mailroom + *n)) n = it->second.erase(n); else ++n;
  }
  return 0;
}

bool StaleWaits(const std::string& queue) {
  DispatcherState& s = State();
  auto it = s.scan.taken.find(queue);
  if (it == s.scan.taken.end()) return false;
  for (const std::string& n : it->second)
    if (!HandedOut(n) && StaleTakenWaits(s.mailroom + n)) return true;
  return false;
}

// Numbered files with no counter to count them get one.
bool CountOrphans(const std::string& queue) {
  DispatcherState& s = State();
  auto it = s.scan.numbered.find(queue);
  if (it == s.scan.numbered.end() || !it->second) return false;
  CounterHold hold(s.mailroom, queue, Policy());
  if (hold.Acquire(true) != 0) return false;
  if (hold.fresh()) hold.Rebuild();
  const QueueCounter c = hold.counter();
  hold.Release();
  it->second = false;
  return c.next_read < c.next_write;
}

}  // namespace

namespace quay {

HandleSlot* OpenSlot(std::int16_t handle) {
  if (handle < 1 || handle > kHandleSlots) return nullptr;
  HandleSlot& slot = State().handles[handle - 1];
  return slot.in_use ? &slot : nullptr;
}

std::int16_t AbandonSlot(HandleSlot slot) {
  DispatcherState& s = State();
  if (!slot.reading()) {
    std::int16_t rc = slot.temp_name[0] ? DeleteHeldFile(slot.file, slot.temp_path()) : 0;
    CloseFile(slot.file);
    return rc == 0 ? 0 : s.Fail(rc);
  }
  auto parsed = ParseQueueFileName(slot.target);
  if (!parsed || parsed->kind != QueueFileKind::Taken) {
    CloseFile(slot.file);
    return 0;
  }
  // Renamed while still held, so no other receiver claims it meanwhile.
  CounterHold hold(s.mailroom, parsed->queue, Policy());
  std::int16_t rc = hold.Acquire(true);
  if (rc == 0) rc = hold.Append(s.mailroom + slot.target, slot.file);
  CloseFile(slot.file);
  std::int16_t released = hold.Release();
  if (rc == 0) rc = released;
  if (rc != 0) return s.Fail(rc);
  s.last_check = 0;
  return 0;
}

}  // namespace quay

extern "C" {

int16_t _NetCheckQueue(char* app, char* user) {
  DispatcherState& s = State();
  std::int32_t diff = PackedDiff(plat::PackedClock(), s.last_check);
  if (-10000 < diff && diff < s.check_interval && !MailroomChanged(s)) return 0;
  s.last_check = plat::PackedClock();
  if (s.mailroom.empty()) return 0;
  bool scanned = false, glanced = false;
  // Slots in turn from the one after the last answer: one busy or broken
  // queue cannot keep the others from being served.
  for (int step = 0; step < kNameSlots; ++step) {
    const int i = (s.next_check_slot + step) % kNameSlots;
    const NameSlot& slot = s.names[i];
    if (slot.free()) continue;
    bool waiting = TakenAheadWaits(Upper(slot.queue)) || FileExists(s.mailroom + CounterFileName(slot.queue));
    if (waiting && !scanned && !glanced) {
      // A dead taker's message is older than the waiting ones: now and
      // then the names are read even while the queue is busy.
      RefreshScan(kBusyScanMs);
      glanced = true;
    }
    if (!waiting) {
      if (!scanned) RefreshScan();
      scanned = true;
      const std::string q = Upper(slot.queue);
      waiting = StaleWaits(q) || CountOrphans(q);
    }
    if (!waiting) continue;
    CopyField(app, kNameField, slot.app);
    CopyField(user, kNameField, slot.user);
    s.current_queue_slot = i;
    s.next_check_slot = (i + 1) % kNameSlots;
    return 1;
  }
  return 0;
}

int16_t _NetReadQueue(char* fileName) {
  DispatcherState& s = State();
  const NameSlot& slot = s.names[s.current_queue_slot];
  if (slot.free() || s.mailroom.empty()) return s.Fail(kErrNoQueue);
  const std::string queue = Upper(slot.queue);
  // A message whose taker is gone is older than anything waiting: it comes
  // first, under the name it has, so it needs no number.
  std::string staleName;
  if (FileHandle stale = ClaimKnownStale(queue, staleName)) return HandOut(staleName, stale, fileName);

  std::string aheadName;
  if (FileHandle ahead = 0; NextTakenAhead(queue, aheadName, ahead)) return HandOut(aheadName, ahead, fileName);

  CounterHold hold(s.mailroom, queue, Policy());
  std::int16_t rc = hold.Acquire(false);
  if (rc != 0) return s.Fail(rc);
  // A backlog is taken several at a time: one hold of the counter moves
  // them out of the queue, and the next calls hand them out in order.
  struct Took {
    std::uint16_t number;
    FileHandle held;
  };
  std::vector<Took> took;
  const QueueCounter c = hold.counter();
  std::uint16_t next = c.next_read;
  std::int16_t failure = 0;
  FileHandle stale = 0;
  std::string staleTaken;
  const auto takeUntil = std::chrono::steady_clock::now() + kTakeAheadFor;
  while (next < c.next_write && took.size() < kTakeAhead &&
         (took.empty() || std::chrono::steady_clock::now() < takeUntil)) {
    const std::string numbered = NumberedFileName(queue, next);
    const std::string taken = TakenFileName(queue, next);
    if (took.empty()) std::strcpy(fileName, numbered.c_str());
    // A taken name that can be no message would keep this number from
    // ever being taken: out of the way with it, and the number is free.
    if (FileExists(s.mailroom + taken) && IsOddEntry(s.mailroom + taken) && SetAside(s.mailroom, taken) == 0)
      continue;
    if (FileExists(s.mailroom + taken)) {
      // The name is still in use by an earlier take of this number.
      if (took.empty()) {
        const bool claimed = !HandedOut(taken) && ClaimStaleTaken(s.mailroom + taken, stale);
        if (claimed) staleTaken = taken;
        else failure = kFerrSharing;
      }
      break;
    }
    FileHandle held = 0;
    rc = OpenExisting(s.mailroom + numbered, Access::Exclusive, held);
    if (rc == kFerrNotFound) {
      // Nobody can fill this number any more: whoever was given it held
      // this counter, and we hold it now.
      ++next;
      continue;
    }
    // One that can be no message (a directory, a FIFO, a link, a file we
    // may not open) is set aside and its number passed, as a missing one.
    if (rc != 0 && rc != kFerrSharing && rc != kFerrLocked && IsOddEntry(s.mailroom + numbered) &&
        SetAside(s.mailroom, numbered) == 0) {
      ++next;
      continue;
    }
    // Held from before the rename on: a taken file nobody holds is one
    // whose taker is gone.
    if (rc == 0) rc = RenameHeldFile(held, s.mailroom + numbered, s.mailroom + taken);
    if (rc == kFerrNotFound) {
      // Opened through a name another host's cached view still had: the
      // server has no such number any more.
      CloseFile(held);
      ++next;
      continue;
    }
    if (rc == kFerrExists && IsOddEntry(s.mailroom + taken) && SetAside(s.mailroom, taken) == 0) {
      // The taken name was a link to nothing, which looks like no file.
      CloseFile(held);
      continue;
    }
    if (rc != 0) {
      if (held) CloseFile(held);
      if (took.empty()) failure = rc;
      break;
    }
    took.push_back({next, held});
    ++next;
  }
  auto letGo = [&] {
    for (const Took& t : took) CloseFile(t.held);
    if (stale) CloseFile(stale);
  };
  if (next != c.next_read) {
    rc = hold.Store({c.next_write, next});
    if (rc != 0) {
      for (const Took& t : took)
        RenameHeldFile(t.held, s.mailroom + TakenFileName(queue, t.number), s.mailroom + NumberedFileName(queue, t.number));
      letGo();
      hold.Release();
      return s.Fail(rc);
    }
  }
  rc = hold.Release();
  if (rc != 0) {
    letGo();
    return s.Fail(rc);
  }
  if (stale) return HandOut(staleTaken, stale, fileName);
  if (took.empty()) return s.Fail(failure != 0 ? failure : kErrNoQueue);
  for (std::size_t i = 1; i < took.size(); ++i) KeepTakenAhead(TakenFileName(queue, took[i].number), took[i].held);
  return HandOut(TakenFileName(queue, took.front().number), took.front().held, fileName);
}

int16_t _NetOpen(char* name, char* app, char* recipientName, int16_t mode) {
  (void)app;
  DispatcherState& s = State();
  int index = TakeFreeHandle();
  if (index < 0) {
    s.Fail(kErrNoHandle);
    return 0;
  }
  const bool reading = mode == 1;
  const std::string target = name && FitsField(name, kTargetField) ? Upper(name) : std::string();
  if (reading ? !IsPlainMailroomName(target) : !IsValidQueueName(target)) {
    s.Fail(reading ? kErrBadFileName : kErrBadQueueName);
    return 0;
  }
  if (s.mailroom.empty()) {
    s.Fail(kErrNoNamesFile);
    return 0;
  }
  HandleSlot& slot = s.handles[index];
  slot.Clear();
  CopyField(slot.target, sizeof slot.target, target.c_str());
  if (reading) {
    // Only what our own take handed out: any other mailroom file would be
    // deleted by the close.
    slot.file = TakeOverHold(target);
    if (slot.file == 0 || SeekStart(slot.file, 0) != 0) {
      if (slot.file) KeepTaken(target, slot.file);
      slot.Clear();
      s.Fail(kFerrNotFound);
      return 0;
    }
  } else {
    if (CreateTempFile(slot) != 0) {
      slot.Clear();
      s.Fail(kErrTempCreate);
      return 0;
    }
    SendNotice(recipientName);
  }
  slot.in_use = true;
  slot.mode = mode;
  return static_cast<int16_t>(index + 1);
}

int16_t _NetRead(int16_t handle, void* buffer, uint16_t count) {
  DispatcherState& s = State();
  HandleSlot* slot = OpenSlot(handle);
  if (!slot) return s.Fail(kErrHandleNotOpen);
  if (count > kMaxTransfer) count = kMaxTransfer;
  std::int32_t n = ReadFile(slot->file, buffer, count);
  if (n < 0) return s.Fail(static_cast<std::int16_t>(n));
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  ScrambleInto(bytes, bytes, static_cast<std::size_t>(n));
  return static_cast<int16_t>(n);
}

int16_t _NetWrite(int16_t handle, void* buffer, uint16_t count) {
  DispatcherState& s = State();
  HandleSlot* slot = OpenSlot(handle);
  if (!slot) return s.Fail(kErrHandleNotOpen);
  if (count > kMaxTransfer) count = kMaxTransfer;
  // Scrambled in our own buffer: the caller's bytes are never touched.
  static std::uint8_t scrambled[kScrambleChunk];
  ScrambleInto(scrambled, static_cast<const std::uint8_t*>(buffer), count);
  std::int32_t n = WriteFile(slot->file, scrambled, count);
  if (n < 0 || n != count) {
    slot->write_error = n < 0 ? static_cast<std::int16_t>(n) : kFerrDiskFull;
    return s.Fail(slot->write_error);
  }
  slot->written += static_cast<std::uint64_t>(n);
  return static_cast<int16_t>(n);
}

int16_t _NetClose(int16_t handle) {
  DispatcherState& s = State();
  HandleSlot* open = OpenSlot(handle);
  if (!open) return kNetBadHandle;
  HandleSlot slot = *open;
  open->Clear();   // free whatever follows
  if (!slot.reading()) return QueueSend(slot);
  // Put away while held: nobody can take it for stale in between.
  std::int16_t rc = PutAwayReceived(slot.file, s.mailroom + slot.target);
  CloseFile(slot.file);
  s.last_error = rc;
  if (rc != 0) {
    s.last_result = kNetFail;
    return kNetFail;
  }
  s.last_check = 0;
  return 0;
}

int16_t _NetAbandon(int16_t handle) {
  HandleSlot* open = OpenSlot(handle);
  if (!open) return kNetBadHandle;
  HandleSlot slot = *open;
  open->Clear();
  return AbandonSlot(slot);
}

}  // extern "C"
