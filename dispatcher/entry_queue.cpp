// Queues: looking for mail, taking it, and the five message handles.
#include <cstring>

#include "dispatcher/counter.h"
#include "dispatcher/entry_common.h"
#include "dispatcher/errors.h"
#include "dispatcher/netware.h"
#include "dispatcher/pause.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/text.h"
#include "platform/sys/clock.h"

using namespace quay;

namespace {

// Creation attempts for a temporary file before _NetOpen gives up.  Names
// with characters the file system refuses use up about half the attempts.
constexpr int kTempAttempts = 64;
// The largest transfer whose count still reads as a success in a 16-bit
// result; longer requests are served in part, as a short transfer.
constexpr std::uint16_t kMaxTransfer = 0x7FFF;
// Messages that leave the scramble mask behind in one pass.
constexpr std::size_t kScrambleChunk = 0x8000;

void Scramble(std::uint8_t* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) bytes[i] ^= kScrambleMask;
}

int TakeFreeHandle() {
  auto& handles = State().handles;
  for (int i = kHandleSlots - 1; i >= 0; --i)
    if (!handles[i].in_use) return i;
  return -1;
}

std::int16_t CreateTempFile(HandleSlot& slot) {
  DispatcherState& s = State();
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    std::string name = s.temp_names.NextName();
    if (plat::IsRefusedName(name)) continue;
    std::int16_t rc = CreateExclusive(s.mailroom + name, slot.file);
    if (rc == 0) {
      CopyField(slot.temp_name, sizeof slot.temp_name, name.c_str());
      return 0;
    }
    // Only a taken name is worth another try; a mailroom that refuses to
    // create anything refuses the next name too.
    if (rc != kFerrExists) return rc;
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
  const std::string temp = s.mailroom + slot.temp_name;
  if (slot.write_error != 0) {
    CloseFile(slot.file);
    DeleteFile(temp);
    return s.Fail(slot.write_error);
  }
  // Durable before visible: every byte on disk and the close confirmed
  // before the rename that queues it.
  std::int16_t rc = Flush(slot.file);
  std::int16_t closed = CloseFile(slot.file);
  if (rc == 0) rc = closed;
  if (rc != 0) {
    DeleteFile(temp);
    return s.Fail(rc);
  }
  // A send that cannot be queued is removed: the caller learns that
  // nothing was sent, and no file is left that nobody will ever queue.
  CounterHold hold(s.mailroom, slot.target, Policy());
  rc = hold.Acquire(true);
  if (rc != 0) {
    DeleteFile(temp);
    return s.Fail(rc);
  }
  if (s.reset_attributes) SetNormalAttributes(temp);
  rc = hold.Append(temp);
  // A number the disk may forget could be handed out again over this
  // message, so it is only sent once its counter is flushed.
  if (rc == 0) {
    rc = hold.Commit();
    if (rc != 0) hold.Withdraw();
  }
  std::int16_t released = hold.Release();
  if (s.reset_attributes) SetNormalAttributes(hold.path());
  s.last_error = rc;
  if (rc != 0) {
    DeleteFile(temp);
    return s.Fail(rc);
  }
  if (released != 0) return s.Fail(released);
  return 0;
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
  CloseFile(slot.file);
  if (!slot.reading()) {
    std::int16_t rc = DeleteFile(s.mailroom + slot.temp_name);
    return rc == 0 ? 0 : s.Fail(rc);
  }
  auto parsed = ParseQueueFileName(slot.target);
  if (!parsed || parsed->kind != QueueFileKind::Taken) return 0;
  CounterHold hold(s.mailroom, parsed->queue, Policy());
  std::int16_t rc = hold.Acquire(true);
  if (rc != 0) return s.Fail(rc);
  rc = hold.Append(s.mailroom + slot.target);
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
  if (-10000 < diff && diff < s.check_interval) return 0;
  s.last_check = plat::PackedClock();
  for (int i = 0; i < kNameSlots; ++i) {
    const NameSlot& slot = s.names[i];
    if (slot.free()) continue;
    if (!FileExists(s.mailroom + CounterFileName(slot.queue))) continue;
    CopyField(app, kNameField, slot.app);
    CopyField(user, kNameField, slot.user);
    s.current_queue_slot = i;
    return 1;
  }
  return 0;
}

