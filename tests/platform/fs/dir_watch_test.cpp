// Watching a directory for changes: what counts as one, and which file
// systems are watched at all.
#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/fs/dir_watch.h"
#include "tests/support/temp_tree.h"

namespace {

using namespace plat;

TEST(DirWatch, LocalFileSystemsAreWatchedNetworkOnesAreNot) {
  // Pairs statfs type numbers with the expected answer. Type 0 must come out as not watched.
  const struct {
    long type;
    bool watched;
  } cases[] = {{0xEF53, true},       {0x01021994, true},   {0x58465342, true},  {0x9123683E, true},
               {0x6969, false},      {0xFF534D42, false},  {0xFE534D42, false}, {0x517B, false},
               {0x65735546, false},  {0x564C, false},      {0, false}};
  for (const auto& c : cases) EXPECT_EQ(FsReportsChanges(c.type), c.watched) << std::hex << c.type;
}

TEST(DirWatch, NamesMadeRenamedInOrWrittenAreChangesReadsAreNot) {
  fstest::TempTree tree;
  tree.Dir("room");
  tree.File("room/OLD.CNT", "1");
  const std::string dir = tree.root() + "/room";
  struct statfs fs {};
  ASSERT_EQ(statfs(dir.c_str(), &fs), 0);
  const int fd = DirWatchOpen(dir);
  // The temporary tree may lie on a file system that is not watched. Then the open must return -1,
  // and there is nothing more to test.
  if (!FsReportsChanges(static_cast<long>(fs.f_type))) {
    EXPECT_EQ(fd, -1);
    return;
  }
  ASSERT_GE(fd, 0);
  // OLD.CNT was made before the watch was opened, so it must not be reported.
  EXPECT_FALSE(DirWatchDrain(fd));
  const struct {
    const char* what;
    void (*act)(const std::string& dir);
    bool change;
  } steps[] = {
      {"a new name", [](const std::string& d) { std::ofstream(d + "/NEW.000") << "x"; }, true},
      {"a write", [](const std::string& d) { std::ofstream(d + "/OLD.CNT", std::ios::app) << "2"; }, true},
      {"a rename into it", [](const std::string& d) {
         // The file is made in the parent directory, so the rename is the only thing that touches
         // the watched one.
         std::ofstream(d + "/../OUTSIDE") << "y";
         std::rename((d + "/../OUTSIDE").c_str(), (d + "/MOVED.001").c_str());
       }, true},
      {"a read", [](const std::string& d) { std::string s; std::ifstream(d + "/OLD.CNT") >> s; }, false},
      {"an open for writing that writes nothing", [](const std::string& d) {
         // Closing a file that was opened for writing must not count as a change unless something
         // was written.
         std::ofstream(d + "/OLD.CNT", std::ios::app).flush();
       }, false},
  };
  for (const auto& step : steps) {
    step.act(dir);
    EXPECT_EQ(DirWatchDrain(fd), step.change) << step.what;
    // The first drain must take every event of the step, for one action can raise several; any
    // left over would be charged to the next step.
    EXPECT_FALSE(DirWatchDrain(fd)) << step.what << ", drained";
  }
  DirWatchClose(fd);
  EXPECT_EQ(DirWatchOpen(tree.root() + "/missing"), -1);
  // A failed open's -1 may be passed on to the drain, which then reports no change.
  EXPECT_FALSE(DirWatchDrain(-1));
}

}  // namespace
