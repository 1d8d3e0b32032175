#include "platform/fs/shared_flush.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/dosfs.h"
#include "tests/support/switched_fsync.h"
#include "tests/support/temp_tree.h"

namespace {

using fstest::DriveMap;
using testfs::gFsyncErrno;
using fstest::TempTree;
using plat::detail::FlushRecordView;
using plat::detail::ReadFlushRecord;
using plat::detail::SharedDirFlush;

// Records kept in the test's own directory, not in /dev/shm.
class SharedFlush : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Dir("records");
    tree.Dir("room");
    ::setenv("ORVEL_FLUSH_RECORDS", tree.host("records").c_str(), 1);
    // Waiters here wait until the test lets go, however slow the machine.
    plat::SetLockPatience(std::chrono::seconds(20));
    room = ::open(tree.host("room").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(room, 0);
  }
  void TearDown() override {
    ::close(room);
    ::unsetenv("ORVEL_FLUSH_RECORDS");
    plat::SetLockPatience(std::chrono::seconds(2));
  }
  FlushRecordView Record(int dir = -1) {
    FlushRecordView view;
    std::string file;
    EXPECT_TRUE(ReadFlushRecord(dir < 0 ? room : dir, file, view));
    return view;
  }
  std::string RecordFile() {
    FlushRecordView view;
    std::string file;
    ReadFlushRecord(room, file, view);
    return file;
  }
  // Whether the process waits for a lock: it looks again after short
  // sleeps, and the flush itself never sleeps.
  static bool Waiting(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(in, where);
    return where.find("nanosleep") != std::string::npos;
  }
  // Until each of the processes has been seen waiting.
  static bool AwaitWaiting(const std::vector<pid_t>& pids) {
    std::vector<bool> seen(pids.size(), false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      bool all = true;
      for (std::size_t i = 0; i < pids.size(); ++i) all = (seen[i] = seen[i] || Waiting(pids[i])) && all;
      if (all) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  // Children that each flush the room once; their pids.
  std::vector<pid_t> Flushers(int count) {
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
      pid_t p = ::fork();
      if (p == 0) _exit(SharedDirFlush(room) == 0 ? 0 : 1);
      pids.push_back(p);
    }
    return pids;
  }
  static void AllEndWell(const std::vector<pid_t>& pids) {
    for (pid_t p : pids) {
      int status = 0;
      ASSERT_EQ(::waitpid(p, &status, 0), p);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  TempTree tree;
  int room = -1;
};

TEST_F(SharedFlush, TheDispatchersDirectoryFlushMakesARecordForItsGroup) {
  DriveMap drives("C=/,T=" + tree.root());
  plat::SetExactDirectory("T:\\ROOM");
  ASSERT_EQ(plat::DirFlushHost("T:\\ROOM"), plat::os2::kOk);
  plat::SetExactDirectory("");
  const std::string file = RecordFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.rfind(tree.host("records") + "/orvel-flush-", 0), 0u) << file;

  struct stat rec, dir;
  ASSERT_EQ(::stat(file.c_str(), &rec), 0);
  ASSERT_EQ(::stat(tree.host("room").c_str(), &dir), 0);
  EXPECT_EQ(rec.st_mode & 07777, 0660u);
  EXPECT_EQ(rec.st_gid, dir.st_gid);
  EXPECT_EQ(rec.st_size, 4096);
  // Magic, flushes begun, flushes done (one each), then the directory.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(bytes.substr(0, 8), "QNFLUSH1");
  EXPECT_EQ(bytes.substr(8, 16), std::string("\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0", 16));
  char real[PATH_MAX];
  ASSERT_NE(::realpath(tree.host("room").c_str(), real), nullptr);
  EXPECT_EQ(std::string(bytes.c_str() + 24), real);
  EXPECT_EQ(bytes.find_first_not_of('\0', 24 + std::strlen(real)), std::string::npos);
}

// Everyone waiting changed the directory before the first of them got to
// flush: that one flush answers for all.  The flushers are children of a
// process that used the record already, so each must open its own.
TEST_F(SharedFlush, WaitersWhoseChangesCameFirstShareOneFlush) {
  ASSERT_EQ(SharedDirFlush(room), 0);
  const FlushRecordView before = Record();
  const std::string file = RecordFile();
  const int lock = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const auto pids = Flushers(8);
  const bool allWaiting = AwaitWaiting(pids);
  ::flock(lock, LOCK_UN);
  ::close(lock);
  AllEndWell(pids);
  ASSERT_TRUE(allWaiting);
  const FlushRecordView after = Record();
  EXPECT_EQ(after.begun, before.begun + 1);
  EXPECT_EQ(after.done, after.begun);
}

// A flush begun after the waiter's change that did not end well answers
// for nobody: the waiter flushes for itself.
TEST_F(SharedFlush, AFlushThatFailedAnswersForNobody) {
  ASSERT_EQ(SharedDirFlush(room), 0);
  const std::string file = RecordFile();
  const int lock = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const auto pids = Flushers(1);
  const bool waiting = AwaitWaiting(pids);
  // As a flusher does when it begins, and it never ends well.
  void* at = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, lock, 0);
  ASSERT_NE(at, MAP_FAILED);
  auto* words = static_cast<std::uint64_t*>(at);
  const std::uint64_t failed = ++words[1];
  ::flock(lock, LOCK_UN);
  AllEndWell(pids);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(words[1], failed + 1);
  EXPECT_EQ(words[2], failed + 1);
  ::munmap(at, 4096);
  ::close(lock);
}

TEST_F(SharedFlush, AFlushThatEndsBadlyIsReportedAndAnswersForNobody) {
  ASSERT_EQ(SharedDirFlush(room), 0);
  const FlushRecordView before = Record();
  gFsyncErrno = EIO;
  const int rc = SharedDirFlush(room);
  gFsyncErrno = 0;
  EXPECT_EQ(rc, EIO);
  const FlushRecordView failed = Record();
  EXPECT_EQ(failed.begun, before.begun + 1);
  EXPECT_EQ(failed.done, before.done);
  ASSERT_EQ(SharedDirFlush(room), 0);
  EXPECT_EQ(Record().done, before.begun + 2);
}

// A mark is passed by a flush that began after it and ended well, and
// only judged against the record and boot it was taken in.
TEST_F(SharedFlush, AMarkIsPassedOnlyByAFlushBegunAfterIt) {
  using plat::detail::FlushMark;
  ASSERT_EQ(SharedDirFlush(room), 0);
  FlushMark mark;
  ASSERT_TRUE(plat::detail::TakeFlushMark(room, mark));
  EXPECT_EQ(mark.begun, Record().begun);
  EXPECT_FALSE(plat::detail::FlushedSince(room, mark));
  gFsyncErrno = EIO;
  EXPECT_EQ(SharedDirFlush(room), EIO);
  gFsyncErrno = 0;
  EXPECT_FALSE(plat::detail::FlushedSince(room, mark));
  ASSERT_EQ(SharedDirFlush(room), 0);
  EXPECT_TRUE(plat::detail::FlushedSince(room, mark));

  FlushMark otherBoot = mark, otherRecord = mark;
  otherBoot.boot[15] ^= 1;
  otherRecord.record_ino ^= 1;
  EXPECT_FALSE(plat::detail::FlushedSince(room, otherBoot));
  EXPECT_FALSE(plat::detail::FlushedSince(room, otherRecord));
}

// A group other than gid that this process may give a file to: any for
// root, else one of its own; false when it has no other.
bool OtherGroup(gid_t gid, gid_t& out) {
  if (::geteuid() == 0) {
    out = gid + 1;
    return true;
  }
  std::vector<gid_t> groups(static_cast<std::size_t>(NGROUPS_MAX) + 1);
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < n; ++i) {
    if (groups[i] != gid) {
      out = groups[i];
      return true;
    }
  }
  return false;
}

