/*
 * Explains why a mailroom cannot be reached: makes the path absolute, looks for a refusal on the
 * way to NAMES.DAT, and returns nothing when none is found.
 */
#include "tools/quayadm/mailroom_access.h"

#include <unistd.h>

#include <climits>

#include "platform/fs/access_cause.h"

namespace quayadm {

std::string MailroomAccessProblem(const std::string& dir) {
  std::string path = dir;
  if (path.empty()) return {};
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return {};
    path = std::string(cwd) + "/" + path;
  }
  const std::string why = plat::AccessRefusalText(plat::FindAccessRefusal(path, "NAMES.DAT"));
  return why.empty() ? why : "permission denied: " + why;
}

}  // namespace quayadm
