// A send whose flushes the disk refuses: the sender runs as its own process
// through quaynet.so with a preloaded fsync that fails, and the mailroom is
// inspected afterwards.  Nothing may be queued, nothing left behind, and a
// later send must go through untouched.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/fs/shared_flush.h"

using namespace quaytest;

namespace {

constexpr const char* kQueue = "ANN00001";
constexpr std::uint32_t kSender = 7;

struct SendOutcome {
  int exit_code = -1;
  int closed = 1;        // the _NetClose result
  std::string text;      // _NetGetError afterwards
  std::vector<std::string> flushes;   // "ok" or "fail", call by call
  std::vector<std::string> flushed;   // what each call flushed
};

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sends message `seq` of `size` bytes from a child process with the failing
// fsync preloaded; failFrom 0 lets every flush through.
SendOutcome SendWithBrokenFlush(const std::string& scratch, std::uint32_t seq, std::uint32_t size,
                                int failFrom, int failCount, const char* failPath = nullptr) {
  const std::string result = scratch + "/result." + std::to_string(seq);
  const std::string log = scratch + "/flushes." + std::to_string(seq);
  const std::string whatLog = scratch + "/flushed." + std::to_string(seq);
  pid_t pid = Spawn([&]() -> int {
    ::setenv("LD_PRELOAD", QUAY_FAILING_FSYNC_PATH, 1);
    // An instrumented build wants its runtime first; the shim is not.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") +
                          "verify_asan_link_order=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    if (failFrom > 0) ::setenv("QUAY_FAIL_FSYNC", std::to_string(failFrom).c_str(), 1);
    else ::unsetenv("QUAY_FAIL_FSYNC");
    if (failCount > 0) ::setenv("QUAY_FAIL_FSYNC_COUNT", std::to_string(failCount).c_str(), 1);
    else ::unsetenv("QUAY_FAIL_FSYNC_COUNT");
    if (failPath) ::setenv("QUAY_FAIL_FSYNC_PATH", failPath, 1);
    else ::unsetenv("QUAY_FAIL_FSYNC_PATH");
    ::setenv("QUAY_FSYNC_LOG", log.c_str(), 1);
    ::setenv("QUAY_FSYNC_WHAT_LOG", whatLog.c_str(), 1);
    const std::string q = kQueue, who = std::to_string(kSender), n = std::to_string(seq),
                      bytes = std::to_string(size);
    ::execl(QUAY_PEER_PATH, QUAY_PEER_PATH, "send", q.c_str(), who.c_str(), n.c_str(), bytes.c_str(),
            result.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  SendOutcome out;
  out.exit_code = WaitExit(pid);
  std::vector<std::string> lines = Lines(result);
  if (!lines.empty()) out.closed = std::stoi(lines[0]);
  if (lines.size() > 1) out.text = lines[1];
  out.flushes = Lines(log);
  out.flushed = Lines(whatLog);
  return out;
}

struct BrokenFlushCase {
  const char* name;
  int fail_from;    // the first flush call that fails
  int fail_count;   // how many in a row; 0 = every one from there on
  bool earlier_message;   // the queue already holds a message
  const char* path = nullptr;   // only flushes of this host path pattern count
};

// A file written in a directory of the sending directory.
constexpr const char* kWrittenFile = "*/SENDING/*/*";

// Flush 1 is the message's temporary file, flush 2 the mailroom directory
// that shows it queued.  With a path, the message's file alone fails,
// wherever its flush comes.
const BrokenFlushCase kCases[] = {
    {"MessageFileAloneFailsOnEmptyQueue", 1, 0, false, kWrittenFile},
    {"MessageFileAloneFailsBehindWaitingMessage", 1, 0, true, kWrittenFile},
    {"MessageFlushFailsOnEmptyQueue", 1, 0, false},
    {"MessageFlushFailsOnceOnEmptyQueue", 1, 1, false},
    {"MessageFlushFailsBehindWaitingMessage", 1, 0, true},
    {"DirectoryFlushFailsOnEmptyQueue", 2, 0, false},
    {"DirectoryFlushFailsOnceOnEmptyQueue", 2, 1, false},
    {"DirectoryFlushFailsBehindWaitingMessage", 2, 0, true},
    {"DirectoryFlushFailsOnceBehindWaitingMessage", 2, 1, true},
};

void PrintTo(const BrokenFlushCase& c, std::ostream* os) { *os << c.name; }

class FsyncFailureTest : public MailroomTest, public ::testing::WithParamInterface<BrokenFlushCase> {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    char pattern[] = "/tmp/quayflush.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", kQueue)});
    ASSERT_EQ(Start(), 0);
    char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
    ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + scratch_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup failed";
    MailroomTest::TearDown();
  }

