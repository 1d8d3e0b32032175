// The help compiler: its output read back by a reader of this test's own,
// and the sources it must refuse, with file and line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/helpc/help_compiler.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The width handed to each Compile call. The line lengths 48 and 49 in the refusal test, and the
// 48 in its expected message, must change with it.
constexpr int kWidth = 48;

// Little-endian. at() throws when the output is too short, so a truncated file fails the test
// instead of being read past its end.
uint16_t Get16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8)); }
uint32_t Get32(const Bytes& b, size_t at) {
  return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}

// A reader written from the layout alone: header, index, link table and
// the records of one topic.
struct Decoded {
  uint16_t format, indexCount;
  // The number of topics, then the offsets of both tables, counted from the start of the file.
  uint32_t topics, linkTable, index;
  // Topic number and file offset of its record. A topic with several numbers has an entry for
  // each.
  std::vector<std::pair<int16_t, uint32_t>> entries;
  // The offset of each topic's record; a link record names its target by position in this table.
  std::vector<uint32_t> links;
};
// Takes the header fields from byte 40 on and checks nothing before them. It judges nothing
// itself: the tests compare the values.
Decoded Decode(const Bytes& b) {
  Decoded d{};
  d.format = Get16(b, 40);
  d.indexCount = Get16(b, 42);
  d.topics = Get32(b, 44);
  d.linkTable = Get32(b, 48);
  d.index = Get32(b, 52);
  // An index entry is 6 bytes, a signed 16-bit number and a 32-bit offset. With the index at 56,
  // entry 2 starts at 68 and its offset at 70.
  for (uint32_t i = 0; i < d.indexCount; ++i)
    d.entries.push_back({static_cast<int16_t>(Get16(b, d.index + 6 * i)), Get32(b, d.index + 6 * i + 2)});
  for (uint32_t i = 0; i < d.topics; ++i) d.links.push_back(Get32(b, d.linkTable + 4 * i));
  return d;
}

// The text is kept raw, with its link records and CR LF line ends.
struct Record {
  std::string title;
  std::string text;
};
// A record is a title field of 24 bytes, a 16-bit text length and the text, so the text starts at
// byte 26. The title is read up to its first NUL.
Record RecordAt(const Bytes& b, uint32_t at) {
  Record r;
  r.title = std::string(reinterpret_cast<const char*>(&b.at(at)));
  const uint16_t length = Get16(b, at + 24);
  r.text.assign(b.begin() + at + 26, b.begin() + at + 26 + length);
  return r;
}

// The 8 bytes expected in front of a line for each link in it: 9 and 0, then three little-endian
// 16-bit values. Column and length describe the label as shown, without its markup; number is the
// target's position in the link table, not its topic number.
std::string LinkRecord(uint16_t column, uint16_t length, uint16_t number) {
  const char r[8] = {9, 0, static_cast<char>(column & 0xFF), static_cast<char>(column >> 8),
                     static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                     static_cast<char>(number & 0xFF), static_cast<char>(number >> 8)};
  // The size is given because the record contains zero bytes, at which a plain C string would end.
  return std::string(r, 8);
}

// The second topic has two numbers, 20 and -5, so two topics make three index entries. One link
// goes by name, the other by number and back to its own topic.
const char kTwoTopics[] =
    "# two topics, links in columns 0 and 30\n"
    "@topic first 10 : First\n"
    "[Alpha](second) text\n"
    "123456789012345678901234567890[Beta](10)\n"
    "\n"
    "@topic second 20 -5 : Second\n"
    "plain\n";

