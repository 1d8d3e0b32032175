// The dispatcher seen from outside its process: a peer stopped at a chosen
// moment by a preloaded library while it holds a mailroom file, or whose
// creates the disk refuses.
#include "tests/support/mailroom_fixture.h"
#include "tests/dispatcher/old_protocol.h"
#include "tests/support/process_helpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>

#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/state.h"
#include "dispatcher/taken.h"

using namespace quaytest;

namespace {

struct PeerResult {
  int exit_code = -1;
  int result = 1;
  std::string text;
};

struct Shim {
  std::string name;        // QUAY_SHIM_NAME
  int create_errno = 0;
  bool pause_after_create = false;
  bool pause_at_read = false;
  bool pause_after_close = false;
};

class PeerTest : public MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
    signal_ = dir_ + "-signal";
    resume_ = dir_ + "-resume";
    result_ = dir_ + "-result";
    for (const std::string& f : {signal_, resume_, result_}) ::unlink(f.c_str());
  }
  void TearDown() override {
    for (const std::string& f : {signal_, resume_, result_}) ::unlink(f.c_str());
    MailroomTest::TearDown();
  }

  // Starts quay_peer with the shim preloaded; Finish waits for it.
  pid_t Launch(const Shim& shim, const std::vector<std::string>& args) {
    return Spawn([&]() -> int {
      ::setenv("LD_PRELOAD", QUAY_PAUSING_FILES_PATH, 1);
      const char* asan = std::getenv("ASAN_OPTIONS");
      std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      ::setenv("QUAY_SHIM_NAME", shim.name.c_str(), 1);
      ::setenv("QUAY_SHIM_RESUME", resume_.c_str(), 1);
      if (shim.create_errno) ::setenv("QUAY_SHIM_CREATE_ERRNO", std::to_string(shim.create_errno).c_str(), 1);
      if (shim.pause_after_create) ::setenv("QUAY_SHIM_CREATED", signal_.c_str(), 1);
      if (shim.pause_at_read) ::setenv("QUAY_SHIM_READING", signal_.c_str(), 1);
      if (shim.pause_after_close) ::setenv("QUAY_SHIM_CLOSED", signal_.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(QUAY_PEER_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(const_cast<char*>(result_.c_str()));
      argv.push_back(nullptr);
      ::execv(QUAY_PEER_PATH, argv.data());
      return 127;
    });
  }
  PeerResult Finish(pid_t pid) {
    PeerResult r;
    r.exit_code = WaitExit(pid);
    std::ifstream in(result_);
    std::string line;
    if (std::getline(in, line)) r.result = std::stoi(line);
    std::getline(in, r.text);
    return r;
  }
  // Waits until the peer has stopped where the shim stops it.
  bool Stopped() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (::access(signal_.c_str(), F_OK) == 0) return true;
      ::usleep(1000);
    }
    return ::access(signal_.c_str(), F_OK) == 0;
  }
  void Resume() { WriteHostFile(resume_, {}); }

  std::string signal_, resume_, result_;
};

// Whether another process may open the file with the given mode word: the
// OS/2 error of the open, 0 when it was let in.
int OutsideOpen(const std::string& dosPath, unsigned mode) {
  pid_t pid = Spawn([&]() -> int {
    plat::FileHandle h = 0;
    int rc = plat::FileOpenHost(dosPath, mode, plat::Disposition::OpenExisting, 0, h);
    if (rc == 0) plat::FileCloseHost(h);
    return rc;
  });
  return WaitExit(pid);
}

// ROUTES.DAT does not exist; while its creator is between the create and
// its sharing locks, another process opens the new file and holds it.  The
// creator waits for it like any other holder instead of refusing the route.
TEST_F(PeerTest, RouteTableOpenedByAnotherBeforeItsCreatorLocksIt) {
  pid_t peer = Launch({"ROUTES.DAT", 0, true, false}, {"route", "APPENDER", "T1", "HOP1"});
  ASSERT_TRUE(Stopped());
  quay::FileHandle other = 0;
  ASSERT_EQ(quay::OpenExisting("M:\\ROUTES.DAT", quay::Access::Exclusive, other), 0);
  Resume();
  ::usleep(150000);   // the creator meets our hold now
  quay::CloseFile(other);
  PeerResult r = Finish(peer);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.result, 0) << r.text;
  ASSERT_EQ(Start(), 0);
  char app[] = "MLNORVEL", target[] = "T1", route[240] = {};
  EXPECT_EQ(_NetGetAltRoute(app, target, route), 0);
  EXPECT_STREQ(route, "HOP1");
  EXPECT_EQ(ReadHostFile(Host("ROUTES.DAT")).size(), 312u);
}

// A counter the disk will not let anyone create is answered at once with
// the admin's error, as a full disk is, and the send leaves nothing behind.
TEST_F(PeerTest, CounterCreationRefusedIsAnsweredAtOnce) {
  for (int err : {EACCES, EPERM, EROFS}) {
    SCOPED_TRACE(err);
    PeerResult r = Finish(Launch({".CNT", err, false, false}, {"send", "ANN00001", "1", "1", "100"}));
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.result, -8);
    EXPECT_EQ(r.text, "Error creating mailroom count file. Call Admin.");
    EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  }
}

