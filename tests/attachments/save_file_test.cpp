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

}  // namespace
}  // namespace store_test
