/*
 * Moves message bytes between dispatcher queue entries, mailbox message files and OS files,
 * choosing the call from the kind held in a StreamRef. ReadOnce and WriteOnce make single
 * transfers that may fall short. StreamRead and WritePlain repeat them, and writing, copying and
 * skipping are built on those loops. The dispatcher callbacks and both cipher states are globals
 * shared by every stream, so enciphered bytes have to pass through in their stream order.
 */
#include "store/stream.h"

#include <algorithm>
#include <cstring>

#include "store/cipher.h"
#include "store/mailbox.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {

// The dispatcher moves at most this much per call (its counts are 16-bit).
constexpr std::uint32_t kDispatcherChunk = 16384;
constexpr std::uint32_t kCopyBufferLargest = 32 * 512;
constexpr std::uint32_t kCopyBufferSmallest = 1024;
constexpr std::uint32_t kCipherScratch = 2048;  // a multiple of 4 keeps the chain whole
constexpr std::int16_t kNetFail = -8;            // what an unbound dispatcher answers

struct DispatcherIo {
  StreamDispatcherFn read = nullptr;
  StreamDispatcherFn write = nullptr;
};
DispatcherIo gDispatcher;

// Answers -1 for the dispatcher and null kinds and for a mailbox ref without a slot. The slot's
// handle is looked up on each call, so a mailbox stream follows whichever message file the slot
// has open.
std::int16_t FileOf(const StreamRef& ref) {
  if (ref.kind == STREAM_FILE) return ref.handle;
  if (ref.kind == STREAM_MAILBOX && ref.slot) return ref.slot->messageHandle;
  return -1;
}

// One transfer: bytes moved, 0 at the end, or a negative code.
std::int32_t ReadOnce(const StreamRef& ref, std::uint8_t* p, std::uint32_t n) {
  switch (ref.kind) {
    case STREAM_DISPATCHER:
      if (!gDispatcher.read) return kNetFail;
      // The cap keeps the count within 16 bits and the answer within a signed 16-bit result.
      // Uncapped, 65536 would be cast to 0. A 40000-byte request goes as 16384, 16384 and 7232
      // when each call moves all it is given.
      return gDispatcher.read(ref.handle, p, static_cast<std::uint16_t>(std::min(n, kDispatcherChunk)));
    case STREAM_MAILBOX:
    case STREAM_FILE: {
      std::int16_t h = FileOf(ref);
      if (h < 0) return kFileErrOther;
      return FileRead(h, p, n);
    }
    default:
      return 0;
  }
}

std::int32_t WriteOnce(const StreamRef& ref, const std::uint8_t* p, std::uint32_t n) {
  switch (ref.kind) {
    case STREAM_DISPATCHER:
      if (!gDispatcher.write) return kNetFail;
      return gDispatcher.write(ref.handle, const_cast<std::uint8_t*>(p),
                               static_cast<std::uint16_t>(std::min(n, kDispatcherChunk)));
    case STREAM_MAILBOX:
    case STREAM_FILE: {
      std::int16_t h = FileOf(ref);
      if (h < 0) return kFileErrOther;
      return FileWrite(h, p, n);
    }
    default:
      return 0;
  }
}

// Repeats WriteOnce until n bytes are out. A transfer of 0 ends the loop with a short count, so
// callers compare the answer with n; a negative code replaces the count of what was already
// written.
std::int32_t WritePlain(const StreamRef& ref, const std::uint8_t* p, std::uint32_t n) {
  std::uint32_t done = 0;
  while (done < n) {
    std::int32_t got = WriteOnce(ref, p + done, n - done);
    if (got < 0) return got;
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  return static_cast<std::int32_t>(done);
}

}  // namespace

void StreamSetDispatcher(StreamDispatcherFn read, StreamDispatcherFn write) { gDispatcher = {read, write}; }

StreamRef StreamOpen(std::int16_t kind, const char* name, std::uint16_t mode,
                     const char* mailboxRoot) {
  StreamRef ref;
  if (kind == STREAM_MAILBOX) {
    MailboxSlot* slot = OpenMailbox(name, mailboxRoot);
    if (slot) ref = MailboxStream(slot);
  } else if (kind == STREAM_FILE) {
    std::int16_t h = FileOpen(name, mode);
    if (h >= 0) ref = FileStream(h);
  }
  return ref;
}

void StreamClose(StreamRef& ref) {
  if (ref.kind == STREAM_MAILBOX) {
    MailboxClose(ref.slot, false);
  } else if (ref.kind == STREAM_FILE) {
    FileClose(ref.handle);
  }
  // Back to the null kind, so closing the same ref again does nothing and its old handle is not
  // reused.
  ref = StreamRef{};
}