  // Every file of the mailroom with its bytes.
  std::map<std::string, Bytes> Snapshot() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : Listing()) files[name] = ReadHostFile(Host(name));
    return files;
  }

  // Takes and reads every waiting message; the sequence numbers in order,
  // -1 for a message that is not byte for byte what its header says.
  std::vector<int> ReceiveAll() {
    std::vector<int> seqs;
    for (int guard = 0; guard < 10; ++guard) {
      quay::State().last_check = 0;
      char a[24], u[24];
      if (_NetCheckQueue(a, u) != 1) break;
      Bytes message;
      int rc = ReceiveNext(message);
      EXPECT_EQ(rc, 0) << ErrorText();
      if (rc != 0) break;
      std::uint32_t sender = 0, seq = 0;
      seqs.push_back(CheckPayload(message, sender, seq) && sender == kSender ? static_cast<int>(seq) : -1);
    }
    return seqs;
  }

  std::string scratch_;
};

TEST_P(FsyncFailureTest, NothingIsQueuedAndTheNextSendArrives) {
  const BrokenFlushCase& c = GetParam();
  std::vector<int> expected;
  if (c.earlier_message) {
    SendOutcome first = SendWithBrokenFlush(scratch_, 1, 3000, 0, 0);
    ASSERT_EQ(first.exit_code, 0);
    ASSERT_EQ(first.closed, 0) << first.text;
    ASSERT_EQ(std::count(first.flushes.begin(), first.flushes.end(), "fail"), 0);
    expected.push_back(1);
  }
  const std::map<std::string, Bytes> before = Snapshot();

  SendOutcome broken = SendWithBrokenFlush(scratch_, 2, 70000, c.fail_from, c.fail_count, c.path);
  ASSERT_EQ(broken.exit_code, 0);
  // The preloaded flush really was called and really failed where meant.
  if (c.path) {
    ASSERT_EQ(broken.flushed.size(), broken.flushes.size());
    EXPECT_GE(std::count(broken.flushes.begin(), broken.flushes.end(), "fail"), 1);
    for (std::size_t i = 0; i < broken.flushes.size(); ++i) {
      if (broken.flushes[i] != "fail") continue;
      EXPECT_EQ(broken.flushed[i], "file 1") << "flush " << i + 1;
    }
  } else {
    ASSERT_GE(broken.flushes.size(), static_cast<std::size_t>(c.fail_from));
    EXPECT_EQ(broken.flushes[static_cast<std::size_t>(c.fail_from - 1)], "fail");
  }
  EXPECT_EQ(broken.closed, -8);
  EXPECT_FALSE(broken.text.empty());
  // No counter, numbered or temporary file more than before, and the
  // waiting message and its counter exactly as they were.
  const std::map<std::string, Bytes> after = Snapshot();
  std::set<std::string> names_before, names_after;
  for (const auto& [name, bytes] : before) names_before.insert(name);
  for (const auto& [name, bytes] : after) names_after.insert(name);
  EXPECT_EQ(names_after, names_before);
  for (const auto& [name, bytes] : before)
    EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";

  SendOutcome later = SendWithBrokenFlush(scratch_, 3, 5000, 0, 0);
  ASSERT_EQ(later.exit_code, 0);
  EXPECT_EQ(later.closed, 0) << later.text;
  EXPECT_GE(later.flushes.size(), 2u);
  EXPECT_EQ(std::count(later.flushes.begin(), later.flushes.end(), "fail"), 0);
  expected.push_back(3);

  EXPECT_EQ(ReceiveAll(), expected);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

INSTANTIATE_TEST_SUITE_P(BrokenFlush, FsyncFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BrokenFlushCase>& info) {
                           return std::string(info.param.name);
                         });

