/*
 * Keeps a list of names and passwords in a fixed array and offers it through a table of function
 * pointers. Callers reach the operations through AutoLogin(), which returns whichever table was
 * installed last, at first the built-in one. The built-in functions share gEntries, gCount and
 * gModified, and only the first gCount entries are valid.
 */
#include "shell/names_slot0.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "shell/settings.h"

namespace {

// The dispatcher takes at most 10 names per client; a few more entries
// cost nothing.
constexpr int kBuiltInMax = 32;
constexpr int16_t kNameDoesNotExist = -10102;

AutoLoginEntry gEntries[kBuiltInMax];
int gCount = 0;
bool gModified = false;

// Cuts the text to size - 1 characters and terminates it; a null input gives an empty string.
void CopyUpper(char* out, const char* in, int size) {
  int n = 0;
  for (; in && in[n] && n < size - 1; ++n) out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(in[n])));
  out[n] = '\0';
}

// The key is upper-cased and cut just as Put does, so lookups ignore case.
int IndexOf(const char* name) {
  char key[kAutoNameSize];
  CopyUpper(key, name, kAutoNameSize);
  for (int i = 0; i < gCount; ++i)
    if (std::strcmp(gEntries[i].name, key) == 0) return i;
  return -1;
}

int Count() { return gCount; }

bool At(int index, AutoLoginEntry* out) {
  if (index < 0 || index >= gCount) return false;
  *out = gEntries[index];
  return true;
}

bool Find(const char* name, AutoLoginEntry* out) {
  const int i = IndexOf(name);
  if (i < 0) return false;
  if (out) *out = gEntries[i];
  return true;
}

// Kept sorted by name, as the names tables are.
int16_t Put(const AutoLoginEntry& entry) {
  AutoLoginEntry e{};
  CopyUpper(e.name, entry.name, kAutoNameSize);
  CopyUpper(e.password, entry.password, kAutoPasswordSize);
  const int at = IndexOf(e.name);
  if (at >= 0) {
    gEntries[at] = e;
  } else {
    // Only a new name needs room; replacing an entry works on a full list.
    if (gCount >= kBuiltInMax) return -500;
    int pos = gCount;
    // Larger names move up one slot: adding B to A, C shifts C to index 2 and puts B at 1.
    while (pos > 0 && std::strcmp(gEntries[pos - 1].name, e.name) > 0) {
      gEntries[pos] = gEntries[pos - 1];
      --pos;
    }
    gEntries[pos] = e;
    ++gCount;
  }
  gModified = true;
  return 0;
}

int16_t Remove(const char* name) {
  const int at = IndexOf(name);
  if (at < 0) return kNameDoesNotExist;
  for (int i = at; i + 1 < gCount; ++i) gEntries[i] = gEntries[i + 1];
  --gCount;
  gModified = true;
  return 0;
}

bool Modified() { return gModified; }
bool HasFile() { return !NamesFilePath(kNamesSlotYours).empty(); }
void SetFile(const char* path) { SetNamesFilePath(kNamesSlotYours, path); }
int16_t Save() {
  gModified = false;
  return 0;
}

const AutoLoginOps kBuiltIn{Count, At, Find, Put, Remove, Modified, HasFile, SetFile, Save};
AutoLoginOps gOps = kBuiltIn;

}  // namespace

const AutoLoginOps& AutoLogin() { return gOps; }
void AutoLoginInstall(const AutoLoginOps& ops) { gOps = ops; }

void AutoLoginResetBuiltIn() {
  gCount = 0;
  gModified = false;
  gOps = kBuiltIn;
}
