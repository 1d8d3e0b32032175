// A disk that refuses to flush: the save fails, reports the file error and
// leaves the old names file exactly as it was.  fsync is replaced for this
// test program only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/names_fixture.h"
#include "tests/support/switched_fsync.h"

namespace {

using testfs::gFsyncErrno;

class NamesSaveFailure : public namestest::NamesFixture {
 protected:
  void TearDown() override {
    gFsyncErrno = 0;
    NamesFixture::TearDown();
  }
};

TEST_F(NamesSaveFailure, FullDiskKeepsTheOldFileAndReports) {
  const std::string old = "[THEIR]\r\nOLD;H:OLD\r\n";
  const std::string path = Write("book.nmt", old);
  ASSERT_EQ(NamesLoad(kTableTheirs, path.c_str()), 0);
  ASSERT_EQ(NamesAdd(kTableTheirs, {"NEW", ""}), 0);
  gFsyncErrno = ENOSPC;
  EXPECT_EQ(NamesSave(kTableTheirs, path.c_str()), kFileErrDiskFull);
  EXPECT_EQ(namestest::HookCodes(), (std::vector<int16_t>{kFileErrDiskFull}));
  EXPECT_EQ(Read("book.nmt"), old);
  EXPECT_TRUE(NamesModified(kTableTheirs));
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(root_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "the temporary file is left behind";
  // Once the disk takes it, the same save goes through.
  gFsyncErrno = 0;
  EXPECT_EQ(NamesSave(kTableTheirs, path.c_str()), 0);
  EXPECT_EQ(Read("book.nmt"), "[THEIR]\r\nNEW\r\nOLD;H:OLD\r\n");
}

TEST_F(NamesSaveFailure, AutoLoginListToo) {
  const std::string path = Write("default.nmy", "[YOUR]\r\nALICE\r\n");
  ASSERT_EQ(NamesLoad(kTableAutoLogin, path.c_str()), 0);
  ASSERT_EQ(NamesAdd(kTableAutoLogin, {"BOB", "PW"}), 0);
  gFsyncErrno = EIO;
  EXPECT_LT(NamesSave(kTableAutoLogin, path.c_str()), 0);
  EXPECT_EQ(Read("default.nmy"), "[YOUR]\r\nALICE\r\n");
}

}  // namespace
