// Shell state shared by start-up, login and the screens.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kUserNameMax = 23;
constexpr std::size_t kPasswordMax = 23;

extern std::string gStartDir;          // current drive and directory at start, upper case, ends in "\"
extern std::string gUserName;          // login in progress
extern std::string gUserPassword;
extern std::string gCurrentMailboxName;
extern bool gMainScreenActive;

// The installation's settings file: the host path of the ORVELSYS.INI read
// at start-up ("" when none was found) and, in order, the host directories
// looked in for it; shown by start-up failures and the About box.
extern std::string gSystemIniHost;
extern std::vector<std::string> gSystemIniLookedIn;
