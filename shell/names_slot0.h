// The auto-login list as the login screens see it: names-file slot 0.
// The operations sit behind a table of functions so the names-file code
// can take the slot over; until it does, a list kept in memory for the
// run serves (nothing is read from or written to the list file).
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
  int16_t (*save)();  // clears the modified flag
};

// The operations in use (the built-in ones until others are installed).
const AutoLoginOps& AutoLogin();
void AutoLoginInstall(const AutoLoginOps& ops);
// Back to the built-in list, emptied (tests).
void AutoLoginResetBuiltIn();
