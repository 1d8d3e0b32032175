/*
 * Collects the file path of each names table and passes them together to NamesLoadAll.
 */
#include "shell/names_screens.h"

#include <string>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "shell/settings.h"

void NamesLoadAtStartup() {
  std::string paths[kNamesTableCount];
  for (int t = 0; t < kNamesTableCount; ++t) paths[t] = NamesFilePath(t);
  NamesLoadAll(paths, gSettings.usePublic);
}
