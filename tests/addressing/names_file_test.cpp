/*
 * Checks how names files are read into the name tables and written back, first from strings in
 * memory, then through files on disk. NamesReadText replaces a table's content and returns a code
 * and a line number, and NamesFileText turns the table into text again, so one string comparison
 * covers sorting, upper case and dropped duplicates. The load and save tests use paths made by the
 * fixture and look at the messages gathered in ShownMessages and the codes in HookCodes. Tables
 * are picked by number and keep their content between calls, so a test that expects a table to be
 * emptied has to fill it first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "addressing/names_file.h"
#include "tests/support/names_fixture.h"

namespace {

using namestest::Names;
using namestest::NamesFixture;
class NamesFile : public NamesFixture {};
using namestest::Shown;
using namestest::ShownMessages;

struct ReadCase {
  const char* what;
  int table;
  std::string bytes;
  int16_t code;
  int line;
  // Compared after a failed read too: entries before the bad line stay, the bad line and what
  // follows are not taken in.
  std::string written;  // NamesFileText after the read
};

// 244 characters, then a byte that would spoil the route if it were read.
std::string LongRoute() {
  // 120 pairs of two characters and the closing BB make 242; the "A;" put in front in kLong brings
  // the line to 244.
  std::string r;
  for (int i = 0; i < 120; ++i) r += "B,";
  return r + "BB";
}
// The question mark is character 245. It must be dropped along with the rest of its line, not
// taken as the start of a new one, so D is still read as the next entry.
const std::string kLong = "A;" + LongRoute() + "?\r\nD\r\n";

// Some results are easy to misread. An empty line ends the read without an error, but a line of
// spaces is an error. In the mailing list case "stray" is dropped because no list is open yet, and
// the second >*TEAM is a duplicate, so CAROL goes with it. Member routes come back in upper case,
// while address book routes keep their case. Bytes above 127 compare as negative values: 0xE9 is
// -23 and sorts before A, which is 65.
const ReadCase kReadCases[] = {
    {"address book: case, route as written, rest after the name ignored", kTableTheirs,
     "[THEIR]\r\nalice ; hub:alice\r\n  Bob  \r\ncarol, more text\r\nDan x;y\r\n", 0, 0,
     "[THEIR]\r\nALICE; hub:alice\r\nBOB\r\nCAROL\r\nDAN X;y\r\n"},
    {"[ROUTES] in place of the section line", kTableTheirs, "[routes]\r\nA;H:A\r\n", 0, 0,
     "[THEIR]\r\nA;H:A\r\n"},
    {"empty line ends the read", kTableTheirs, "[THEIR]\r\nA\r\n\r\nB\r\n", 0, 0, "[THEIR]\r\nA\r\n"},
    {"duplicates: the first one read stays", kTableTheirs, "[THEIR]\r\nA;FIRST:A\r\na;SECOND:A\r\n", 0, 0,
     "[THEIR]\r\nA;FIRST:A\r\n"},
    {"bare line feeds end lines", kTableTheirs, "[THEIR]\nB;H:B\nA\n", 0, 0, "[THEIR]\r\nA\r\nB;H:B\r\n"},
    {"Ctrl-Z at the end, last line without CR", kTableTheirs, "[THEIR]\r\nA\r\nB\x1a", 0, 0,
     "[THEIR]\r\nA\r\nB\r\n"},
    {"CR alone ends a line, LF after it dropped", kTableTheirs, "[THEIR]\rA\r\n\nB\r\n", 0, 0,
     "[THEIR]\r\nA\r\n"},
    {"only 244 characters of a line are read", kTableTheirs, "[THEIR]\r\n" + kLong, 0, 0,
     "[THEIR]\r\nA;" + LongRoute() + "\r\nD\r\n"},
    {"signed order: bytes above 127 first", kTableTheirs, "[THEIR]\r\nB\r\n\xe9T\r\nA\r\n", 0, 0,
     "[THEIR]\r\n\xe9T\r\nA\r\nB\r\n"},
    {"name of 23 characters", kTableTheirs, "[THEIR]\r\n" + std::string(23, 'N') + "\r\n", 0, 0,
     "[THEIR]\r\n" + std::string(23, 'N') + "\r\n"},
    {"name of 24 characters", kTableTheirs, "[THEIR]\r\n" + std::string(24, 'N') + "\r\n", kMsgNamesFileLine, 2,
     "[THEIR]\r\n"},
    {"list name in an address book", kTableTheirs, "[THEIR]\r\nA\r\n*B\r\nC\r\n", kMsgNamesFileLine, 3,
     "[THEIR]\r\nA\r\n"},
    {"spaces only", kTableTheirs, "[THEIR]\r\nA\r\n   \r\n", kMsgNamesFileLine, 3, "[THEIR]\r\nA\r\n"},
    {"route that does not parse", kTableTheirs, "[THEIR]\r\nA\r\nB;H:\r\n", kMsgNamesFileLine, 3,
     "[THEIR]\r\nA\r\n"},
    {"qualified name", kTableTheirs, "[THEIR]\r\nA\"q\"\r\n", kMsgNamesFileLine, 2, "[THEIR]\r\n"},
    {"wrong section line", kTableTheirs, "[MAILLIST]\r\nA\r\n", kNamesErrSection, 1, "[THEIR]\r\n"},
    {"empty file", kTableTheirs, "", kNamesErrSection, 0, "[THEIR]\r\n"},
    {"auto-login: password upper case, none", kTableAutoLogin, "[your]\r\nbob\r\nalice;secret\r\ncarl;\r\n", 0, 0,
     "[YOUR]\r\nALICE;SECRET\r\nBOB\r\nCARL\r\n"},
    {"auto-login: password of 16", kTableAutoLogin, "[YOUR]\r\nA;" + std::string(16, 'P') + "\r\n", kMsgNamesFileLine, 2,
     "[YOUR]\r\n"},
    {"mailing lists", kTableGroup,
     "[MAILLIST]\r\nstray\r\n>*team\r\nbob\r\nalice;hub:alice\r\n*sub\r\nbob;again:bob\r\n>*TEAM\r\ncarol\r\n"
     ">*sub\r\ndave\r\n",
     0, 0, "[MAILLIST]\r\n>*SUB\r\nDAVE\r\n>*TEAM\r\n*SUB\r\nALICE;HUB:ALICE\r\nBOB\r\n"},
    {"member whose name starts like a list line", kTableGroup, "[MAILLIST]\r\n>*A\r\n >B\r\n", 0, 0,
     "[MAILLIST]\r\n>*A\r\n >B\r\n"},
    {"list header without a name", kTableGroup, "[MAILLIST]\r\n>*A\r\nX\r\n> \r\n", kMsgNamesFileLine, 4,
     "[MAILLIST]\r\n>*A\r\nX\r\n"},
    {"public mailing lists: member route fails", kTableAuxGroup, "[MAILLIST]\r\n>*A\r\nX;(\r\n", kMsgNamesFileLine, 3,
     "[MAILLIST]\r\n>*A\r\n"},
    {"list file read as routes holds no lists", kTableGroup, "[ROUTES]\r\nA;H:A\r\n", 0, 0, "[MAILLIST]\r\n"},
};

TEST_F(NamesFile, ReadTableAndWriteItBack) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.what);
    // Puts a known entry into the address book before each case, so a read that leaves the old
    // content in place shows up as OLD in the written text.
    ASSERT_EQ(NamesReadText(kTableTheirs, "[THEIR]\r\nOLD\r\n").code, 0);
    const NamesReadResult r = NamesReadText(c.table, c.bytes);
    EXPECT_EQ(r.code, c.code);
    if (c.code) {
      EXPECT_EQ(r.line, c.line);
    }
    // Filling a table from a file does not count as a change, even when the read fails part-way.
    EXPECT_FALSE(NamesModified(c.table));
    EXPECT_EQ(NamesFileText(c.table), c.written);
  }
}

TEST_F(NamesFile, RouteStoredExactlyAsWritten) {
  ASSERT_EQ(NamesReadText(kTableTheirs, "[THEIR]\r\nsales ; hub2:sales\r\n").code, 0);
  const NameEntry* e = NamesFind(kTableTheirs, "SALES");
  ASSERT_NE(e, nullptr);
  // The blank before the semicolon is trimmed off the name, but the one after it belongs to the
  // route and is kept.
  EXPECT_EQ(e->second, " hub2:sales");
}

TEST_F(NamesFile, LoadShowsLineErrorsWithTheFileName) {
  const std::string path = Write("book.nmt", "[THEIR]\r\nA\r\nB;H:\r\nC\r\n");
  EXPECT_EQ(NamesLoad(kTableTheirs, path.c_str()), kMsgNamesFileLine);
  EXPECT_EQ(ShownMessages(), (std::vector<Shown>{{-10200, "", ""},
                                                 {-10106, path, "Error in file on line 3"}}));
  EXPECT_EQ(Names(kTableTheirs), (std::vector<std::string>{"A"}));
}

TEST_F(NamesFile, WrongSectionEmptiesTheTableWithItsMessage) {
  // The return code is the same for the five tables; the message number tells which kind of file
  // was wrong.
  const std::pair<int, int16_t> tables[] = {{kTableAutoLogin, -11011}, {kTableTheirs, -11012},
                                            {kTableGroup, -11013},     {kTableAuxTheirs, -11014},
                                            {kTableAuxGroup, -11015}};
  const std::string path = Write("wrong.nm", "[ELSE]\r\n");
  for (auto [t, code] : tables) {
    // Loads one entry of the kind the table holds, a list header or a plain name, so the count of
    // 0 below proves that the failed load emptied it.
    ASSERT_EQ(NamesReadText(t, std::string(NamesSectionLine(t)) + "\r\n" + (IsListTable(t) ? ">*L\r\n" : "OLD\r\n"))
                  .code,
              0);
    ShownMessages().clear();
    EXPECT_EQ(NamesLoad(t, path.c_str()), kNamesErrSection);
    EXPECT_EQ(ShownMessages(), (std::vector<Shown>{{code, path, ""}})) << t;
    EXPECT_EQ(NamesCount(t), 0) << t;
  }
}

// An absent file and an empty path both return 1 without a message and leave the entries alone,
// unlike a wrong section line, which empties the table.
TEST_F(NamesFile, MissingFileOrNoPathLeavesTheTable) {
  ASSERT_EQ(NamesReadText(kTableTheirs, "[THEIR]\r\nKEEP\r\n").code, 0);
  EXPECT_EQ(NamesLoad(kTableTheirs, Dos("absent.nmt").c_str()), 1);
  EXPECT_EQ(NamesLoad(kTableTheirs, ""), 1);
  EXPECT_EQ(Names(kTableTheirs), (std::vector<std::string>{"KEEP"}));
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(NamesFile, SaveWritesTheTableAndClearsModified) {
  const std::string path = Write("book.nmt", "[THEIR]\r\nOLD\r\n");
  ASSERT_EQ(NamesLoad(kTableTheirs, path.c_str()), 0);
  // Added out of order, ZED before AMY, so the saved text also shows the sorting. AMY has no route
  // and is written without a semicolon.
  ASSERT_EQ(NamesAdd(kTableTheirs, {"ZED", "H:ZED"}), 0);
  ASSERT_EQ(NamesDelete(kTableTheirs, "OLD"), 0);
  ASSERT_EQ(NamesAdd(kTableTheirs, {"AMY", ""}), 0);
  EXPECT_TRUE(NamesModified(kTableTheirs));
  ASSERT_EQ(NamesSave(kTableTheirs, path.c_str()), 0);
  EXPECT_FALSE(NamesModified(kTableTheirs));
  EXPECT_EQ(Read("book.nmt"), "[THEIR]\r\nAMY\r\nZED;H:ZED\r\n");
  // Nothing else is left in the directory.
  int files = 0;
  // A temporary file left by the save would raise the count to 2.
  for (auto& e : std::filesystem::directory_iterator(root_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(NamesFile, AutoLoginFileIsOwnerOnlyWhateverTheUmask) {
  // With mask 022 a file created in the ordinary way would be readable by others, so mode 0600 has
  // to come from the save itself.
  const mode_t old = umask(022);
  ASSERT_EQ(NamesAdd(kTableAutoLogin, {"ALICE", "PW"}), 0);
  // An old file readable by others is replaced by an owner-only one.
  Write("default.nmy", "[YOUR]\r\n");
  chmod(Host("default.nmy").c_str(), 0644);
  ASSERT_EQ(NamesSave(kTableAutoLogin, Dos("DEFAULT.NMY").c_str()), 0);
  struct stat st {};
  ASSERT_EQ(stat(Host("default.nmy").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Read("default.nmy"), "[YOUR]\r\nALICE;PW\r\n");
  // Other names files keep the mode they had.
  Write("book.nmt", "[THEIR]\r\n");
  // 0640 differs both from the 0600 of the auto-login file and from the 0644 this mask usually
  // gives, so finding it again shows that the mode was carried over.
  chmod(Host("book.nmt").c_str(), 0640);
  ASSERT_EQ(NamesSave(kTableTheirs, Dos("BOOK.NMT").c_str()), 0);
  ASSERT_EQ(stat(Host("book.nmt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The mask belongs to the whole process, so it is put back for the tests that follow.
  umask(old);
}

TEST_F(NamesFile, SaveIntoAMissingDirectoryReportsAndKeepsModified) {
  ASSERT_EQ(NamesAdd(kTableTheirs, {"A", ""}), 0);
  EXPECT_EQ(NamesSave(kTableTheirs, Dos("NODIR\\BOOK.NMT").c_str()), kFileErrNoPath);
  EXPECT_EQ(namestest::HookCodes(), (std::vector<int16_t>{kFileErrNoPath}));
  // The flag stays set after a failed save, so the change still counts as unsaved.
  EXPECT_TRUE(NamesModified(kTableTheirs));
}

TEST_F(NamesFile, CreateEmptyFileHoldsTheSectionLine) {
  ASSERT_EQ(NamesCreateEmptyFile(kTableGroup, Dos("NEW.NMG").c_str()), 0);
  EXPECT_EQ(Read("NEW.NMG"), "[MAILLIST]\r\n");
}

TEST_F(NamesFile, LoadAllChecksListsAndSkipsPublicWhenOff) {
  // One path per table, in table number order. The personal lists *A and *B contain each other on
  // purpose.
  std::string paths[kNamesTableCount] = {
      Write("a.nmy", "[YOUR]\r\nME\r\n"), Write("b.nmt", "[THEIR]\r\nX\r\n"),
      Write("c.nmg", "[MAILLIST]\r\n>*A\r\n*B\r\n>*B\r\n*A\r\n"), Write("d.nmt", "[THEIR]\r\nPUB\r\n"),
      Write("e.nmg", "[MAILLIST]\r\n>*P\r\nQ\r\n")};
  NamesLoadAll(paths, false);
  EXPECT_EQ(Names(kTableAutoLogin), (std::vector<std::string>{"ME"}));
  EXPECT_EQ(Names(kTableTheirs), (std::vector<std::string>{"X"}));
  // The file itself reads without error; the table is empty because the list check found the
  // cycle, which also gives the one message expected below.
  EXPECT_EQ(NamesCount(kTableGroup), 0);
  EXPECT_EQ(NamesCount(kTableAuxTheirs), 0);
  EXPECT_EQ(NamesCount(kTableAuxGroup), 0);
  EXPECT_EQ(ShownMessages(), (std::vector<Shown>{{kMsgListsCycle, "", ""}}));
  ShownMessages().clear();
  NamesLoadAll(paths, true);
  EXPECT_EQ(Names(kTableAuxTheirs), (std::vector<std::string>{"PUB"}));
  EXPECT_EQ(Names(kTableAuxGroup), (std::vector<std::string>{"*P"}));
}

}  // namespace
