/*
 * Finds which step of a host path denies access and words it for a message. FindAccessRefusal
 * tests one directory after another from the root, then the file, and hands the first that fails
 * with EACCES to Refusal, which looks up its group and mode. Any other failure, such as a missing
 * name, yields an empty result.
 */
#include "platform/fs/access_cause.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace plat {
namespace {

bool InGroup(gid_t gid) {
  // The effective group is tested on its own because getgroups need not list it.
  if (getegid() == gid) return true;
  const int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = getgroups(n, groups.data());
  // If the second getgroups fails, got is -1 and the loop does not run.
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

AccessRefusal Refusal(const std::string& path) {
  AccessRefusal r;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return r;
  r.refused = true;
  r.path = path;
  const struct group* g = getgrgid(st.st_gid);
  r.group = g ? g->gr_name : std::to_string(st.st_gid);
  // Keeps the set-ID and sticky bits along with the permissions, so a mode such as 2770 shows
  // whole.
  r.mode = st.st_mode & 07777;
  r.inGroup = InGroup(st.st_gid);
  return r;
}

}  // namespace

AccessRefusal FindAccessRefusal(const std::string& hostPath, const std::string& file) {
  if (hostPath.empty() || hostPath[0] != '/') return {};
  std::string so_far = "/";
  std::size_t i = 1;
  while (true) {
    // so_far is a directory that exists: it must let us through.
    if (access(so_far.c_str(), X_OK) != 0) return errno == EACCES ? Refusal(so_far) : AccessRefusal{};
    while (i < hostPath.size() && hostPath[i] == '/') ++i;
    if (i >= hostPath.size()) break;
    const std::size_t slash = hostPath.find('/', i);
    const std::string part = hostPath.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
    i = slash == std::string::npos ? hostPath.size() : slash;
    // For "/srv/orvel", so_far goes from "/" to "/srv/" to "/srv/orvel/", each tested for search
    // permission before anything below it is looked up.
    so_far += part;
    struct stat st {};
    if (stat(so_far.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    so_far += '/';
  }
  // The directory itself must be readable to find names in it regardless
  // of case.
  if (access(so_far.c_str(), R_OK) != 0 && errno == EACCES) return Refusal(so_far);
  if (file.empty()) return {};
  const std::string path = so_far + file;
  if (access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) return Refusal(path);
  return {};
}

std::string AccessRefusalText(const AccessRefusal& r) {
  if (!r.refused) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", r.mode);
  return r.path + " belongs to the group " + r.group + " (mode " + mode + ")" +
         (r.inGroup ? "" : "; you are not in it");
}

}  // namespace plat
