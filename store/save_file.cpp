#include "store/save_file.h"

#include <cstring>

#include "store/codes.h"
#include "store/notify.h"
#include "ui/files/files.h"

namespace {

constexpr std::uint16_t kOpenWriteAppend = 0x11;

std::int16_t WriteAll(std::int16_t handle, const char* data, std::size_t n) {
  const std::int32_t put = FileWrite(handle, data, static_cast<std::uint32_t>(n));
  if (put < 0) return static_cast<std::int16_t>(put < -32768 ? kFileErrOther : put);
  return static_cast<std::size_t>(put) < n ? kFileErrDiskFull : 0;
}

}  // namespace

std::string WrapText(const std::string& text, int width) {
  std::string t = text;
  std::size_t i = 0;
  int count = 0;
  std::size_t space = std::string::npos;
  while (i < t.size()) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      i += 2;
      count = 0;
      space = std::string::npos;
      continue;
    }
    if (count > width) {
      if (space != std::string::npos) {
        t.replace(space, 1, "\r\n");
        i = space + 2;
      } else {
        t.insert(i, "\r\n");
        i += 2;
      }
      count = 0;
      space = std::string::npos;
      continue;
    }
    // A space opening a line would only leave an empty line behind.
    if (t[i] == ' ' && count > 0) space = i;
    ++count;
    ++i;
  }
  return t;
}

std::int16_t SaveText(std::int16_t handle, const char* text, bool wrap) {
  const std::string body = wrap ? WrapText(text) : std::string(text);
  std::int16_t rc = WriteAll(handle, "\r\n", 2);
  if (rc == 0) rc = WriteAll(handle, body.data(), body.size());
  if (rc == 0) rc = WriteAll(handle, "\r\n", 2);
  return rc;
}

std::int16_t SaveOpenTarget(const char* path, bool append) {
  if (!append) return FileCreate(path, 0);
  const std::int16_t h = FileOpen(path, kOpenWriteAppend);
  if (h < 0) return h;
  const std::int32_t at = FileSeek(h, 0, 2);
  if (at < 0) {
    FileClose(h);
    return static_cast<std::int16_t>(at < -32768 ? kFileErrOther : at);
  }
  return h;
}

std::int16_t ReadInsertFile(const char* path, MemHandle& out) {
  out = 0;
  const std::int16_t h = FileOpen(path, kOpenReadDenyWrite);
  if (h < 0) return h;
  const std::uint32_t size = FileSize(h);
  if (size >= kInsertFileLimit) {
    FileClose(h);
    StoreShowMessage(kMsgInsertTooLarge, path);
    return kMsgInsertTooLarge;
  }
  MemHandle block = MemAlloc(size + 1);
  if (!block) {
    FileClose(h);
    StoreShowMessage(kErrNoMemory);
    return kErrNoMemory;
  }
  char* p = static_cast<char*>(MemLock(block));
  const std::int32_t got = size ? FileRead(h, p, size) : 0;
  p[got > 0 ? got : 0] = 0;
  MemUnlock(block);
  FileClose(h);
  if (got < 0) {
    MemFree(block);
    return static_cast<std::int16_t>(got < -32768 ? kFileErrOther : got);
  }
  out = block;
  return 0;
}