TEST(HelpCompiler, TwoTopicsDecodeByteForByte) {
  const helpc::Result r = helpc::Compile({{"two.help", kTwoTopics}}, kWidth);
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  const Bytes& b = r.bytes;

  // Both link records stand before their own lines. The text comes to 8 + 12 + 8 + 36 = 64 bytes.
  const std::string firstText = LinkRecord(0, 5, 1) + "Alpha text\r\n" + LinkRecord(30, 4, 0) +
                                "123456789012345678901234567890Beta\r\n";
  const std::string secondText = "plain\r\n";
  // Header 56, index 3 x 6, link table 2 x 4, then the two records.
  const uint32_t first = 56 + 18 + 8;
  // The first record starts at 82, so this is 82 + 26 + 64 = 172, and the whole file has 172 + 26
  // + 7 = 205 bytes.
  const uint32_t second = first + 26 + static_cast<uint32_t>(firstText.size());
  ASSERT_EQ(b.size(), second + 26 + secondText.size());

  const Decoded d = Decode(b);
  EXPECT_EQ(d.format, 1);
  EXPECT_EQ(d.indexCount, 3);
  EXPECT_EQ(d.topics, 2u);
  EXPECT_EQ(d.index, 56u);
  EXPECT_EQ(d.linkTable, 56u + 18);
  // Sorted by signed number, not in source order, and both numbers of the second topic lead to the
  // same record.
  const std::vector<std::pair<int16_t, uint32_t>> entries = {{-5, second}, {10, first}, {20, second}};
  EXPECT_EQ(d.entries, entries);
  // The link table keeps the order of the topics in the source, which is why the link to "second"
  // carries 1.
  EXPECT_EQ(d.links, (std::vector<uint32_t>{first, second}));

  const Record one = RecordAt(b, first);
  EXPECT_EQ(one.title, "First");
  EXPECT_EQ(one.text, firstText);  // the blank line at its end is dropped
  const Record two = RecordAt(b, second);
  EXPECT_EQ(two.title, "Second");
  EXPECT_EQ(two.text, secondText);
  // The title field is NUL-padded to 24 bytes.
  for (int i = 5; i < 24; ++i) EXPECT_EQ(b[first + i], 0) << i;
}

TEST(HelpCompiler, EscapesGlyphsAndNumberTargets) {
  const helpc::Result r = helpc::Compile(
      {{"a.help", "@topic -11027 : Delete\n\\[x\\] \\# \u2191\u2193 [go](-11027)\n"}}, kWidth);
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  const Decoded d = Decode(r.bytes);
  ASSERT_EQ(d.entries.size(), 1u);
  EXPECT_EQ(d.entries[0].first, -11027);
  const Record rec = RecordAt(r.bytes, d.entries[0].second);
  EXPECT_EQ(rec.title, "Delete");
  // Each arrow is three bytes in the UTF-8 source but one in the output, so the link stands in
  // column 9; counting source bytes would give 13. Its number is 0, the place of the only topic,
  // although the source says -11027.
  EXPECT_EQ(rec.text, LinkRecord(9, 2, 0) + "[x] # \x18\x19 go\r\n");
}

TEST(HelpCompiler, RefusesWithFileAndLine) {
  const std::string wide(49, 'w');
  const std::string full(48, 'f');
  std::string huge = "@topic big 5\n";
  // The expected message counts 70,000 bytes, not the 68,600 of the source, since each line end is
  // stored as CR LF.
  for (int i = 0; i < 1400; ++i) huge += full + "\n";  // 1,400 x 50 bytes > 65,535
  struct Case {
    std::string source;
    std::string expected;
  };
  // An error about a repeated name or number is reported at the second use and points back to the
  // first. The oversized topic is reported at its @topic line, not where the limit is passed.
  const Case cases[] = {
      {"@topic a 1\nsee [b](missing)\n", "f.help:2: link to a missing topic 'missing'"},
      {"@topic a 1\n@topic b 2 1\n", "f.help:2: topic number 1 already used at f.help:1"},
      {"@topic a 1\n" + wide + "\n", "f.help:2: line is 49 characters wide; the viewer shows 48"},
      {huge, "f.help:1: topic text is 70000 bytes; at most 65535 fit"},
      {"@topic a 1\n@topic a 2\n", "f.help:2: topic name 'a' already used at f.help:1"},
      {"@topic a 1 : a title of twenty-four chars\n", "f.help:1: title longer than 23 characters"},
      {"@topic a 1\n[open](a\n", "f.help:2: link target without ')'"},
      {"@topic a 1\ntab\there\n", "f.help:2: tab character (use spaces)"},
      {"@topic a 40000\n", "f.help:1: '40000' is not a topic number (-32768 to 32767)"},
      {"text first\n", "f.help:1: text before the first @topic in f.help"},
  };
  for (const Case& c : cases) {
    const helpc::Result r = helpc::Compile({{"f.help", c.source}}, kWidth);
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(r.errors.empty()) << c.expected;
    EXPECT_EQ(r.errors.front(), c.expected);
    // A refused source must not yield partial output either.
    EXPECT_TRUE(r.bytes.empty()) << c.expected;
  }
  // A line of exactly the width is fine.
  EXPECT_TRUE(helpc::Compile({{"f.help", "@topic a 1\n" + full + "\n"}}, kWidth).errors.empty());
}

