// The client's command line: switches N, I and M, and a user name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
  // What the command line asks for before anything starts.
  enum Action { kRun, kHelp, kVersion, kUnknownSwitch };
  Action action = kRun;
  std::string unknownSwitch;      // the first --option that means nothing, as given
  std::uint32_t memorySize = 0;   // bytes; 0 = not given
  bool noMouse = false;
  std::string settingsPath;       // from /I, upper case, at most 71 characters
  std::string userName;           // last plain word, at most 23 characters, case kept
};

// Splits the argument text into words: blanks and tabs separate, a double
// quote toggles a quoted stretch and is dropped, 99 characters of a word count.
std::vector<std::string> SplitCommandWords(const std::string& text);
CommandLine ParseCommandLine(const std::string& text);
// The short usage of --help, and what --version prints.
std::string UsageText();
std::string VersionText();
// argv[1..] joined with blanks; words holding blanks or tabs are re-quoted
// so that the split gives them back.
std::string JoinArguments(int argc, char** argv);