struct DistrustCase {
  const char* what;
  mode_t mode;
  std::size_t size;
  const char* magic;
  bool otherGroup;
};

// Writes a record as the case says for a directory of its own; a flush
// there must succeed and leave the record as it was.
void ExpectRecordLeftAlone(const TempTree& tree, const DistrustCase& c) {
  SCOPED_TRACE(c.what);
  tree.Dir(std::string("room-") + c.what);
  const int dir = ::open(tree.host(std::string("room-") + c.what).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  FlushRecordView unused;
  std::string file;
  ReadFlushRecord(dir, file, unused);
  std::string bytes(c.size, '\0');
  std::memcpy(bytes.data(), c.magic, 8);
  { std::ofstream(file, std::ios::binary) << bytes; }
  ::chmod(file.c_str(), c.mode);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  gid_t other = 0;
  if (c.otherGroup && (!OtherGroup(st.st_gid, other) || ::chown(file.c_str(), static_cast<uid_t>(-1), other) != 0)) {
    ADD_FAILURE() << "could not give the record to another group";
    ::close(dir);
    return;
  }
  EXPECT_EQ(SharedDirFlush(dir), 0);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
  ::close(dir);
}

// A record anyone could have written, or not one at all, is never used
// and never changed; the flush still happens.
TEST_F(SharedFlush, RecordsNotToBeTrustedAreLeftAlone) {
  const DistrustCase cases[] = {
      {"writable by others", 0666, 4096, "QNFLUSH1", false},
      {"short", 0660, 100, "QNFLUSH1", false},
      {"another kind of file", 0660, 4096, "QNFLUSHX", false},
  };
  for (const DistrustCase& c : cases) ExpectRecordLeftAlone(tree, c);
  // A name that leads elsewhere is not followed.
  FlushRecordView unused;
  std::string file;
  ReadFlushRecord(room, file, unused);
  tree.File("elsewhere", "untouched");
  ASSERT_EQ(::symlink(tree.host("elsewhere").c_str(), file.c_str()), 0);
  EXPECT_EQ(SharedDirFlush(room), 0);
  EXPECT_EQ(tree.Read("elsewhere"), "untouched");
}

TEST_F(SharedFlush, RecordOfAnotherGroupIsLeftAlone) {
  gid_t other = 0;
  if (!OtherGroup(::getegid(), other)) GTEST_SKIP() << "this test needs to give a file to another group";
  ExpectRecordLeftAlone(tree, {"of another group", 0660, 4096, "QNFLUSH1", true});
}

TEST_F(SharedFlush, WithoutAPlaceForRecordsEachFlushesAlone) {
  ::setenv("ORVEL_FLUSH_RECORDS", tree.host("missing").c_str(), 1);
  EXPECT_EQ(SharedDirFlush(room), 0);
  EXPECT_FALSE(tree.Exists("missing"));
}

// Making a record clears those of directories that are gone; others stay.
TEST_F(SharedFlush, RecordsOfDirectoriesThatAreGoneAreClearedAway) {
  tree.Dir("gone");
  tree.Dir("new");
  const int gone = ::open(tree.host("gone").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int fresh = ::open(tree.host("new").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(SharedDirFlush(room), 0);
  ASSERT_EQ(SharedDirFlush(gone), 0);
  std::string roomRecord, goneRecord;
  FlushRecordView unused;
  ASSERT_TRUE(ReadFlushRecord(room, roomRecord, unused));
  ASSERT_TRUE(ReadFlushRecord(gone, goneRecord, unused));
  tree.File("records/orvel-flush-notes", "not a record");
  // Half made by a process that has died, and by one still at it.
  pid_t dead = ::fork();
  if (dead == 0) _exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string halfDead = "records/orvel-flush-new-" + std::to_string(dead) + "-1";
  const std::string halfLive = "records/orvel-flush-new-" + std::to_string(::getpid()) + "-99";
  tree.File(halfDead, "");
  tree.File(halfLive, "");
  ::close(gone);
  ASSERT_EQ(::rmdir(tree.host("gone").c_str()), 0);
  ASSERT_EQ(SharedDirFlush(fresh), 0);
  struct stat st;
  EXPECT_NE(::stat(goneRecord.c_str(), &st), 0);
  EXPECT_EQ(::stat(roomRecord.c_str(), &st), 0);
  EXPECT_TRUE(tree.Exists("records/orvel-flush-notes"));
  EXPECT_FALSE(tree.Exists(halfDead));
  EXPECT_TRUE(tree.Exists(halfLive));
  Record(fresh);
  ::close(fresh);
}

}  // namespace

namespace {

// Writes one 64-bit word of the record's file, as any member of the group
// can: 1 is begun, 2 is done.
void ForgeWord(const std::string& file, int word, std::uint64_t value) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, &value, sizeof value, static_cast<off_t>(word * 8)), static_cast<ssize_t>(sizeof value));
  ::close(fd);
}

