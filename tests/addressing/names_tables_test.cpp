/*
 * Exercises the name tables in memory: adding, replacing and deleting entries and list members,
 * checking lists for cycles, validating typed names and printing. Changes go straight to tables
 * picked by number, and the results are read back through lookups, the modified flag or
 * NamesFileText. The cycle and print tests load their tables with NamesReadText for each case,
 * which replaces what the case before left there. Printing goes into a MemoryPrintSink, which
 * keeps the lines and counts the parts opened and ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressing/names_print.h"
#include "tests/support/names_fixture.h"

namespace {

using namestest::Names;
using namestest::NamesFixture;
class NamesTable : public NamesFixture {};

TEST_F(NamesTable, AddDeleteReplaceKeepOrderAndCodes) {
  EXPECT_EQ(NamesAdd(kTableTheirs, {"MID", "H:MID"}), 0);
  EXPECT_EQ(NamesAdd(kTableTheirs, {"ZED", ""}), 0);
  EXPECT_EQ(NamesAdd(kTableTheirs, {"AMY", ""}), 0);
  // A name already present is refused even when the route differs; changing a route goes through
  // NamesReplace.
  EXPECT_EQ(NamesAdd(kTableTheirs, {"AMY", "X"}), kMsgNameExists);
  EXPECT_TRUE(NamesModified(kTableTheirs));
  EXPECT_EQ(Names(kTableTheirs), (std::vector<std::string>{"AMY", "MID", "ZED"}));

  // Clears the flag set by the adds, so the check after the three refused calls shows that a
  // refusal does not mark the table as changed.
  NamesSetModified(kTableTheirs, false);
  EXPECT_EQ(NamesDelete(kTableTheirs, "NOBODY"), kMsgNameAbsent);
  EXPECT_EQ(NamesReplace(kTableTheirs, "NOBODY", {"X", ""}), kMsgNameAbsent);
  EXPECT_EQ(NamesReplace(kTableTheirs, "AMY", {"ZED", ""}), kMsgNameExists);
  EXPECT_FALSE(NamesModified(kTableTheirs));

  // A renamed entry moves to its sorted place: AMY stood first, NED lands between MID and ZED.
  EXPECT_EQ(NamesReplace(kTableTheirs, "AMY", {"NED", "R:NED"}), 0);
  EXPECT_EQ(Names(kTableTheirs), (std::vector<std::string>{"MID", "NED", "ZED"}));
  NameEntry e;
  EXPECT_EQ(NamesLookup(kTableTheirs, "NED", &e), 0);
  EXPECT_EQ(e.second, "R:NED");
  // Replacing an entry under its own name is not a duplicate; here it just clears the route.
  EXPECT_EQ(NamesReplace(kTableTheirs, "NED", {"NED", ""}), 0);
  EXPECT_EQ(NamesFind(kTableTheirs, "NED")->second, "");
  EXPECT_EQ(NamesLookup(kTableTheirs, "AMY", &e), kMsgNameAbsent);
  EXPECT_TRUE(NamesModified(kTableTheirs));
  EXPECT_EQ(NamesDelete(kTableTheirs, "MID"), 0);
  EXPECT_EQ(Names(kTableTheirs), (std::vector<std::string>{"NED", "ZED"}));
}

TEST_F(NamesTable, MembersOfAList) {
  ASSERT_EQ(NamesAdd(kTableGroup, {"*L", ""}), 0);
  EXPECT_EQ(NamesAddMember(kTableGroup, "*NONE", {"A", ""}), kMsgNameAbsent);
  EXPECT_EQ(NamesAddMember(kTableGroup, "*L", {"B", ""}), 0);
  EXPECT_EQ(NamesAddMember(kTableGroup, "*L", {"A", "H:A"}), 0);
  EXPECT_EQ(NamesAddMember(kTableGroup, "*L", {"A", ""}), kMsgNameExists);
  EXPECT_TRUE(NamesIsMember(kTableGroup, "*L", "A"));
  NameEntry m;
  EXPECT_EQ(NamesGetMember(kTableGroup, "*L", "A", &m), 0);
  EXPECT_EQ(m.second, "H:A");
  EXPECT_EQ(NamesReplaceMember(kTableGroup, "*L", "A", {"C", ""}), 0);
  // B is still a member, so C cannot take its name. A is gone since the rename above, which is why
  // deleting it next reports it absent.
  EXPECT_EQ(NamesReplaceMember(kTableGroup, "*L", "C", {"B", ""}), kMsgNameExists);
  EXPECT_EQ(NamesDeleteMember(kTableGroup, "*L", "A"), kMsgNameAbsent);
  EXPECT_EQ(NamesDeleteMember(kTableGroup, "*L", "B"), 0);
  EXPECT_EQ(NamesFileText(kTableGroup), "[MAILLIST]\r\n>*L\r\nC\r\n");
  // Renaming a list keeps its members.
  EXPECT_EQ(NamesReplace(kTableGroup, "*L", {"*K", ""}), 0);
  EXPECT_EQ(NamesFileText(kTableGroup), "[MAILLIST]\r\n>*K\r\nC\r\n");
}

// Both texts leave out the section line, which the loop puts in front. The two results are what
// NamesCheckLists returns for each table: 1 when its lists pass, 0 when one reaches itself or an
// undefined list.
struct CycleCase {
  const char* what;
  const char* personal;
  const char* pub;
  int personalOk, publicOk;
};

// Builds n + 1 lists, each but the last holding the next one and U. For n = 1 that is *L0 with *L1
// and U, then *L1 with END.
std::string DeepChain(int n) {
  std::string s = "[MAILLIST]\r\n";
  for (int i = 0; i < n; ++i) s += ">*L" + std::to_string(i) + "\r\n*L" + std::to_string(i + 1) + "\r\nU\r\n";
  return s + ">*L" + std::to_string(n) + "\r\nEND\r\n";
}

TEST_F(NamesTable, CycleCheck) {
  // Must outlive the cases, which keep a pointer into it. The offset of 12 skips "[MAILLIST]" and
  // its CR LF, 10 + 2 characters, since the loop adds that line again.
  const std::string deep = DeepChain(2000);
  const CycleCase cases[] = {
      {"empty", "", "", 1, 1},
      {"A and B contain each other", ">*A\r\n*B\r\n>*B\r\n*A\r\n", "", 0, 1},
      {"a list contains itself", ">*A\r\nX\r\n*A\r\n", "", 0, 1},
      {"undefined list", ">*A\r\n*UNDEFINED\r\n", "", 0, 1},
      // *Z is walked first (lists go from the last down): *D is reached
      // twice within that one walk.
      {"two lists sharing a third", ">*Z\r\n*B\r\n*C\r\n>*B\r\n*D\r\n>*C\r\n*D\r\n>*D\r\nX\r\n", "", 1, 1},
      {"personal reaches public", ">*A\r\n*P\r\n", ">*P\r\nX\r\n", 1, 1},
      {"cycle through both tables", ">*A\r\n*P\r\n", ">*P\r\n*A\r\n", 0, 0},
      {"public reaches an undefined list", "", ">*P\r\n*Q\r\n", 1, 0},
      {"deep chain", deep.c_str() + 12, "", 1, 1},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(NamesReadText(kTableGroup, std::string("[MAILLIST]\r\n") + c.personal).code, 0);
    // Both tables are loaded before either check, because a walk may cross from one into the
    // other: personal *A finds *P among the public lists.
    ASSERT_EQ(NamesReadText(kTableAuxGroup, std::string("[MAILLIST]\r\n") + c.pub).code, 0);
    EXPECT_EQ(NamesCheckLists(kTableGroup), c.personalOk);
    EXPECT_EQ(NamesCheckLists(kTableAuxGroup), c.publicOk);
  }
}

TEST(NamesValidate, Table) {
  struct Case {
    const char* text;
    int kind;
    int16_t code;
    const char* name;
  };
  // The limit is 23 characters, and the kinds treat longer input differently. A list name is cut:
  // the star and the letters A to V make 23, so W to Z are lost. An address book name of 23
  // letters passes and one of 24 is refused. List names get their star when it was not typed.
  const Case cases[] = {
      {"alice", kTableTheirs, 0, "ALICE"},
      {"  ann lee ", kTableTheirs, 0, "ANN LEE"},
      {"", kTableTheirs, kNamesErrEmpty, ""},
      {"   ", kTableGroup, kNamesErrEmpty, ""},
      {"a:b", kTableTheirs, kMsgIllegalName, ""},
      {"*team", kTableTheirs, kMsgIllegalName, ""},
      {"team", kTableGroup, 0, "*TEAM"},
      {"*team", kTableGroup, 0, "*TEAM"},
      {"*", kTableGroup, kMsgIllegalName, ""},
      {"a/b", kTableGroup, kMsgIllegalName, ""},
      {"abcdefghijklmnopqrstuvwxyz", kTableAuxGroup, 0, "*ABCDEFGHIJKLMNOPQRSTUV"},
      {"abcdefghijklmnopqrstuvw", kTableTheirs, 0, "ABCDEFGHIJKLMNOPQRSTUVW"},
      {"abcdefghijklmnopqrstuvwx", kTableTheirs, kMsgIllegalName, ""},
  };
  for (const Case& c : cases) {
    std::string out = "";
    EXPECT_EQ(NamesValidateName(c.text, c.kind, &out), c.code) << c.text;
    if (c.code == 0) {
      EXPECT_EQ(out, c.name) << c.text;
    }
  }
}

TEST_F(NamesTable, PrintedLines) {
  struct Case {
    int table;
    const char* file;
    std::vector<std::string> lines;
  };
  // A password shows up just as ON or OFF, never as text. BOB has no route but his line keeps the
  // padding after the name, and a list without members still prints its name and a blank line.
  const Case cases[] = {
      {kTableTheirs, "[THEIR]\r\n", {"Personal Address Book Contents", "", "Address book is empty"}},
      {kTableAuxTheirs, "[THEIR]\r\nBOB\r\nann;hub:ann\r\n",
       {"Public Address Book Contents", "", "     Name                      Route",
        "     ANN                      hub:ann", "     BOB                      "}},
      {kTableAutoLogin, "[YOUR]\r\nALICE;SECRET\r\nBOB\r\n",
       {"Auto Login List", "", "     ALICE (Auto Password ON)", "     BOB (Auto Password OFF)"}},
      {kTableAutoLogin, "[YOUR]\r\n", {"Auto Login List", "", "Auto Login list is empty"}},
      {kTableGroup, "[MAILLIST]\r\n", {"Personal Mailing Lists", "", "Mailing List is empty"}},
      {kTableAuxGroup, "[MAILLIST]\r\n>*A\r\nX;H:X\r\n>*B\r\n",
       {"Public Mailing Lists", "", "Group   User                      Route", "*A",
        "        X                        H:X", "", "*B", ""}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(NamesReadText(c.table, c.file).code, 0);
    MemoryPrintSink sink;
    EXPECT_EQ(PrintNamesList(c.table, sink), 0);
    EXPECT_EQ(sink.lines, c.lines) << c.table;
    EXPECT_EQ(sink.partsOpened, 1);
    EXPECT_EQ(sink.partsEnded, 1);
  }
}

// A printer that fails part-way still gets its part ended.
TEST_F(NamesTable, PrintStopsAtTheFirstFailure) {
  struct Failing : MemoryPrintSink {
    int16_t WriteLine(const char* text) override {
      // The title is stored and the second line fails. A failed line is not stored, so the size
      // stays at 1 and further writes would fail as well.
      return lines.size() == 1 ? static_cast<int16_t>(-1110) : MemoryPrintSink::WriteLine(text);
    }
  } sink;
  // The sink's own code comes back unchanged.
  EXPECT_EQ(PrintNamesList(kTableTheirs, sink), -1110);
  EXPECT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.partsEnded, 1);
}

}  // namespace