int16_t _NetReadQueue(char* fileName) {
  DispatcherState& s = State();
  const NameSlot& slot = s.names[s.current_queue_slot];
  if (slot.free() || !FileExists(s.mailroom + CounterFileName(slot.queue)))
    return s.Fail(kErrNoQueue);
  CounterHold hold(s.mailroom, slot.queue, Policy());
  std::int16_t rc = hold.Acquire(false);
  if (rc != 0) return s.Fail(rc);
  QueueCounter c = hold.counter();
  if (c.next_read >= c.next_write) {   // an empty queue: the counter goes
    hold.Release();
    return s.Fail(kErrNoQueue);
  }
  const std::string numbered = NumberedFileName(slot.queue, c.next_read);
  const std::string taken = TakenFileName(slot.queue, c.next_read);
  std::strcpy(fileName, numbered.c_str());
  if (c.next_read >= kQueueCapacity || !FileExists(s.mailroom + numbered)) {
    s.missing_number = c.next_read;
    hold.Release();
    return s.Fail(kErrQueueGap);
  }
  // A taken file of the same name is an earlier message nobody received:
  // it goes back into the queue before its name is used again.
  if (FileExists(s.mailroom + taken)) {
    rc = hold.Append(s.mailroom + taken);
    if (rc != 0) {
      hold.Release();
      return s.Fail(rc);
    }
  }
  rc = RenameFile(s.mailroom + numbered, s.mailroom + taken);
  if (rc != 0) {
    hold.Release();
    return s.Fail(rc);
  }
  c = hold.counter();
  rc = hold.Store({c.next_write, static_cast<std::uint16_t>(c.next_read + 1)});
  if (rc != 0) {
    RenameFile(s.mailroom + taken, s.mailroom + numbered);
    hold.Release();
    return s.Fail(rc);
  }
  rc = hold.Release();
  if (rc != 0) return s.Fail(rc);
  std::strcpy(fileName, taken.c_str());
  return 0;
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
  HandleSlot& slot = s.handles[index];
  slot.Clear();
  CopyField(slot.target, sizeof slot.target, target.c_str());
  if (reading) {
    std::int16_t rc = OpenWithRetry(s.mailroom + target, Access::SharedRead, Policy(), slot.file);
    if (rc != 0) {
      slot.Clear();
      s.Fail(rc);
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
  Scramble(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(n));
  return static_cast<int16_t>(n);
}

int16_t _NetWrite(int16_t handle, void* buffer, uint16_t count) {
  DispatcherState& s = State();
  HandleSlot* slot = OpenSlot(handle);
  if (!slot) return s.Fail(kErrHandleNotOpen);
  if (count > kMaxTransfer) count = kMaxTransfer;
  // Scrambled in our own buffer: the caller's bytes are never touched.
  static std::uint8_t scrambled[kScrambleChunk];
  std::memcpy(scrambled, buffer, count);
  Scramble(scrambled, count);
  std::int32_t n = WriteFile(slot->file, scrambled, count);
  if (n < 0 || n != count) {
    slot->write_error = n < 0 ? static_cast<std::int16_t>(n) : kFerrDiskFull;
    return s.Fail(slot->write_error);
  }
  return static_cast<int16_t>(n);
}

int16_t _NetClose(int16_t handle) {
  DispatcherState& s = State();
  HandleSlot* open = OpenSlot(handle);
  if (!open) return kNetBadHandle;
  HandleSlot slot = *open;
  open->Clear();   // free whatever follows
  if (!slot.reading()) return QueueSend(slot);
  CloseFile(slot.file);
  std::int16_t rc = DeleteFile(s.mailroom + slot.target);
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
