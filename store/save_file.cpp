/*
 * Writes message text to host files and reads host files into text blocks, converting between code
 * page 437 and the host's character set on the way. Saving uses a handle such as SaveOpenTarget
 * returns; SaveText neither opens nor closes it. Failures come back as negative 16-bit codes.
 */
#include "store/save_file.h"

#include <cstring>

#include "store/codes.h"
#include "store/notify.h"
#include "ui/files/files.h"

namespace {

constexpr std::uint16_t kOpenWriteAppend = 0x11;

std::int16_t WriteAll(std::int16_t handle, const char* data, std::size_t n) {
  const std::int32_t put = FileWrite(handle, data, static_cast<std::uint32_t>(n));
  // File results are 32-bit, so a code below -32768 would change its value when narrowed and is
  // replaced by a general one. A short write counts as a full disk.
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
    // With width 5, "hello world" reaches count 6 at the 'w', and the space at 5 becomes the line
    // break. Scanning resumes right after that break, so characters already passed are counted
    // again for the new line.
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

std::int16_t SaveText(std::int16_t handle, const char* text, bool wrap, const plat::HostCharset& charset,
                      std::size_t* replaced) {
  // Wrapped first: the width counts characters, not the host's bytes.
  const plat::TextConversion converted = plat::Cp437ToHost(wrap ? WrapText(text) : std::string(text), charset);
  // Added to the caller's total, not stored over it, so one counter can run across several calls.
  if (replaced) *replaced += converted.replaced;
  const std::string& body = converted.text;
  std::int16_t rc = WriteAll(handle, "\r\n", 2);
  if (rc == 0) rc = WriteAll(handle, body.data(), body.size());
  if (rc == 0) rc = WriteAll(handle, "\r\n", 2);
  return rc;
}

std::int16_t SaveOpenTarget(const char* path, bool append) {
  if (!append) return FileCreate(path, 0);
  const std::int16_t h = FileOpen(path, kOpenWriteAppend);
  if (h < 0) return h;
  // Moves to the end of the file so that new text follows the old; if that fails the handle is
  // closed here, since the caller gets only the code.
  const std::int32_t at = FileSeek(h, 0, 2);
  if (at < 0) {
    FileClose(h);
    return static_cast<std::int16_t>(at < -32768 ? kFileErrOther : at);
  }
  return h;
}

std::int16_t ReadInsertFile(const char* path, MemHandle& out, const plat::HostCharset& charset,
                            InsertReport* report) {
  out = 0;
  const std::int16_t h = FileOpen(path, kOpenReadDenyWrite);
  if (h < 0) return h;
  const std::uint32_t size = FileSize(h);
  // Checked before any memory is taken; a file of exactly the limit is refused too.
  if (size >= kInsertFileLimit) {
    FileClose(h);
    StoreShowMessage(kMsgInsertTooLarge, path);
    return kMsgInsertTooLarge;
  }
  std::string raw(size, '\0');
  const std::int32_t got = size ? FileRead(h, raw.data(), size) : 0;
  FileClose(h);
  if (got < 0) return static_cast<std::int16_t>(got < -32768 ? kFileErrOther : got);
  raw.resize(static_cast<std::size_t>(got));
  plat::TextConversion text = plat::HostToCp437(raw, charset);
  // Text blocks end at their first NUL, so a zero byte from the file would hide everything after
  // it. Each becomes the substitute character and counts as replaced.
  for (char& c : text.text) {
    if (c != 0) continue;
    c = static_cast<char>(plat::kCp437Substitute);
    ++text.replaced;
  }
  MemHandle block = MemAlloc(static_cast<std::uint32_t>(text.text.size() + 1));
  if (!block) {
    StoreShowMessage(kErrNoMemory);
    return kErrNoMemory;
  }
  std::memcpy(MemLock(block), text.text.c_str(), text.text.size() + 1);
  MemUnlock(block);
  if (report) *report = InsertReport{text.replaced, text.invalid};
  out = block;
  return 0;
}
