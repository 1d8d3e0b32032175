// Shell state shared by start-up, login and the screens.
#pragma once
#include <cstdint>
#include <string>

constexpr std::size_t kUserNameMax = 23;
constexpr std::size_t kPasswordMax = 23;

extern std::string gStartDir;          // current drive and directory at start, upper case, ends in "\"
extern std::string gUserName;          // login in progress
extern std::string gUserPassword;
extern std::string gCurrentMailboxName;
extern bool gMainScreenActive;
