/*
 * Checks reading and writing text lines on files in the temporary tree. Reading is table driven,
 * with each case listing the result and text expected from successive calls on one handle, and
 * further tests cover the file position and what reaches the error hook. Writing is checked by
 * reading the file back, and short writes are provoked in a child process that runs under a file
 * size limit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/files/files_fixture.h"
#include "ui/files/files.h"

namespace {

using filestest::FileLayer;

// The size is what the call is told, not the real size of the buffer, so that small limits can be
// tried.
struct ReadLineCase {
  const char* what;
  std::string bytes;
  int size;
  std::vector<std::pair<int, std::string>> lines;  // result and text, call by call
};

TEST_F(FileLayer, ReadLineCases) {
  const ReadLineCase cases[] = {
      {"two lines", "abc\r\ndef\r\n", 80, {{3, "abc"}, {3, "def"}, {kFileErrEof, ""}}},
      {"short buffer keeps size-1 and consumes the line", "ABCDEFGHIJKLMNOPQRST\r\nNEXT\r\n", 10,
       {{9, "ABCDEFGHI"}, {4, "NEXT"}, {kFileErrEof, ""}}},
      {"a lone line feed is text", "a\nb\r\nc", 80, {{3, "a\nb"}, {1, "c"}, {kFileErrEof, ""}}},
      {"the byte after a carriage return is dropped whatever it is", "ab\rXcd\r\n", 80,
       {{2, "ab"}, {2, "cd"}, {kFileErrEof, ""}}},
      {"Ctrl-Z ends a line", std::string("ab\x1a" "cd\r\n"), 80, {{2, "ab"}, {2, "cd"}, {kFileErrEof, ""}}},
      {"Ctrl-Z first is the end", std::string("\x1a"), 80, {{kFileErrEof, ""}, {kFileErrEof, ""}}},
      {"empty lines are 0, not the end", "\r\n\r\nx", 80, {{0, ""}, {0, ""}, {1, "x"}, {kFileErrEof, ""}}},
      {"carriage return as the last byte", "ab\r", 80, {{2, "ab"}, {kFileErrEof, ""}}},
      {"last line without a line end", "end", 80, {{3, "end"}, {kFileErrEof, ""}}},
      {"size 1 stores nothing", "abc\r\n", 1, {{0, ""}, {kFileErrEof, ""}}},
      {"empty file", "", 80, {{kFileErrEof, ""}}},
      {"high bytes pass through", "\xb3\xc4\xff\r\n", 80, {{3, "\xb3\xc4\xff"}, {kFileErrEof, ""}}},
  };
  for (const ReadLineCase& c : cases) {
    tree.File("lines.txt", c.bytes);
    int16_t h = FileOpenQuiet("T:\\LINES.TXT", 0x20);
    ASSERT_GT(h, 0);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      char buf[128];
      // The fill makes a missing terminator visible, as the '#' signs would become part of the
      // compared text.
      std::memset(buf, '#', sizeof buf);
      int16_t r = FileReadLineQuiet(h, buf, c.size);
      // The result counts the characters stored, not those consumed. With size 10 a line of 20
      // letters gives 9, and the next call starts at NEXT and not at the letters that were cut.
      EXPECT_EQ(r, c.lines[i].first) << c.what << ", call " << i;
      EXPECT_EQ(std::string(buf), c.lines[i].second) << c.what << ", call " << i;
    }
    FileCloseQuiet(h);
  }
}

TEST_F(FileLayer, ReadLineLeavesThePositionRightAfterTheLine) {
  tree.File("pos.txt", "abc\r\ndef\r\nrest");
  int16_t h = FileOpenQuiet("T:\\POS.TXT", 0x20);
  char buf[16];
  ASSERT_EQ(FileReadLineQuiet(h, buf, 2), 1);  // "a" kept, "bc\r\n" consumed
  // Seeking by 0 from the current position (origin 1) returns that position. It must be 5, the
  // length of "abc\r\n", so that raw reads can follow line reads on the same handle.
  EXPECT_EQ(FileSeekQuiet(h, 0, 1), 5);
  char raw[4] = {};
  ASSERT_EQ(FileReadQuiet(h, raw, 3), 3);
  EXPECT_EQ(std::string(raw, 3), "def");
  // The raw read stopped before the line end, so what remains is an empty line with result 0,
  // which callers must not take for the end of the file.
  ASSERT_EQ(FileReadLineQuiet(h, buf, sizeof buf), 0);  // the rest of "def\r\n"
  ASSERT_EQ(FileReadLineQuiet(h, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "rest");
  FileCloseQuiet(h);
}

TEST_F(FileLayer, ReadLineAtTheEndReportsNothing) {
  Hook();
  tree.File("e.txt", "x\r\n");
  int16_t h = FileOpen("T:\\E.TXT", 0x20);
  char buf[8];
  EXPECT_EQ(FileReadLine(h, buf, sizeof buf), 1);
  EXPECT_EQ(FileReadLine(h, buf, sizeof buf), kFileErrEof);
  EXPECT_TRUE(calls().empty());
  FileClose(h);
  // Reaching the end is only returned, but a closed handle is a real error and does get reported.
  EXPECT_EQ(FileReadLine(h, buf, sizeof buf), kFileErrOther);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].handle, h);
}

TEST_F(FileLayer, WriteLineWritesTheTextAndCrLf) {
  int16_t h = FileCreateQuiet("T:\\OUT.TXT", 0);
  // The result is the count from writing the line end, not the text, so 2 means the whole line
  // went out whatever its length.
  EXPECT_EQ(FileWriteLineQuiet(h, "abc"), 2);
  EXPECT_EQ(FileWriteLineQuiet(h, ""), 2);
  EXPECT_EQ(FileWriteLine(h, "\xc4z"), 2);
  FileCloseQuiet(h);
  EXPECT_EQ(tree.Read("OUT.TXT"), "abc\r\n\r\n\xc4z\r\n");
}

// A file size limit makes the host stop a write part way, as a full disk does.
int WriteLineUnderLimit(const std::string& dosPath, const char* text, rlim_t limit) {
  // The limit would hold for the rest of the process and lowers the hard limit as well, so it is
  // set in a child and the test runner keeps its own.
  pid_t pid = fork();
  if (pid == 0) {
    // By default this signal kills a process that exceeds the limit; ignored, it lets the write
    // come back short or fail.
    signal(SIGXFSZ, SIG_IGN);
    int16_t h = FileCreateQuiet(dosPath.c_str(), 0);
    if (h <= 0) _exit(100);
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    int16_t r = FileWriteLineQuiet(h, text);
    FileCloseQuiet(h);
    // The exit status carries the count to the parent, with 100 for a failed create and 101 for a
    // negative result. _exit skips the exit handlers and destructors copied from the parent.
    _exit(r < 0 ? 101 : r);
  }
  int status = 0;
  // Waiting also ensures that the child has finished with the file before the caller reads it.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileLayer, WriteLineGivesTheShortCount) {
  EXPECT_EQ(WriteLineUnderLimit("T:\\SHORT1.TXT", "0123456789", 5), 5);
  EXPECT_EQ(tree.Read("SHORT1.TXT"), "01234");  // no line end after a short text
  // Four characters fit under the limit of 5, which leaves room for the carriage return but not
  // for the line feed, hence 1.
  EXPECT_EQ(WriteLineUnderLimit("T:\\SHORT2.TXT", "0123", 5), 1);
  EXPECT_EQ(tree.Read("SHORT2.TXT"), "0123\r");
}

}  // namespace