// Without a failure asked for, the preloaded library only passes the calls
// on: the dispatcher's flushes reach the disk and the send is normal.
TEST_F(MailroomTest, PreloadedFlushWithoutFailurePassesThrough) {
  WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", kQueue)});
  char pattern[] = "/tmp/quayflush.XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string scratch = pattern;
  SendOutcome sent = SendWithBrokenFlush(scratch, 4, 100, 0, 0);
  EXPECT_EQ(sent.exit_code, 0);
  EXPECT_EQ(sent.closed, 0) << sent.text;
  EXPECT_EQ(sent.flushes, (std::vector<std::string>{"ok", "ok"}));
  // The message is flushed with the name it is written under, so what the
  // disk holds of it names it once: a file flushed before it had a name is
  // on the disk as one that nobody can reach, and after a crash the queue
  // would name a file that the disk has as deleted.  Then the directory.
  EXPECT_EQ(sent.flushed, (std::vector<std::string>{"file 1", "directory"}));
  EXPECT_EQ(Listing(), (std::set<std::string>{"NAMES.DAT", "ANN00001.CNT", "ANN00001.000"}));
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  std::string cmd = "rm -rf '" + scratch + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace

namespace {

// The received files kept in the sending directory to be written over,
// with their inodes.
std::map<std::string, ino_t> KeptPlaces(const std::string& room) {
  std::map<std::string, ino_t> places;
  struct stat st {};
  for (const std::string& name : testing_mailroom::EntriesOf(room + "/SENDING"))
    if (name.rfind("FREE.", 0) == 0 && ::stat((room + "/SENDING/" + name).c_str(), &st) == 0) places[name] = st.st_ino;
  return places;
}

}  // namespace

// Another member of the group writes an impossible count into the shared
// flush record (done far beyond begun).  A sender that starts afterwards
// still flushes the mailroom itself, and a receiver that starts afterwards
// deletes what it received instead of keeping it to be written over.
class ForgedFlushRecordTest : public FsyncFailureTest {};

TEST_F(ForgedFlushRecordTest, SendersStillFlushAndReceivedFilesAreNotKept) {
  const std::string records = scratch_ + "/records";
  ASSERT_EQ(::mkdir(records.c_str(), 0777), 0);
  ::setenv("ORVEL_FLUSH_RECORDS", records.c_str(), 1);
  ASSERT_EQ(Send(kQueue, MakePayload(kSender, 1, 100)), 0) << ErrorText();
  const int dir = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string record;
  plat::detail::FlushRecordView view;
  const bool made = plat::detail::ReadFlushRecord(dir, record, view);
  ::close(dir);
  ASSERT_TRUE(made) << "no flush record in " << records;
  auto receiveAll = [&] {
    return WaitExit(Spawn([&]() -> int {
      quay::ResetState();
      if (Start() != 0) return 90;
      char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
      if (_NetSubmitName(app, user, pw) != 0) return 91;
      return static_cast<int>(ReceiveAll().size());
    }));
  };
  // As it goes with an honest record: the receiver keeps the file.
  ASSERT_EQ(receiveAll(), 1);
  const std::string probe = dir_ + "/label-probe";
  WriteHostFile(probe, {});
  const bool labels = ::setxattr(probe.c_str(), "user.orvel.probe", "1", 1, 0) == 0;
  ::unlink(probe.c_str());
  const std::map<std::string, ino_t> kept = KeptPlaces(dir_);
  if (labels) {
    EXPECT_EQ(kept.size(), 1u);
  }

  EXPECT_EQ(WaitExit(Spawn([&]() -> int {
              const int fd = ::open(record.c_str(), O_RDWR);
              const std::uint64_t impossible = std::uint64_t{1} << 62;
              return fd >= 0 && ::pwrite(fd, &impossible, 8, 16) == 8 ? 0 : 1;
            })),
            0);
  SendOutcome forged = SendWithBrokenFlush(scratch_, 2, 3000, 0, 0);
  ASSERT_EQ(forged.exit_code, 0);
  EXPECT_EQ(forged.closed, 0) << forged.text;
  EXPECT_NE(std::find(forged.flushed.begin(), forged.flushed.end(), "directory"), forged.flushed.end())
      << "the sender left the mailroom's flush to a record nobody can trust";
  EXPECT_EQ(receiveAll(), 1);
  EXPECT_EQ(KeptPlaces(dir_), kept) << "a received file was kept, or a kept one written over";
  ::unsetenv("ORVEL_FLUSH_RECORDS");
}
