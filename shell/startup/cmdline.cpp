/*
 * Turns the program's arguments into a CommandLine. JoinArguments makes one text of argv,
 * SplitCommandWords cuts it into words again, and ParseCommandLine reads each word as a switch or
 * a user name. The functions only return values; acting on the resulting action is left to the
 * caller.
 */
#include "shell/startup/cmdline.h"
#include "shell/core/text.h"
#include "shell/core/version.h"

namespace {
constexpr std::size_t kWordKept = 99;
constexpr std::size_t kSettingsPathMax = 71;
constexpr std::size_t kUserNameMax = 23;

// An empty text is refused here; ParseCommandLine handles a bare /M before it asks.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

std::vector<std::string> SplitCommandWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : text) {
    // A quote counts as the start of a word, so "" yields an empty word, which ParseCommandLine
    // skips. Quotes inside a word do not split it: a"b c"d gives ab cd.
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    // Characters past the 99th are dropped, but the word runs on to its separator, so the rest
    // does not become a second word.
    if (word.size() < kWordKept) word += c;
  }
  // Also takes a word whose closing quote is missing.
  if (inWord) words.push_back(word);
  return words;
}

CommandLine ParseCommandLine(const std::string& text) {
  CommandLine cl;
  for (const std::string& word : SplitCommandWords(text)) {
    if (word.empty()) continue;
    if (word[0] == '/' || word[0] == '-') {
      // One leading character is removed, so --help arrives as "-HELP" and /h as "H". The upper
      // case applies to a settings path too.
      const std::string sw = UpperCase(word.substr(1));
      if (sw == "-HELP" || sw == "H" || sw == "?") {
        // Help wins over everything else on the line.
        cl.action = CommandLine::kHelp;
      } else if (sw == "-VERSION") {
        // Keeps help the winner in either order of the two options.
        if (cl.action != CommandLine::kHelp) cl.action = CommandLine::kVersion;
      } else if (sw == "N") {
        cl.noMouse = true;
      } else if (!sw.empty() && sw[0] == 'I') {
        cl.settingsPath = sw.substr(1, kSettingsPathMax);
      } else if (!sw.empty() && sw[0] == 'M') {
        const std::string digits = sw.substr(1);
        // A bare /M goes back to "not given", even after an earlier /M300; /Mabc changes nothing.
        if (digits.empty()) {
          cl.memorySize = 0;
        } else if (AllDigits(digits)) {
          // The number is a 16-bit value: larger ones wrap as they always did.
          std::uint32_t n = 0;
          // /M65736 leaves 200, so 204800 bytes. Masking at each digit keeps the sum within 32
          // bits however many digits follow.
          for (char c : digits) n = (n * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFF;
          cl.memorySize = n * 1024u;
        }
      } else if (cl.unknownSwitch.empty() && sw.size() > 1 && sw[0] == '-') {
        // Only a --long option that means nothing is refused; any other
        // switch is ignored, as it always was (/NOMOUSE does nothing).
        cl.unknownSwitch = word;
      }
      continue;
    }
    cl.userName = word.substr(0, kUserNameMax);
  }
  // Help and version win over an unknown option, wherever it stands on the line.
  if (cl.action == CommandLine::kRun && !cl.unknownSwitch.empty()) cl.action = CommandLine::kUnknownSwitch;
  return cl;
}

std::string UsageText() {
  return "Usage: orvelvio [/N] [/Ipath] [/Msize] [name]\n"
         "Orvel mail client for an 80x25 terminal.\n"
         "\n"
         "  /N          no mouse\n"
         "  /Ipath      read the settings from path (MAIL.INI) instead of searching\n"
         "  /Msize      memory pool of size KiB (default 200, at least 25)\n"
         "  name        log in as this user (default: ORVELUSER)\n"
         "  -h, --help, /?   show this help and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "Switches start with / or - in any case; other / and - switches are ignored,\n"
         "an unknown --option prints this on standard error and exits with status 2.\n"
         "Environment: ORVELSYS, ORVELDATA,\n"
         "ORVELUSER, ORVEL_DRIVES, NO_COLOR.  Leave with Esc, then Y or F10; F1 is help.\n"
         "See orvelvio(1).\n";
}

std::string VersionText() { return std::string("orvelvio ") + kOrvelVersionLine + "\n"; }

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i > 1) text += ' ';
    // The quotes go round the whole argument; the split drops them, so a quoted switch still
    // begins with its / or -.
    if (arg.find_first_of(" \t") != std::string::npos) {
      text += '"';
      text += arg;
      text += '"';
    } else {
      text += arg;
    }
  }
  return text;
}