std::int32_t StreamSeek(const StreamRef& ref, std::int32_t distance) {
  if (ref.kind == STREAM_DISPATCHER) return StreamSkip(ref, distance);
  std::int16_t h = FileOf(ref);
  if (h < 0) return 0;
  return FileSeek(h, distance, 1);
}

std::int32_t StreamTell(const StreamRef& ref) {
  if (ref.kind != STREAM_FILE && ref.kind != STREAM_MAILBOX) return -1;
  std::int16_t h = FileOf(ref);
  if (h < 0) return -1;
  return FileSeekQuiet(h, 0, 1);
}

std::int32_t StreamRemaining(const StreamRef& ref) {
  std::int32_t at = StreamTell(ref);
  if (at < 0) return -1;
  std::uint32_t size = FileSize(FileOf(ref));
  // A position beyond the end gives 0; the unsigned subtraction would otherwise wrap to a huge
  // value.
  return size > static_cast<std::uint32_t>(at) ? static_cast<std::int32_t>(size - static_cast<std::uint32_t>(at)) : 0;
}

std::int32_t StreamRead(const StreamRef& ref, void* buffer, std::uint32_t n, bool decipher) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::uint32_t done = 0;
  while (done < n) {
    std::int32_t got = ReadOnce(ref, p + done, n - done);
    if (got < 0) return got;
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  // Deciphers in one pass over just the bytes that arrived. An error returns earlier, leaving
  // gDecipherState where it was.
  if (decipher) DecipherBytes(gDecipherState, p, p, done);
  return static_cast<std::int32_t>(done);
}

std::int32_t StreamWrite(const StreamRef& ref, const void* buffer, std::uint32_t n, bool encipher) {
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  if (!encipher) return WritePlain(ref, p, n);
  std::uint8_t scratch[kCipherScratch];
  std::uint32_t done = 0;
  while (done < n) {
    // 5000 bytes go out as 2048, 2048 and 904, so only the last piece can break the multiple of 4.
    std::uint32_t take = std::min(n - done, kCipherScratch);
    EncipherBytes(gEncipherState, p + done, scratch, take);
    std::int32_t put = WritePlain(ref, scratch, take);
    if (put < 0) return put;
    done += static_cast<std::uint32_t>(put);
    if (static_cast<std::uint32_t>(put) < take) break;
  }
  return static_cast<std::int32_t>(done);
}

std::int32_t StreamCopy(const StreamRef& source, const StreamRef& target, std::uint32_t n,
                        bool decipher, bool encipher) {
  static std::uint8_t fallback[512];
  MemHandle block = 0;
  std::uint32_t size = kCopyBufferLargest;
  // Tries 16384, 8192, 4096, 2048 and 1024 bytes; if none can be had, the static 512-byte buffer
  // serves.
  for (; size >= kCopyBufferSmallest; size /= 2) {
    block = MemAlloc(size);
    if (block) break;
  }
  std::uint8_t* buffer = block ? static_cast<std::uint8_t*>(MemLock(block)) : nullptr;
  if (!buffer) size = sizeof fallback, buffer = fallback;

  std::uint32_t remaining = n;
  std::int32_t result = 0;
  while (remaining > 0) {
    std::uint32_t want = std::min(remaining, size);
    std::int32_t got = StreamRead(source, buffer, want, decipher);
    if (got < 0) { result = got; break; }
    if (got == 0) break;
    std::uint32_t have = static_cast<std::uint32_t>(got);
    // WriteOnce answers 0 for the null kind, which would end the copy as a short write; bypassing
    // it lets StreamSkip count the dropped bytes.
    if (target.kind != STREAM_NULL) {
      // The buffer is ours, so it is enciphered in place.
      if (encipher) EncipherBytes(gEncipherState, buffer, buffer, have);
      std::int32_t put = WritePlain(target, buffer, have);
      if (put < 0) { result = put; break; }
      // Only what the target took is counted: 600 of 1000 bytes written leaves 400 remaining and
      // answers 600.
      if (static_cast<std::uint32_t>(put) < have) { remaining -= static_cast<std::uint32_t>(put); break; }
    }
    remaining -= have;
    // StreamRead fills the request unless the source ends, so a short read means there is no more.
    if (have < want) break;
  }
  if (block) {
    MemUnlock(block);
    MemFree(block);
  }
  if (result < 0) return result;
  return static_cast<std::int32_t>(n - remaining);
}

std::int32_t StreamSkip(const StreamRef& ref, std::int32_t n) {
  // A negative n cast to unsigned would become an enormous count.
  if (n <= 0) return 0;
  return StreamCopy(ref, StreamRef{}, static_cast<std::uint32_t>(n), false, false);
}
