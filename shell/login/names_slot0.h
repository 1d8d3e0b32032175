// The auto-login list as the login screens see it: names table 0, kept in
// the file YOURS names (default.nmy).
#pragma once
#include <cstdint>

constexpr int kAutoNameSize = 24;
constexpr int kAutoPasswordSize = 16;  // one word of at most 15 characters

struct AutoLoginEntry {
  char name[kAutoNameSize];
  char password[kAutoPasswordSize];  // empty: Auto Password off
};

struct AutoLoginOps {
  int (*count)();
  bool (*at)(int index, AutoLoginEntry* out);  // in list order
  bool (*find)(const char* name, AutoLoginEntry* out);
  int16_t (*put)(const AutoLoginEntry& entry);  // adds or replaces by name; 0 or -500
  int16_t (*remove)(const char* name);          // 0, or -10102 when absent
  bool (*modified)();
  bool (*hasFile)();
  void (*setFile)(const char* path);
  int16_t (*save)();  // writes the file owner-only; clears the modified flag; 0 or the file error (shown)
};

const AutoLoginOps& AutoLogin();
