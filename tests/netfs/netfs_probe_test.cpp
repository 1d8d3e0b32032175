// quayadm probe across two FUSE mounts of the volume: locks, renames and
// contents changed through one are seen through the other.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/netfs_hosts.h"

namespace {

std::string RunCommand(const std::string& cmd, int& code) {
  std::string out;
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = ::pclose(p);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

TEST(NetfsProbe, TwoMountsOfTheVolumeAreSafeForAMailroom) {
  const auto mounts = quaytest::NetfsMounts();
  ASSERT_GE(mounts.size(), 2u);
  int code = -1;
  const std::string out = RunCommand(std::string(QUAYADM_PATH) + " probe " + mounts[0] + " --peer " + mounts[1], code);
  EXPECT_EQ(code, 0) << out;
  for (const char* line : {"locks seen across mounts: yes\n", "renames seen across mounts: yes\n",
                           "contents seen across mounts under a lock: yes\n", "safe for a mailroom\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
  // GlusterFS's FUSE client refuses both; the dispatcher does without.
  EXPECT_NE(out.find("rename without replace: yes - refused by the file system"), std::string::npos) << out;
  EXPECT_NE(out.find("O_TMPFILE: no"), std::string::npos) << out;
}

}  // namespace
