/*
 * Builds test streams byte by byte and carries records between the store code and files on the T:
 * drive. A section is a six-byte header (tag, flags, 32-bit length with the low byte first)
 * followed by its data, and the builders and the parser share that layout. The write helper
 * returns the finished file as bytes, which a test can compare, split into sections or feed to the
 * read helper.
 */
#include "tests/store/message_helpers.h"

#include <sys/time.h>

#include <ctime>
#include <fstream>

#include "ui/files/files.h"

namespace store_test {

// The fields add up to the fixed 94: 30 + 24 + 24 for the texts, then four groups of 4. The
// subject may have at most 30 characters and the names 24, since the padding is an unsigned
// subtraction that would wrap.
Bytes HeaderSection(const std::string& subject, const std::string& to, const std::string& from,
                    std::uint16_t handling) {
  Bytes b;
  AppendSection(b, 'H', 0, 94);
  AppendText(b, subject);
  AppendZeros(b, 30 - subject.size());
  AppendText(b, to);
  AppendZeros(b, 24 - to.size());
  AppendText(b, from);
  AppendZeros(b, 24 - from.size());
  Append(b, {0x07, 0x0F, 0x1E, 0x0D});  // 13:30:15.07
  Append(b, {0x00, 0x01, 0x02, 0x65});  // 1 Feb 2001
  AppendZeros(b, 4);
  Append(b, {static_cast<std::uint8_t>(handling), static_cast<std::uint8_t>(handling >> 8), 0, 0});
  return b;
}

// The length counts the terminator, so "BOB" gives 4.
Bytes TextSection(char tag, const std::string& text) {
  Bytes b;
  AppendSection(b, tag, 0, static_cast<std::int32_t>(text.size() + 1));
  AppendText(b, text);
  b.push_back(0);
  return b;
}

Bytes EndSection() {
  Bytes b;
  AppendSection(b, 'E', 0, 0);
  return b;
}

// With `result` given, the caller judges the return code; without it, anything but 0 fails the
// test.
Bytes WriteToFile(MessageRecord& record, std::int16_t* result, const char* name) {
  std::string path = std::string("T:\\") + name;
  std::int16_t h = FileCreate(path.c_str(), 0);
  EXPECT_GE(h, 0);
  std::int16_t rc = WriteMessage(FileStream(h), record);
  if (result) *result = rc;
  else EXPECT_EQ(rc, 0);
  FileClose(h);
  h = FileOpen(path.c_str(), kOpenReadDenyNone);
  Bytes out(FileSize(h));
  if (!out.empty()) FileRead(h, out.data(), static_cast<std::uint32_t>(out.size()));
  FileClose(h);
  return out;
}

std::int16_t ReadFromBytes(const Bytes& bytes, MessageRecord& record) {
  std::int16_t h = FileCreate("T:\\IN.MSG", 0);
  EXPECT_GE(h, 0);
  if (!bytes.empty()) FileWrite(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  FileClose(h);
  h = FileOpen("T:\\IN.MSG", kOpenReadDenyWrite);
  std::int16_t rc = ReadMessage(FileStream(h), record);
  FileClose(h);
  return rc;
}

// `length` keeps the claimed value while `data` is cut to the bytes present. Fewer than six
// trailing bytes are dropped.
std::vector<Section> Sections(const Bytes& s) {
  std::vector<Section> out;
  std::size_t at = 0;
  while (at + 6 <= s.size()) {
    Section sec;
    sec.tag = static_cast<char>(s[at]);
    sec.flags = s[at + 1];
    sec.length = static_cast<std::int32_t>(s[at + 2] | s[at + 3] << 8 | s[at + 4] << 16 |
                                           static_cast<std::uint32_t>(s[at + 5]) << 24);
    at += 6;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(sec.length), s.size() - at);
    sec.data.assign(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + n));
    at += n;
    out.push_back(sec);
  }
  return out;
}

void SetFileTimes(const std::string& hostPath, long epochSeconds) {
  timeval times[2] = {{epochSeconds, 0}, {epochSeconds, 0}};
  ASSERT_EQ(utimes(hostPath.c_str(), times), 0);
}

void PackedLocal(long epochSeconds, std::uint32_t& time, std::uint32_t& date) {
  std::time_t t = epochSeconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  time = static_cast<std::uint32_t>(tm.tm_hour) << 24 | static_cast<std::uint32_t>(tm.tm_min) << 16 |
         static_cast<std::uint32_t>(tm.tm_sec) << 8;
  // tm_year counts from 1900 and tm_mon from 0, so 1 Feb 2001 packs to 0x65020100.
  date = static_cast<std::uint32_t>(tm.tm_year) << 24 | static_cast<std::uint32_t>(tm.tm_mon + 1) << 16 |
         static_cast<std::uint32_t>(tm.tm_mday) << 8;
}

}  // namespace store_test
