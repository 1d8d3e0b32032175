// Waiting for a mailroom file that another process holds: the wait ends
// with the file the name leads to once the holder lets go, and with -1260
// when it does not within the budget.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/retry.h"
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

namespace {

using quaytest::Spawn;
using quaytest::WaitExit;

constexpr const char* kPath = "M:\\Q0000007.CNT";
constexpr unsigned kDenyAll = plat::mode::kReadWrite | plat::mode::kDenyAll;

// Whether the process has a descriptor open on the host file (or on the
// file that had that name, when `deletedToo`).
bool HasOpen(pid_t pid, const std::string& host, bool deletedToo) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    char target[4096];
    ssize_t n = ::readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string t(target, static_cast<std::size_t>(n));
    if (t == host || (deletedToo && t == host + " (deleted)")) found = true;
  }
  ::closedir(d);
  return found;
}

// Returns once the process has kept a descriptor of the file open across a
// few looks, so it is waiting on it rather than in the middle of an open
// (or after two seconds, and the test then checks the outcome all the same).
void AwaitWaiter(pid_t pid, const std::string& host, bool deletedToo) {
  int seen = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (seen < 3 && std::chrono::steady_clock::now() < until) {
    seen = HasOpen(pid, host, deletedToo) ? seen + 1 : 0;
    ::usleep(500);
  }
}

std::string ReadAll(quay::FileHandle h) {
  char buf[64] = {};
  if (quay::SeekStart(h, 0) != 0) return "?";
  std::int32_t n = quay::ReadFile(h, buf, sizeof buf);
  return n < 0 ? "error " + std::to_string(n) : std::string(buf, static_cast<std::size_t>(n));
}

// What another process gets when it opens the file in `mode`.
int OpenElsewhere(const char* path, unsigned mode) {
  return WaitExit(Spawn([&] {
    plat::FileHandle h = 0;
    return plat::FileOpenHost(path, mode, plat::Disposition::OpenExisting, 0, h);
  }));
}

class RetryTest : public quaytest::MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    plat::SetExactDirectory("M:\\");
    WriteText("Q0000007.CNT", "old!");
  }
  void WriteText(const std::string& name, const std::string& text) {
    quaytest::WriteHostFile(Host(name), quaytest::Bytes(text.begin(), text.end()));
  }
  // A child that holds the file deny-all; once it is held, `then` runs in
  // the child while this process waits.  The child's exit code is `then`'s.
  pid_t HoldThen(const std::function<int(plat::FileHandle)>& then) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t child = Spawn([&] {
      ::close(ready[0]);
      plat::FileHandle h = 0;
      char c = plat::FileOpenHost(kPath, kDenyAll, plat::Disposition::OpenExisting, 0, h) == 0 ? 'y' : 'n';
      if (::write(ready[1], &c, 1) != 1 || c != 'y') return 90;
      ::close(ready[1]);
      return then(h);
    });
    ::close(ready[1]);
    char c = 0;
    if (::read(ready[0], &c, 1) != 1 || c != 'y') ADD_FAILURE() << "the holder could not hold the file";
    ::close(ready[0]);
    return child;
  }
};

enum class Holder { LetsGo, DeletesAndRecreates, Deletes };

