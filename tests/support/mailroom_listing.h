// What a mailroom holds, as tests compare it: its own entries, with the
// sending directory opened up.  Files being written there are listed as
// "SENDING/N/NAME" (or "SENDING/NAME"); the directories themselves are no
// leftover, and nor are the spare counter kept there (an empty file of one
// name) and received messages' files kept to be written over (files of
// one name each): anything else is listed.
#pragma once
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>

#include "dispatcher/recycle.h"
#include "dispatcher/sending_dir.h"

namespace testing_mailroom {

inline std::set<std::string> EntriesOf(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

inline std::set<std::string> MailroomListing(const std::string& hostDir) {
  std::set<std::string> names = EntriesOf(hostDir);
  const std::string sending = quay::kSendingDirName;
  struct stat st {};
  if (names.count(sending) && ::stat((hostDir + "/" + sending).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    names.erase(sending);
    for (const std::string& n : EntriesOf(hostDir + "/" + sending)) {
      const std::string path = hostDir + "/" + sending + "/" + n;
      if (::lstat(path.c_str(), &st) != 0) continue;
      const bool spare = n == quay::kSpareCounterName && S_ISREG(st.st_mode) && st.st_size == 0 && st.st_nlink == 1;
      const bool recycled = quay::IsRecycledName(n) && S_ISREG(st.st_mode) && st.st_nlink == 1;
      const bool spread = S_ISDIR(st.st_mode) && n.size() == 1 && n[0] >= '0' && n[0] < '0' + quay::kSendingSpread;
      if (spread) {
        for (const std::string& f : EntriesOf(path)) names.insert(sending + "/" + n + "/" + f);
      } else if (!spare && !recycled) {
        names.insert(sending + "/" + n);
      }
    }
  }
  return names;
}

}  // namespace testing_mailroom