struct ForgedCase {
  const char* what;
  std::function<void(const std::string& file)> forge;
  const char* reason;   // in ReadFlushRecord's distrust
};

}  // namespace

// A record whose counts no flushes can have made, that is not the size a
// record has, or whose owner is outside the directory's group, answers
// for nobody: each flushes alone (seen as its own failed flush), no mark
// can be taken, and no mark is passed.  Forged after a process has used
// the record, and before a new process opens it.
TEST_F(SharedFlush, AForgedRecordAnswersForNobody) {
  using plat::detail::FlushMark;
  const ForgedCase cases[] = {
      {"done beyond begun", [](const std::string& f) { ForgeWord(f, 2, std::uint64_t{1} << 62); }, "beyond begun"},
      {"begun beyond this boot",
       [](const std::string& f) {
         ForgeWord(f, 1, std::uint64_t{1} << 62);
         ForgeWord(f, 2, std::uint64_t{1} << 62);
       },
       "beyond what this boot can have reached"},
      {"grown", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), 8192), 0); }, "is 8192 bytes"},
      {"owned outside the group",
       [](const std::string& f) { ASSERT_EQ(::chown(f.c_str(), 47099, static_cast<gid_t>(-1)), 0); },
       "owned by a user outside the directory's group"},
  };
  if (::geteuid() != 0) GTEST_SKIP() << "giving the record to another user needs root";
  for (const ForgedCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool sameProcess : {true, false}) {
      SCOPED_TRACE(sameProcess ? "in the process that used it" : "in a new process");
      tree.Dir(std::string("forged-") + (sameProcess ? "1-" : "2-") + c.what);
      const int dir = ::open(tree.host(std::string("forged-") + (sameProcess ? "1-" : "2-") + c.what).c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(dir, 0);
      // A mark that a good flush has passed, before the forgery.
      ASSERT_EQ(SharedDirFlush(dir), 0);
      FlushMark mark;
      ASSERT_TRUE(plat::detail::TakeFlushMark(dir, mark));
      ASSERT_EQ(SharedDirFlush(dir), 0);
      ASSERT_TRUE(plat::detail::FlushedSince(dir, mark));
      FlushRecordView view;
      std::string file;
      ASSERT_TRUE(ReadFlushRecord(dir, file, view));
      EXPECT_EQ(view.distrust, "");
      c.forge(file);
      ReadFlushRecord(dir, file, view);
      EXPECT_NE(view.distrust.find(c.reason), std::string::npos) << view.distrust;
      auto answersForNobody = [&]() -> int {
        FlushMark fresh;
        if (plat::detail::TakeFlushMark(dir, fresh)) return 1;
        if (plat::detail::FlushedSince(dir, mark)) return 2;
        gFsyncErrno = EIO;
        const int rc = SharedDirFlush(dir);
        gFsyncErrno = 0;
        return rc == EIO ? 0 : 3;
      };
      if (sameProcess) {
        EXPECT_EQ(answersForNobody(), 0);
      } else {
        const pid_t child = ::fork();
        if (child == 0) _exit(answersForNobody());
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
      }
      ::close(dir);
    }
  }
}
