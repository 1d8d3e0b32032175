// Word wrap, the written blocks of Save to file, and reading for Insert file.
#include "store/codes.h"
#include "store/save_file.h"
#include "tests/store/store_fixture.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

std::string Letters(int n, char c = 'a') { return std::string(static_cast<std::size_t>(n), c); }

TEST(WordWrap, LongLinesBreakAtTheirLastSpaceOrAfter76Characters) {
  const std::string words = "the quick brown fox jumps over the lazy dog and keeps running far away "
                            "from here";
  ASSERT_EQ(words.size(), 80u);
  const std::size_t cut = words.rfind(' ', 75);  // the last space among the first 76
  ASSERT_EQ(cut, 75u);
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {Letters(80), Letters(76) + "\r\n" + Letters(4)},
      {Letters(76), Letters(76)},
      {Letters(77), Letters(76) + "\r\n" + "a"},
      {Letters(76) + "\r\n" + Letters(76), Letters(76) + "\r\n" + Letters(76)},
      {words, words.substr(0, cut) + "\r\n" + words.substr(cut + 1)},
      {Letters(200), Letters(76) + "\r\n" + Letters(76) + "\r\n" + Letters(48)},
      // A blank line does not shift the count of the line after it.
      {"x\r\n\r\n" + Letters(76), "x\r\n\r\n" + Letters(76)},
      // A space at the start of a line is no place to break.
      {" " + Letters(80), " " + Letters(75) + "\r\n" + Letters(5)},
      // The break space is the last one before the 77th character.
      {Letters(10) + " " + Letters(10) + " " + Letters(60), Letters(10) + " " + Letters(10) + "\r\n" + Letters(60)},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(WrapText(c.in), c.out);
  }
}

class SaveFileTest : public StoreTest {};

TEST_F(SaveFileTest, BlocksAreWrittenWithLineEndsAroundAndAppendKeepsTheOldText) {
  std::int16_t h = SaveOpenTarget("T:\\OUT.TXT", false);
  ASSERT_GT(h, 0);
  EXPECT_EQ(SaveText(h, "first", false), 0);
  EXPECT_EQ(SaveText(h, Letters(80).c_str(), true), 0);
  FileClose(h);
  const std::string first = "\r\nfirst\r\n\r\n" + Letters(76) + "\r\n" + Letters(4) + "\r\n";
  Bytes want(first.begin(), first.end());
  EXPECT_EQ(ReadHostFile("OUT.TXT"), want);
  h = SaveOpenTarget("T:\\OUT.TXT", true);
  ASSERT_GT(h, 0);
  EXPECT_EQ(SaveText(h, "more", false), 0);
  FileClose(h);
  const std::string more = first + "\r\nmore\r\n";
  EXPECT_EQ(ReadHostFile("OUT.TXT"), Bytes(more.begin(), more.end()));
  h = SaveOpenTarget("T:\\OUT.TXT", false);
  ASSERT_GT(h, 0);
  FileClose(h);
  EXPECT_TRUE(ReadHostFile("OUT.TXT").empty());
}

TEST_F(SaveFileTest, InsertTakesFilesBelow32767Bytes) {
  WriteHostFile("SMALL.TXT", Bytes(32766, 'x'));
  WriteHostFile("BIG.TXT", Bytes(32767, 'x'));
  WriteHostFile("EMPTY.TXT", Bytes());
  MemHandle text = 0;
  ASSERT_EQ(ReadInsertFile("T:\\SMALL.TXT", text), 0);
  EXPECT_EQ(BlockString(text), Letters(32766, 'x'));
  MemFree(text);
  ASSERT_EQ(ReadInsertFile("T:\\EMPTY.TXT", text), 0);
  EXPECT_EQ(BlockString(text), "");
  MemFree(text);
  Shown().clear();
  // Too large for the editor, said so (not "out of memory").
  EXPECT_EQ(ReadInsertFile("T:\\BIG.TXT", text), kMsgInsertTooLarge);
  EXPECT_EQ(text, 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].code, kMsgInsertTooLarge);
  EXPECT_EQ(ReadInsertFile("T:\\NONE.TXT", text), kFileErrNotFound);
}

