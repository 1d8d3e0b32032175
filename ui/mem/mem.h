// Movable memory blocks: one fixed-size pool of blocks named by 16-bit
// handles.  Owners keep handles, never addresses, across operations.
//
// The pool is process-global and used from the main thread only.  Blocks
// are carved in 8-byte units (addresses are 8-byte aligned); the handle
// area holds 1,023 handles.  A handle that names no live block is refused
// like handle 0 (null lock, size 0, resize 0) and MemFree answers -590.
#pragma once
#include <cstddef>
#include <cstdint>

using MemHandle = std::uint16_t;

// Results every layer gives when the pool fails it: no room (-500 is also
// the message "Not enough memory for requested operation."), no lock.
constexpr int16_t kErrNoMemory = -500;
constexpr int16_t kErrLockFailed = -502;

// 0, -503, -590.  A pool that is already there is released first
// (unless the size is refused).
int16_t MemInit(std::uint32_t poolSize);
void MemDone();
// Changes with every MemInit: a handle kept from an earlier pool is stale.
std::uint32_t MemGeneration();
MemHandle MemAlloc(std::uint32_t size);        // 0 on failure
void* MemLock(MemHandle h);                    // null for handle 0
int16_t MemUnlock(MemHandle h);                // always 0
// Same handle, or 0 with the block left as it was.  The block may move;
// getting smaller never fails for lack of room (it shrinks in place).
MemHandle MemResize(MemHandle h, std::uint32_t size);
int16_t MemFree(MemHandle h);                  // 0 or -590
std::uint32_t MemSize(MemHandle h);            // usable size
std::uint32_t MemUsed();                       // pool size - free count
std::uint32_t MemPoolSize();                   // as given to MemInit
void MemMove(const void* src, void* dst, std::uint16_t count);

// Keyed text list kept in one block: 16-bit total length, then
// (16-bit key, NUL-terminated text) entries.
MemHandle TagListCreate();
MemHandle TagListAdd(MemHandle list, std::uint16_t key, const char* text);
// Copies the first matching entry's text to `out` ("" when none matches);
// a zero list leaves `out` alone.  The sized form never writes more than
// outSize bytes, NUL included, and cuts a longer text short.
void TagListFind(MemHandle list, std::uint16_t key, char* out);
void TagListFind(MemHandle list, std::uint16_t key, char* out, std::size_t outSize);
MemHandle TagListRemove(MemHandle list, std::uint16_t key);
void TagListDestroy(MemHandle list);

// Frees a handle when its owner unwinds.  The owner still stores the
// handle itself; this only guarantees the MemFree.
class MemGuard {
 public:
  explicit MemGuard(MemHandle h = 0) : h_(h) {}
  ~MemGuard() { MemFree(h_); }
  MemGuard(const MemGuard&) = delete;
  MemGuard& operator=(const MemGuard&) = delete;
  MemHandle get() const { return h_; }
  MemHandle release() { MemHandle h = h_; h_ = 0; return h; }
  void reset(MemHandle h = 0) { MemFree(h_); h_ = h; }
 private:
  MemHandle h_;
};
