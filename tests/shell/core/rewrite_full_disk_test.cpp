// The MAIL.INI rewrite on a disk that fills part-way: the user keeps the
// settings file they had, byte for byte, and the failure is reported.
// This executable puts its own write() in front of the C library's, so a
// chosen write to the temporary file answers ENOSPC as a full disk does.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "shell/core/settings.h"
#include "tests/shell/shell_fixture.h"
#include "ui/files/files.h"

namespace {

// Writes to a descriptor whose file name ends in `gFailSuffix` are counted;
// from the `gFailFrom`-th on they fail.
const char* gFailSuffix = nullptr;
int gFailFrom = INT_MAX;
int gCounted = 0;

bool NamesTarget(int fd) {
  if (!gFailSuffix) return false;
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = 0;
  const size_t len = std::strlen(gFailSuffix);
  return static_cast<size_t>(n) >= len && std::strcmp(target + n - len, gFailSuffix) == 0;
}

std::vector<int16_t>& Reported() {
  static std::vector<int16_t> codes;
  return codes;
}

// Gives up at once, as the user answering "no" to a retry would.
int16_t GiveUp(int16_t code, int16_t) {
  Reported().push_back(code);
  return code;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  if (NamesTarget(fd) && ++gCounted >= gFailFrom) {
    errno = ENOSPC;
    return -1;
  }
  return syscall(SYS_write, fd, buf, count);
}

int16_t RecordMessage(int16_t code, const char* extra) {
  ShownMessages().push_back({code, extra ? extra : "", ""});
  return code;
}

namespace {

class RewriteFullDisk : public ShellFixture, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    gFailSuffix = nullptr;
    gFailFrom = INT_MAX;
    ErrHookReset();
    ShellFixture::TearDown();
  }
};

TEST_P(RewriteFullDisk, KeepsTheOldFileAndReportsTheError) {
  const std::string before = "COLOR=1\r\n; keep me\r\nREPEAT=3\r\nWARN_DELETE=N\r\n";
  gSettingsPath = Write("u/MAIL.INI", before);
  Reported().clear();
  ErrHookReset();
  ASSERT_EQ(ErrHookPush(GiveUp), 0);
  gCounted = 0;
  gFailFrom = GetParam();
  gFailSuffix = "/u/MAIL.INz";
  const int16_t r = RewriteMailIni(kKindColor, "2");
  gFailSuffix = nullptr;
  // The seam really reached the temporary file's writes.
  ASSERT_GE(gCounted, GetParam());
  EXPECT_LT(r, 0);
  EXPECT_EQ(Read("u/MAIL.INI"), before);
  EXPECT_FALSE(HostExists("u/MAIL.INz"));
  ASSERT_FALSE(Reported().empty());
  EXPECT_EQ(Reported().front(), -1210);  // "disk full", through the error hook
}

// Each line goes out as its text and then its line end: fail the first
// text, the first line end, one in the middle, the last text, the last end.
INSTANTIATE_TEST_SUITE_P(WritePositions, RewriteFullDisk, ::testing::Values(1, 2, 4, 7, 8));

}  // namespace
