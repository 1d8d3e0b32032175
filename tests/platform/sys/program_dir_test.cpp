// The program's own directory in the DOS form, through the drive mapping.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <string>

#include "platform/fs/dosfs.h"
#include "platform/sys/env.h"

namespace {

// Resolves symbolic links, so the tests compare against the physical path of the directory.
std::string RealBinaryDir() {
  char resolved[PATH_MAX];
  EXPECT_NE(realpath(ORVEL_TEST_BINARY_DIR, resolved), nullptr);
  return resolved;
}

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class ProgramDirTest : public testing::Test {
 protected:
  // The reload has to follow the change of the variable, or the mapping of this test would stay in
  // force for the next.
  void TearDown() override {
    unsetenv("ORVEL_DRIVES");
    plat::DrivesReload();
  }
  void MapDrives(const std::string& drives) {
    setenv("ORVEL_DRIVES", drives.c_str(), 1);
    plat::DrivesReload();
  }
};

TEST_F(ProgramDirTest, DefaultDriveIsTheRoot) {
  unsetenv("ORVEL_DRIVES");
  plat::DrivesReload();
  // With the root mapped to C:, a directory /a/b becomes C:\a\b\, closing backslash included.
  EXPECT_EQ(plat::ProgramDirDos(), "C:" + Backslashed(RealBinaryDir()) + "\\");
}

TEST_F(ProgramDirTest, LongestMappedPrefixWins) {
  const std::string dir = RealBinaryDir();
  // For /a/b/bin the parent is /a/b and the last part bin. Both C=/ and P=/a/b then fit, and the
  // longer one gives P:\bin\.
  const std::string parent = dir.substr(0, dir.rfind('/'));
  const std::string last = dir.substr(dir.rfind('/') + 1);
  MapDrives("C=/,P=" + parent);
  EXPECT_EQ(plat::ProgramDirDos(), "P:\\" + last + "\\");
  MapDrives("Q=" + dir);
  EXPECT_EQ(plat::ProgramDirDos(), "Q:\\") << "the drive's root keeps its one backslash";
}

TEST_F(ProgramDirTest, ProgramOutsideEveryDriveHasNoDirectory) {
  // Replaces the default mapping, so no C: drive is left to catch the path.
  MapDrives("M=/orvel-no-such-mailroom");
  EXPECT_EQ(plat::ProgramDirDos(), "");
}

}  // namespace
