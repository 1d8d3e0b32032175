/*
 * Checks how a user name leads to a settings path. The name is turned into a directory name of at
 * most eight characters, and that directory is accepted only if the first line of its NAME.TXT is
 * the full name; otherwise variants with another last character are tried.
 */
#include "shell/startup/identity.h"

#include <gtest/gtest.h>

#include "tests/shell/shell_fixture.h"

namespace {

class Identity : public ShellFixture {};

TEST(UserDirCandidate, ReplacesIllegalCharacters) {
  EXPECT_EQ(UserDirCandidate("FRONT DESK"), "FRONT_DE");
  EXPECT_EQ(UserDirCandidate("A.B"), "A_B");
  EXPECT_EQ(UserDirCandidate("X-9_Z"), "X-9_Z");
  EXPECT_EQ(UserDirCandidate("\xC4LICE"), "_LICE");
}

// FRONT_DE holds a longer name and FRONT_D0 a lower-case one, so the search goes on to FRONT_DA,
// which comes before the equally good FRONT_DB.
TEST_F(Identity, SuffixSeriesFindsTheDirectoryWhoseNameTxtMatches) {
  Write("users/FRONT_DE/NAME.TXT", "FRONT DESKS\r\n");
  Write("users/FRONT_D0/NAME.TXT", "front desk\r\n");  // must be upper case
  Write("users/FRONT_DA/NAME.TXT", "FRONT DESK\r\n");
  Write("users/FRONT_DB/NAME.TXT", "FRONT DESK\r\n");
  EXPECT_EQ(FindUserSettings("T:\\USERS\\", "FRONT DESK"), "T:\\USERS\\FRONT_DA\\mail.ini");
}

TEST_F(Identity, FirstCandidateWinsAndNoMatchGivesNothing) {
  Write("users/ALICE/NAME.TXT", "ALICE");  // no line end needed
  EXPECT_EQ(FindUserSettings("T:\\USERS\\", "ALICE"), "T:\\USERS\\ALICE\\mail.ini");
  EXPECT_EQ(FindUserSettings("T:\\USERS\\", "BOB"), "");
  // None of the earlier candidates exists here, so a missing directory must not end the series
  // before Z.
  Write("users/FRONT_DZ/NAME.TXT", "FRONT DESK\r\n");
  EXPECT_EQ(FindUserSettings("T:\\USERS\\", "FRONT DESK"), "T:\\USERS\\FRONT_DZ\\mail.ini");
}

// Only the first line counts, however its end is written.
TEST_F(Identity, NameTxtLineEnds) {
  const struct {
    const char* bytes;
    bool matches;
  } cases[] = {
      {"ALICE\n", true},          {"ALICE\r\n", true},       {"ALICE\nBOB\n", true},
      {"ALICE\r\nBOB\r\n", true}, {"\nALICE\n", false},     {"ALICE \n", false},
      {"ALIC\nE\n", false},        {"", false},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so no earlier content can match.
    Write("users/ALICE/NAME.TXT", c.bytes);
    EXPECT_EQ(FindUserSettings("T:\\USERS\\", "ALICE") == "T:\\USERS\\ALICE\\mail.ini", c.matches)
        << testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