// While a peer reads NAMES.DAT, writers are kept out and readers let in.
TEST_F(PeerTest, RegistryReadDeniesWritersOnly) {
  pid_t peer = Launch({"NAMES.DAT", 0, false, true}, {"whereis", "ANN"});
  ASSERT_TRUE(Stopped());
  EXPECT_EQ(OutsideOpen("M:\\NAMES.DAT", plat::mode::kWrite | plat::mode::kDenyNone), plat::os2::kSharingViolation);
  EXPECT_EQ(OutsideOpen("M:\\NAMES.DAT", plat::mode::kReadWrite | plat::mode::kDenyNone),
            plat::os2::kSharingViolation);
  EXPECT_EQ(OutsideOpen("M:\\NAMES.DAT", plat::mode::kRead | plat::mode::kDenyNone), 0);
  Resume();
  PeerResult r = Finish(peer);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.text, "ANN00001");
}

// A taken file is its taker's from the take to the end of its reading:
// nobody else may write it, or open it at all.
TEST_F(PeerTest, TakenFileIsKeptFromOthersWhileItIsReceived) {
  ASSERT_EQ(Start(), 0);
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  ASSERT_EQ(Send("ANN00001", Bytes(5000, 7)), 0);
  char a[24], u[24], name[16] = {};
  ASSERT_EQ(_NetCheckQueue(a, u), 1);
  ASSERT_EQ(_NetReadQueue(name), 0);
  const std::string path = std::string("M:\\") + name;
  auto keptOut = [&] {
    EXPECT_EQ(OutsideOpen(path, plat::mode::kWrite | plat::mode::kDenyNone), plat::os2::kSharingViolation);
    EXPECT_EQ(OutsideOpen(path, plat::mode::kRead | plat::mode::kDenyNone), plat::os2::kSharingViolation);
  };
  keptOut();   // taken, not yet opened
  int16_t h = _NetOpen(name, app, user, 1);
  ASSERT_NE(h, 0);
  std::uint8_t buf[100];
  ASSERT_EQ(_NetRead(h, buf, sizeof buf), 100);
  keptOut();   // being read
  EXPECT_EQ(_NetClose(h), 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

// The moment a sender lets go of the counter its message is free: a
// receiver of the previous version renames it at once and does not retry.
TEST_F(PeerTest, AQueuedMessageIsFreeOnceItsCounterIs) {
  Shim shim{".CNT"};
  shim.pause_after_close = true;
  pid_t peer = Launch(shim, {"send", "ANN00001", "3", "9", "700"});
  ASSERT_TRUE(Stopped());
  Bytes message;
  const int received = oldproto::Receive("M:\\", "ANN00001", message, quay::RetryPolicy{5, 1});
  Resume();
  PeerResult r = Finish(peer);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.result, 0) << r.text;
  ASSERT_EQ(received, 0);
  std::uint32_t sender = 0, seq = 0;
  EXPECT_TRUE(CheckPayload(message, sender, seq));
  EXPECT_EQ(sender, 3u);
  EXPECT_EQ(seq, 9u);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

// Past its counter a sender still has its temporary name to drop.  The
// file is free to receivers by then, but no clean-up may take that name
// for a dead sender's: made again by another sender, it would go with the
// drop.
TEST_F(PeerTest, ASenderPastItsCounterKeepsItsTemporaryName) {
  Shim shim{".CNT"};
  shim.pause_after_close = true;
  pid_t peer = Launch(shim, {"send", "ANN00001", "4", "2", "300"});
  ASSERT_TRUE(Stopped());
  const std::set<std::string> all = Listing();
  std::set<std::string> temps;
  for (const std::string& n : all)
    if (n.rfind("SENDING/", 0) == 0) temps.insert(n);
  ASSERT_EQ(temps.size(), 1u);
  std::string temp = "M:\\" + *temps.begin();
  std::replace(temp.begin(), temp.end(), '/', '\\');
  ASSERT_EQ(Start(), 0);
  quay::State().temp_grace_seconds = 0;
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  char a[24], u[24], name[16] = {};
  ASSERT_EQ(_NetCheckQueue(a, u), 1);   // reads the names, temporary ones too
  EXPECT_EQ(quay::DeleteLeftTemp(temp, 0), quay::kFerrSharing);
  EXPECT_EQ(Listing(), all);
  // The message itself is not kept from anyone.
  ASSERT_EQ(_NetReadQueue(name), 0);
  const Bytes message = Receive(name);
  Resume();
  PeerResult r = Finish(peer);
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.result, 0) << r.text;
  std::uint32_t sender = 0, seq = 0;
  EXPECT_TRUE(CheckPayload(message, sender, seq));
  EXPECT_EQ(sender, 4u);
  EXPECT_EQ(seq, 2u);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

}  // namespace
