// Where message bytes go and come from: a dispatcher queue entry, the
// current message file of a mailbox, an OS file, or nowhere.
#pragma once
#include <cstdint>

struct MailboxSlot;

constexpr std::int16_t STREAM_NULL = 0;
constexpr std::int16_t STREAM_DISPATCHER = 1;
constexpr std::int16_t STREAM_MAILBOX = 2;
constexpr std::int16_t STREAM_FILE = 3;

struct StreamRef {
  std::int16_t kind = STREAM_NULL;
  std::int16_t handle = 0;          // dispatcher or file handle
  MailboxSlot* slot = nullptr;      // mailbox kind
};

// The dispatcher's read and write (a queue entry's handle, bytes, count; the
// bytes moved or a negative code).  The store cannot reach the dispatcher
// itself: delivery installs its binding's forwarders when it binds, tests
// install their stand-ins.  Until then a dispatcher stream fails with -8.
using StreamDispatcherFn = std::int16_t (*)(std::int16_t handle, void* buffer, std::uint16_t count);
void StreamSetDispatcher(StreamDispatcherFn read, StreamDispatcherFn write);

inline StreamRef DispatcherStream(std::int16_t netHandle) { return {STREAM_DISPATCHER, netHandle, nullptr}; }
inline StreamRef MailboxStream(MailboxSlot* slot) { return {STREAM_MAILBOX, 0, slot}; }
inline StreamRef FileStream(std::int16_t fileHandle) { return {STREAM_FILE, fileHandle, nullptr}; }

// Mailbox kind: the mailbox of user `name` under `mailboxRoot` (the mode is
// not used); file kind: the file `name` opened with `mode`.  A failed open
// gives the null kind.
StreamRef StreamOpen(std::int16_t kind, const char* name, std::uint16_t mode,
                     const char* mailboxRoot);
// A mailbox is closed without compaction; a file is closed.  The dispatcher
// handle belongs to its opener.
void StreamClose(StreamRef& ref);

// Forward from the current position; a dispatcher stream reads and drops.
std::int32_t StreamSeek(const StreamRef& ref, std::int32_t distance);
// Position in the file or message file; -1 for the other kinds.
std::int32_t StreamTell(const StreamRef& ref);
// Bytes left after the position in a file or message file; -1 when the
// kind cannot tell.
std::int32_t StreamRemaining(const StreamRef& ref);

// Both answer the bytes transferred, or a negative code.  Reading stops
// early at the end of the source; the bytes that arrived are deciphered
// with gDecipherState when asked.  Writing enciphers with gEncipherState
// into a scratch buffer when asked, so the caller's bytes stay plain.
std::int32_t StreamRead(const StreamRef& ref, void* buffer, std::uint32_t n, bool decipher);
std::int32_t StreamWrite(const StreamRef& ref, const void* buffer, std::uint32_t n, bool encipher);

// Copies n bytes through one buffer; answers the bytes copied (fewer when
// the source ended) or the first negative code.
std::int32_t StreamCopy(const StreamRef& source, const StreamRef& target, std::uint32_t n,
                        bool decipher, bool encipher);
// Reads and drops n bytes; n <= 0 does nothing.
std::int32_t StreamSkip(const StreamRef& ref, std::int32_t n);