TEST_F(RetryTest, TheWaitEndsWithTheFileTheNameLeadsToOnceTheHolderLetsGo) {
  const struct {
    const char* label;
    Holder holder;
    quay::Access access;
    std::int16_t want;
    const char* content;
  } cases[] = {
      {"exclusive, holder closes", Holder::LetsGo, quay::Access::Exclusive, 0, "old!"},
      {"shared read, holder closes", Holder::LetsGo, quay::Access::SharedRead, 0, "old!"},
      {"counter deleted and made again", Holder::DeletesAndRecreates, quay::Access::Exclusive, 0, "new!"},
      {"counter deleted", Holder::Deletes, quay::Access::Exclusive, quay::kFerrNotFound, ""},
  };
  const pid_t self = ::getpid();
  const std::string host = Host("Q0000007.CNT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteText("Q0000007.CNT", "old!");
    pid_t child = HoldThen([&](plat::FileHandle held) {
      AwaitWaiter(self, host, false);
      if (c.holder == Holder::LetsGo) return plat::FileCloseHost(held);
      if (plat::FileDeleteHeldHost(held, kPath) != 0) return 91;
      if (c.holder == Holder::Deletes) return plat::FileCloseHost(held);
      plat::FileHandle fresh = 0;
      std::uint32_t done = 0;
      if (plat::FileOpenHost(kPath, kDenyAll, plat::Disposition::CreateNew, 0, fresh) != 0 ||
          plat::FileWriteHost(fresh, "new!", 4, done) != 0)
        return 92;
      plat::FileCloseHost(held);
      // The waiter finds the deleted file free, and the new one held.
      AwaitWaiter(self, host, false);
      return plat::FileCloseHost(fresh);
    });
    ASSERT_GT(child, 0);
    quay::FileHandle h = 0;
    // Far more budget than the holder takes; the answer comes when it lets go.
    std::int16_t rc = quay::OpenWithRetry(kPath, c.access, quay::RetryPolicy{500, 1}, h);
    EXPECT_EQ(rc, c.want);
    if (rc == 0) {
      EXPECT_NE(h, 0);
      EXPECT_EQ(ReadAll(h), c.content);
      EXPECT_TRUE(quay::HeldIsNamed(h, kPath));
      // The share is taken, not merely waited for.
      EXPECT_EQ(OpenElsewhere(kPath, kDenyAll), plat::os2::kSharingViolation);
      EXPECT_EQ(quay::CloseFile(h), 0);
    } else {
      EXPECT_EQ(h, 0);
      EXPECT_FALSE(Exists("Q0000007.CNT"));
    }
    EXPECT_EQ(WaitExit(child), 0);
    EXPECT_FALSE(HasOpen(self, host, true));
  }
}

// Busy to the end, whether by a holder or by an access denied that never
// changes: the answer comes not before the budget has passed, and the
// wait leaves no descriptor behind.  A holder's file is busy (-1260); one
// refused every time is no busy file but one we may not use (-1240).
TEST_F(RetryTest, BusyToTheEndGivesUpAfterTheBudget) {
  WriteText("RO.DAT", "read only");
  ASSERT_EQ(::chmod(Host("RO.DAT").c_str(), 0444), 0);
  const quay::RetryPolicy policy{3, 1};
  const auto budget = std::chrono::milliseconds(20);
  const pid_t self = ::getpid();
  const struct {
    const char* label;
    const char* path;
    const char* host;
    bool held;
    std::int16_t answer;
  } cases[] = {
      {"held by another process", kPath, "Q0000007.CNT", true, quay::kFerrSharing},
      {"read-only file opened exclusively", "M:\\RO.DAT", "RO.DAT", false, quay::kFerrAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = -1;
    if (c.held) {
      child = HoldThen([&](plat::FileHandle) {
        ::close(release[1]);
        char x;
        return ::read(release[0], &x, 1) == 1 ? 0 : 93;
      });
      ASSERT_GT(child, 0);
    }
    ::close(release[0]);
    quay::FileHandle h = 77;
    const auto start = std::chrono::steady_clock::now();
    std::int16_t rc = quay::OpenWithRetry(c.path, quay::Access::Exclusive, policy, h);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(rc, c.answer);
    EXPECT_EQ(h, 0);
    EXPECT_GE(waited, budget);
    EXPECT_FALSE(HasOpen(self, Host(c.host), true));
    if (child > 0 && ::write(release[1], "q", 1) != 1) ADD_FAILURE() << "could not release the holder";
    ::close(release[1]);
    if (child > 0) {
      EXPECT_EQ(WaitExit(child), 0);
    }
  }
}

}  // namespace
