// The names a user's folder under USERS_DIR may have, in the order they
// are tried: the first eight characters of the upper-case name (others
// than letters, digits, '-' and '_' made '_'), then its first seven
// followed by 0-9 and A-Z.  The client finds a user's settings with them,
// quayadm adduser picks the folder it makes.
#pragma once
#include <string>
#include <vector>

inline std::vector<std::string> UserDirCandidates(const std::string& upperName) {
  std::string first = upperName.substr(0, 8);
  for (char& c : first) {
    const bool keep = c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (!keep) c = '_';
  }
  std::vector<std::string> out = {first};
  const std::string stem = first.substr(0, 7);
  for (const char* s = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"; *s; ++s) out.push_back(stem + *s);
  return out;
}
