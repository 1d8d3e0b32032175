#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/fs/dosfs.h"
#include "ui/files/files.h"
#include "ui/files/report.h"

namespace {

constexpr unsigned char kCr = 13, kCtrlZ = 26;

// Reads a line's bytes in chunks but leaves the file position just after
// the bytes the line consumed, exactly where byte-by-byte reading would.
// Handles that cannot seek (a device) are read one byte at a time.
class LineReader {
 public:
  explicit LineReader(int16_t handle) : handle_(handle) {
    std::int64_t pos = 0;
    chunk_ = plat::FileSeekHost(handle, 0, 1, pos) == plat::os2::kOk ? sizeof buf_ : 1;
  }
  ~LineReader() {
    if (pos_ < len_) {
      std::int64_t ignored = 0;
      plat::FileSeekHost(handle_, -static_cast<std::int64_t>(len_ - pos_), 1, ignored);
    }
  }
  // 1 with a byte, 0 at the end of the file, or a negative file error code.
  int Get(unsigned char& c) {
    if (pos_ == len_) {
      std::uint32_t done = 0;
      if (int rc = plat::FileReadHost(handle_, buf_, chunk_, done)) return OsErrorCode(rc);
      pos_ = 0;
      len_ = done;
      if (done == 0) return 0;
    }
    c = buf_[pos_++];
    return 1;
  }

 private:
  int16_t handle_;
  unsigned char buf_[512];
  std::uint32_t chunk_ = 1, pos_ = 0, len_ = 0;
};

}  // namespace

int16_t FileReadLineQuiet(int16_t handle, char* buffer, int size) {
  LineReader in(handle);
  int stored = 0;
  bool sawCharacter = false;
  bool endedByCr = false;
  for (;;) {
    unsigned char c = 0;
    int got = in.Get(c);
    if (got < 0) {
      if (size > 0) buffer[stored] = 0;
      return static_cast<int16_t>(got);
    }
    if (got == 0 || c == kCtrlZ) break;
    if (c == kCr) {
      endedByCr = true;
      unsigned char dropped;
      if (int after = in.Get(dropped); after < 0) {
        if (size > 0) buffer[stored] = 0;
        return static_cast<int16_t>(after);
      }
      break;
    }
    sawCharacter = true;
    if (stored < size - 1) buffer[stored++] = static_cast<char>(c);
  }
  if (size > 0) buffer[stored] = 0;
  if (!sawCharacter && !endedByCr) return kFileErrEof;
  return static_cast<int16_t>(stored);
}

int16_t FileReadLine(int16_t handle, char* buffer, int size) {
  return files_detail::ReportHandle(handle, [&] { return FileReadLineQuiet(handle, buffer, size); });
}

namespace {

int16_t Clamp16(int32_t n) { return static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n); }

template <class Write>
int16_t WriteLine(const char* text, Write write) {
  const uint32_t len = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
  int32_t w = len ? write(text, len) : 0;
  if (w < 0) return static_cast<int16_t>(w);
  if (static_cast<uint32_t>(w) < len) return Clamp16(w);
  return Clamp16(write("\r\n", 2));
}

}  // namespace

int16_t FileWriteLineQuiet(int16_t handle, const char* text) {
  return WriteLine(text, [handle](const char* p, uint32_t n) { return FileWriteQuiet(handle, p, n); });
}

// Text and line end are reported and repeated separately, so a repeat
// never writes the text twice.
int16_t FileWriteLine(int16_t handle, const char* text) {
  return WriteLine(text, [handle](const char* p, uint32_t n) { return FileWrite(handle, p, n); });
}
