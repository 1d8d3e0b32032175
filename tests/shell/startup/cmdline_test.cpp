/*
 * Feeds command lines to the parser and checks the switches, action, settings path and user name
 * it returns. Text is split into words first, with quotes keeping blanks, and each word is then
 * read as a switch or a name. The last test joins an argument array into such a text and parses it
 * back.
 */
#include "shell/startup/cmdline.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
  const char* text;
  bool noMouse;
  unsigned memorySize;
};

// Memory is given in KiB and returned in bytes, so /M64 gives 64 * 1024 = 65536. /n counts only as
// a whole word, which is why /NOMOUSE leaves the mouse on.
TEST(CommandLine, SwitchTable) {
  const SwitchCase cases[] = {
      {"/n", true, 0},          {"-N", true, 0},           {"/N", true, 0},
      {"/NOMOUSE", false, 0},   {"/M64", false, 65536},    {"/m64", false, 65536},
      {"/M10", false, 10240},   {"/M", false, 0},          {"/MX", false, 0},
      {"/M2000", false, 2048000}, {"-M200 /n", true, 204800}, {"/X /Q", false, 0},
      // A 16-bit number: 65,537 KiB reads as 1 KiB.
      {"/M65537", false, 1024},
  };
  for (const SwitchCase& c : cases) {
    const CommandLine cl = ParseCommandLine(c.text);
    EXPECT_EQ(cl.noMouse, c.noMouse) << c.text;
    EXPECT_EQ(cl.memorySize, c.memorySize) << c.text;
    EXPECT_EQ(cl.userName, "") << c.text;
  }
}

// Unknown / and - switches are ignored; only an unknown --option stops
// the start (help still wins over it).
TEST(CommandLine, OnlyUnknownLongOptionsAreRefused) {
  const struct {
    const char* text;
    CommandLine::Action action;
  } cases[] = {
      {"/NOMOUSE", CommandLine::kRun},         {"/X /Q", CommandLine::kRun},
      {"-X alice", CommandLine::kRun},         {"-NOMOUSE", CommandLine::kRun},
      {"-", CommandLine::kRun},                {"/-frob", CommandLine::kUnknownSwitch},
      {"--frobnicate", CommandLine::kUnknownSwitch}, {"/X --nomouse", CommandLine::kUnknownSwitch},
      {"--frob --help", CommandLine::kHelp},   {"--version /X", CommandLine::kVersion},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.text).action, c.action) << c.text;
  // Of several unknown long options the first is the one reported.
  EXPECT_EQ(ParseCommandLine("/X --nomouse --other").unknownSwitch, "--nomouse");
}

TEST(CommandLine, SettingsPathIsUpperCasedAndCut) {
  EXPECT_EQ(ParseCommandLine("/ic:\\home\\alice\\mail.ini").settingsPath, "C:\\HOME\\ALICE\\MAIL.INI");
  const std::string longPath(90, 'a');
  // The path is cut to 71 characters, here from 90.
  EXPECT_EQ(ParseCommandLine("-I" + longPath).settingsPath, std::string(71, 'A'));
}

// The last name wins, quotes may open and close inside a word, and a name is cut to 23 characters.
TEST(CommandLine, UserNames) {
  EXPECT_EQ(ParseCommandLine("\"Front Desk\"").userName, "Front Desk");
  EXPECT_EQ(ParseCommandLine("alice bob").userName, "bob");
  EXPECT_EQ(ParseCommandLine("al\"ice b\"ob").userName, "alice bob");
  EXPECT_EQ(ParseCommandLine("/n\tcarol ").userName, "carol");
  EXPECT_EQ(ParseCommandLine(std::string(30, 'z')).userName, std::string(23, 'z'));
}

// Characters past the 99th are dropped up to the next blank; they do not start a word of their
// own.
TEST(CommandLine, WordsKeepNinetyNineCharacters) {
  const auto words = SplitCommandWords(std::string(120, 'x') + " y");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].size(), 99u);
  EXPECT_EQ(words[1], "y");
  EXPECT_EQ(SplitCommandWords("\"\"").size(), 1u);  // an empty quoted word still counts
  EXPECT_TRUE(SplitCommandWords("  \t ").empty());
}

// The argument with a blank must be quoted when joined, or it would split and leave "Desk" as the
// name.
TEST(CommandLine, JoinedArgumentsSplitBack) {
  char a0[] = "orvelvio", a1[] = "/n", a2[] = "Front Desk";
  char* argv[] = {a0, a1, a2};
  const CommandLine cl = ParseCommandLine(JoinArguments(3, argv));
  EXPECT_TRUE(cl.noMouse);
  EXPECT_EQ(cl.userName, "Front Desk");
}

}  // namespace
