// Brings the shared volume up for the netfs tests (scripts/netfs.sh up 3,
// which leaves one already up as it is) and hands its mounts to the
// mailroom fixture; skips every test where this machine cannot mount one.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

class NetfsVolume : public ::testing::Environment {
 public:
  void SetUp() override {
    struct stat st {};
    if (::geteuid() != 0) GTEST_SKIP() << "needs root (a FUSE mount and mount namespaces per host)";
    if (::stat("/dev/fuse", &st) != 0 || !S_ISCHR(st.st_mode)) GTEST_SKIP() << "no /dev/fuse on this machine";
    ::setenv("ORVEL_NETFS_DIR", NETFS_DIR, 0);   // this build tree's volume, unless told another
    const std::string cmd = std::string(NETFS_SCRIPT) + " up 3";
    FILE* out = ::popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string mounts;
    char line[512];
    while (std::fgets(line, sizeof line, out)) {
      std::string m = line;
      while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
      if (!m.empty()) mounts += (mounts.empty() ? "" : ",") + m;
    }
    ASSERT_EQ(::pclose(out), 0) << cmd << " failed";
    ASSERT_FALSE(mounts.empty());
    ::setenv("ORVEL_NETFS_MOUNTS", mounts.c_str(), 1);
  }
};

const auto* const kVolume = ::testing::AddGlobalTestEnvironment(new NetfsVolume);

}  // namespace