const plat::HostCharset kUtf8{plat::HostCharset::kUtf8, {}};

// Insert File in a UTF-8 locale: each case is the file's bytes, the text
// the editor gets and what the report counts.  Nothing is lost: a bad byte
// stays as its code page 437 character and a NUL shows as the substitute.
TEST_F(SaveFileTest, InsertConvertsFromTheLocaleAndCountsWhatItReplaced) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string file, text;
    std::size_t replaced, invalid;
  };
  const Case cases[] = {
      {"accents", "Caf\xC3\xA9 \xC3\xBC" "ber\r\n", "Caf\x82 \x81" "ber\r\n", 0, 0},
      {"euro and quotes", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D", "EUR \"x\"", 3, 0},
      {"CJK", "a\xE4\xB8\xAD" "b", "a\xFE" "b", 1, 0},
      {"invalid byte", "Caf\x82!", "Caf\x82!", 0, 1},
      {"overlong", "\xC0\xAF", "\xC0\xAF", 0, 2},
      {"NUL inside", "one\0two"s, "one\xFEtwo", 1, 0},
      {"BOM", "\xEF\xBB\xBFtext", "text", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile("IN.TXT", Bytes(c.file.begin(), c.file.end()));
    MemHandle text = 0;
    InsertReport report;
    ASSERT_EQ(ReadInsertFile("T:\\IN.TXT", text, kUtf8, &report), 0);
    EXPECT_EQ(BlockString(text), c.text);
    EXPECT_EQ(report.replaced, c.replaced);
    EXPECT_EQ(report.invalid, c.invalid);
    MemFree(text);
  }
}

TEST_F(SaveFileTest, InsertWithCodePage437KeepsTheBytesButNotTheCutAtANul) {
  const std::string file("Caf\x82\0\xE2\x82\xAC", 8);
  WriteHostFile("IN.TXT", Bytes(file.begin(), file.end()));
  MemHandle text = 0;
  InsertReport report;
  ASSERT_EQ(ReadInsertFile("T:\\IN.TXT", text, kKeepCp437, &report), 0);
  EXPECT_EQ(BlockString(text), "Caf\x82\xFE\xE2\x82\xAC");
  EXPECT_EQ(report.replaced, 1u);
  MemFree(text);
}

TEST_F(SaveFileTest, SaveWritesTheLocaleEncodingAfterWrappingByCharacters) {
  // 76 accented letters are one line of characters, 152 bytes of UTF-8.
  const std::string line(76, '\x82');
  std::int16_t h = SaveOpenTarget("T:\\OUT.TXT", false);
  ASSERT_GT(h, 0);
  EXPECT_EQ(SaveText(h, ("Caf\x82 \x8A\x96\r\n" + line).c_str(), true, kUtf8), 0);
  EXPECT_EQ(SaveText(h, "Caf\x82", false, kKeepCp437), 0);
  FileClose(h);
  std::string utf8Line;
  for (int i = 0; i < 76; ++i) utf8Line += "\xC3\xA9";
  const std::string want = "\r\nCaf\xC3\xA9 \xC3\xA8\xC3\xBB\r\n" + utf8Line + "\r\n\r\nCaf\x82\r\n";
  EXPECT_EQ(ReadHostFile("OUT.TXT"), Bytes(want.begin(), want.end()));
}

// A charset narrower than code page 437 says what it could not hold.
TEST_F(SaveFileTest, SaveCountsWhatANarrowCharsetCannotHold) {
  std::int16_t h = SaveOpenTarget("T:\\OUT.TXT", false);
  ASSERT_GT(h, 0);
  std::size_t replaced = 0;
  EXPECT_EQ(SaveText(h, "\x82\xC4\xC4", false, plat::CharsetNamed("ISO-8859-15"), &replaced), 0);
  FileClose(h);
  EXPECT_EQ(replaced, 2u);
  const std::string want = "\r\n\xE9??\r\n";
  EXPECT_EQ(ReadHostFile("OUT.TXT"), Bytes(want.begin(), want.end()));
}

}  // namespace
}  // namespace store_test
