#include "shell/login/names_slot0.h"

#include <cstdio>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "shell/core/settings.h"
#include "shell/core/text.h"

namespace {

void Fill(const NameEntry& e, AutoLoginEntry* out) {
  if (!out) return;
  std::snprintf(out->name, sizeof out->name, "%s", e.name.c_str());
  std::snprintf(out->password, sizeof out->password, "%s", e.second.c_str());
}

int Count() { return NamesCount(kTableAutoLogin); }

bool At(int index, AutoLoginEntry* out) {
  const NameEntry* e = NamesEntryAt(kTableAutoLogin, index);
  if (!e) return false;
  Fill(*e, out);
  return true;
}

bool Find(const char* name, AutoLoginEntry* out) {
  const NameEntry* e = NamesFind(kTableAutoLogin, UpperCase(name ? name : ""));
  if (!e) return false;
  Fill(*e, out);
  return true;
}

int16_t Put(const AutoLoginEntry& entry) {
  NameEntry e{UpperCase(entry.name), UpperCase(entry.password)};
  if (e.name.size() > kAutoNameSize - 1) e.name.resize(kAutoNameSize - 1);
  if (e.second.size() > kAutoPasswordSize - 1) e.second.resize(kAutoPasswordSize - 1);
  int16_t r = NamesFind(kTableAutoLogin, e.name) ? NamesReplace(kTableAutoLogin, e.name, e)
                                                  : NamesAdd(kTableAutoLogin, e);
  return r < 0 ? kErrNoMemory : 0;
}

int16_t Remove(const char* name) { return NamesDelete(kTableAutoLogin, UpperCase(name ? name : "")); }

bool Modified() { return NamesModified(kTableAutoLogin); }
bool HasFile() { return !NamesFilePath(kNamesSlotYours).empty(); }
void SetFile(const char* path) { SetNamesFilePath(kNamesSlotYours, path); }
int16_t Save() { return NamesSave(kTableAutoLogin, NamesFilePath(kNamesSlotYours).c_str()); }

const AutoLoginOps kOps{Count, At, Find, Put, Remove, Modified, HasFile, SetFile, Save};

}  // namespace

const AutoLoginOps& AutoLogin() { return kOps; }
