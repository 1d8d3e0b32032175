// Another process takes a lock of the mailroom and keeps it, as a stopped
// peer or an ill-willed group member can: a send or a login of this one
// answers within its retry policy instead of waiting for the holder.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "dispatcher/errors.h"
#include "platform/fs/shared_flush.h"
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

using namespace quaytest;

namespace {

// The byte that serialises the sharing step of every open of a file.
constexpr off_t kSerialByte = static_cast<off_t>(0x7FFFFFFF00000000LL) + 4;

enum class Take { SerialRead, SerialWrite, SharedFlock };

struct HolderProcess {
  pid_t pid = -1;
  int keep = -1;   // closed: the holder lets go and ends
};

// A process that takes `take` on the host file and keeps it until its pipe
// is closed (or a minute has passed).
HolderProcess Hold(const std::string& host, Take take) {
  int ready[2], keep[2];
  if (::pipe(ready) != 0 || ::pipe(keep) != 0) return {};
  const pid_t pid = Spawn([&]() -> int {
    ::close(ready[0]);
    ::close(keep[1]);
    const int fd = ::open(host.c_str(), take == Take::SerialWrite ? O_RDWR : O_RDONLY);
    bool held = fd >= 0;
    if (held && take == Take::SharedFlock) {
      held = ::flock(fd, LOCK_SH) == 0;
    } else if (held) {
      struct flock fl {};
      fl.l_type = take == Take::SerialWrite ? F_WRLCK : F_RDLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = kSerialByte;
      fl.l_len = 1;
      held = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    }
    const char c = held ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1 || !held) return 90;
    ::alarm(60);
    char unused;
    while (::read(keep[0], &unused, 1) > 0) {
    }
    return 0;
  });
  ::close(ready[1]);
  ::close(keep[0]);
  char c = 0;
  if (::read(ready[0], &c, 1) != 1 || c != 'y') ADD_FAILURE() << "the holder could not take its lock on " << host;
  ::close(ready[0]);
  return {pid, keep[1]};
}

// Ends once the child has exited, or kills it after the deadline; its exit
// code, or -1 when it was still waiting.
int ExitWithin(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
    ::usleep(5000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

bool Alive(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == 0;
}

// The child's answer: 0 for success, 1 for the busy result, 2 for
// anything else.
int Answer(int16_t result) {
  if (result == 0) return 0;
  return result == -8 && quay::State().last_error == quay::kFerrSharing ? 1 : 2;
}

enum class Act { Send, Login };

struct Case {
  const char* name;
  const char* file;   // in the mailroom; empty: the flush record
  Take take;
  Act act;
  int answer;         // Answer() of the act
};

const Case kCases[] = {
    {"CounterSerialByteReadLocked", "ANN00001.CNT", Take::SerialRead, Act::Send, 1},
    {"CounterSerialByteWriteLocked", "ANN00001.CNT", Take::SerialWrite, Act::Send, 1},
    {"NamesSerialByteWriteLocked", "NAMES.DAT", Take::SerialWrite, Act::Login, 1},
    // The directory is flushed alone: the send needs no one's flush.
    {"FlushRecordFlockedShared", "", Take::SharedFlock, Act::Send, 0},
};

class LockWaitTest : public MailroomTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
    ASSERT_EQ(Start(), 0);
    // The counter and the flush record exist once a message was sent.
    ASSERT_EQ(Send("ANN00001", Bytes(100, 1)), 0) << ErrorText();
  }
  std::string FlushRecord() {
    const int dir = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    std::string file;
    plat::detail::FlushRecordView unused;
    const bool found = plat::detail::ReadFlushRecord(dir, file, unused);
    ::close(dir);
    return found ? file : "";
  }
};

TEST_P(LockWaitTest, AnswersWhileTheHolderKeepsIt) {
  const Case& c = GetParam();
  const std::string host = *c.file ? Host(c.file) : FlushRecord();
  ASSERT_FALSE(host.empty()) << "no flush record";
  HolderProcess holder = Hold(host, c.take);
  ASSERT_GT(holder.pid, 0);
  const pid_t actor = Spawn([&]() -> int {
    quay::ResetState();
    if (Start() != 0) return 3;
    if (c.act == Act::Send) return Answer(Send("ANN00001", Bytes(200, 2)));
    char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
    return Answer(_NetSubmitName(app, user, pw));
  });
  // Far beyond the policy (5 x 0.1 s); the holder keeps its lock longer.
  const int answer = ExitWithin(actor, std::chrono::seconds(20));
  EXPECT_TRUE(Alive(holder.pid)) << "the holder let go before the answer";
  EXPECT_EQ(answer, c.answer) << (answer < 0 ? "still waiting for the holder" : "another answer");
  ::close(holder.keep);
  EXPECT_EQ(WaitExit(holder.pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Holders, LockWaitTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