// The first file links to a topic that only the second one defines, so targets can be resolved
// only once all sources are read.
TEST(HelpCompiler, TopicsInLaterFilesAreLinkedAcrossFiles) {
  const helpc::Result r = helpc::Compile(
      {{"one.help", "@topic a 1\n[to b](b)\n"}, {"two.help", "@topic b 2\n[to a](1)\n"}}, kWidth);
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(r.topics, 2);
  EXPECT_EQ(r.numbers, 2);
}

// Expects LF line ends only; a CR already there would be doubled.
std::string WithCrLf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file that can't be opened gives an empty result, not an error.
Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sources edited on a DOS machine end their lines with CR LF: the same
// help file, and a line of the full width still fits.
TEST(HelpCompiler, CrLfSourcesGiveTheSameBytesAsLf) {
  const std::string full(kWidth, 'f');
  // The last source has a line of exactly 48 characters; were the CR counted, it would be 49 wide
  // and refused.
  const std::vector<std::string> sources = {
      kTwoTopics,
      "@topic -11027 : Delete\n\\[x\\] \\# \u2191\u2193 [go](-11027)\n",
      "@topic a 1 : Title\n" + full + "\n\n[" + full.substr(0, 10) + "](a)\n",
  };
  for (const std::string& lf : sources) {
    const helpc::Result plain = helpc::Compile({{"f.help", lf}}, kWidth);
    ASSERT_TRUE(plain.errors.empty()) << plain.errors.front();
    const helpc::Result dos = helpc::Compile({{"f.help", WithCrLf(lf)}}, kWidth);
    ASSERT_TRUE(dos.errors.empty()) << dos.errors.front();
    EXPECT_EQ(dos.bytes, plain.bytes) << lf;
  }
}

TEST(HelpCompilerCommand, CrLfSourceFileGivesTheSameHelpFile) {
  // The process id keeps test runs at the same time out of each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvel-helpc-crlf-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // command reads it.
  std::ofstream(dir / "lf.help", std::ios::binary) << kTwoTopics;
  std::ofstream(dir / "crlf.help", std::ios::binary) << WithCrLf(kTwoTopics);
  for (const char* name : {"lf", "crlf"}) {
    const std::string command = std::string(ORVELHELPC_PATH) + " -o " + (dir / name).string() + ".hlp " +
                                (dir / name).string() + ".help 2>" + (dir / "err.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
  }
  const Bytes lf = ReadBytes(dir / "lf.hlp");
  // Without this, two missing outputs would both read as empty and pass as equal.
  EXPECT_FALSE(lf.empty());
  EXPECT_EQ(ReadBytes(dir / "crlf.hlp"), lf);
  std::filesystem::remove_all(dir);
}

// The build runs the command: a refused source fails it and leaves no file.
TEST(HelpCompilerCommand, RefusedSourceFailsAndWritesNothing) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvel-helpc-test";
  std::filesystem::create_directories(dir);
  const auto source = dir / "bad.help";
  const auto output = dir / "OUT.HLP";
  // An output left by an earlier run would make the check for no file fail.
  std::filesystem::remove(output);
  std::ofstream(source) << "@topic a 1\n[x](nowhere)\n";
  const std::string command = std::string(ORVELHELPC_PATH) + " -o " + output.string() + " " + source.string() +
                              " 2>" + (dir / "err.txt").string();
  const int status = std::system(command.c_str());
  // system returns a wait status, from which the exit code must be taken first.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(std::filesystem::exists(output));
  std::ifstream err(dir / "err.txt");
  std::string line;
  std::getline(err, line);
  EXPECT_EQ(line, source.string() + ":2: link to a missing topic 'nowhere'");

  // The same paths with a good source now succeed, which shows that the refusal came from the text
  // and not from the command line.
  std::ofstream(source, std::ios::trunc) << "@topic a 1\nfine\n";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(output));
  std::filesystem::remove_all(dir);
}

}  // namespace
