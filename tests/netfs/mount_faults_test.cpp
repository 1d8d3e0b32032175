// A workstation whose mount of the shared mailroom goes away under its
// running client, and comes back: the send made meanwhile fails with a
// clear word, leaves nothing half queued, and the client sends again
// once the mount is back.  The mailroom is read as an administrator
// would, through another mount of the volume.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/acceptance/workstations.h"
#include "tests/harness/write_guard.h"
#include "tests/support/mailroom_listing.h"
#include "tests/support/netfs_hosts.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;
using e2e::Key;

// The mount the client uses; the tests of this folder share A to C.
constexpr char kClientMount[] = "D";

int Netfs(const std::string& args, std::string* out = nullptr) {
  std::string text;
  FILE* p = ::popen((std::string(NETFS_SCRIPT) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int status = ::pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

class MountGoesAway : public Workstations, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    const std::vector<std::string> mounts = quaytest::NetfsMounts();
    ASSERT_FALSE(mounts.empty()) << "no volume";
    std::string out;
    ASSERT_EQ(Netfs(std::string("mount ") + kClientMount, &out), 0) << out;
    clientMount_ = Trimmed(out);
    char pattern[] = "faults.XXXXXX";
    shared_ = mounts.front() + "/" + pattern;
    ASSERT_NE(::mkdtemp(shared_.data()), nullptr) << shared_;
    const std::string name = fs::path(shared_).filename().string();
    e2e::AllowWritesUnder(clientMount_ + "/" + name);
    room_ = shared_ + "/mailroom";
    MakeMailroom({{"ALICE", "APPLE"}, {"BOB", "BANANA"}});
    // The client reaches the mailroom through a mount of its own.
    const std::string adminRoom = room_;
    room_ = clientMount_ + "/" + name + "/mailroom";
    WriteSystemIni();
    room_ = adminRoom;
  }

  void TearDown() override {
    // A test that failed half-way may have left the mount down.
    Netfs(std::string("mount ") + kClientMount);
    std::error_code ec;
    fs::remove_all(shared_, ec);
  }

  void WriteToBob(Workstation& ws, const std::string& subject) {
    ws.OpenCreate({"BOB", "", "", "", subject, ""});
    ws.term->Type("Body of " + subject);
  }

  std::string clientMount_, shared_;
};

TEST_P(MountGoesAway, TheSendFailsClearlyAndTheClientSendsAgainOnceItIsBack) {
  Workstation& alice = Prepare("ALICE");
  ASSERT_NO_FATAL_FAILURE(LaunchWithPassword(alice, "APPLE"));
  ASSERT_NO_FATAL_FAILURE(WriteToBob(alice, "Before the fault"));
  ASSERT_NO_FATAL_FAILURE(alice.SendForm("Create Message"));

  std::string out;
  ASSERT_EQ(Netfs(std::string("drop ") + kClientMount + " " + GetParam(), &out), 0) << out;
  ASSERT_NO_FATAL_FAILURE(WriteToBob(alice, "During the fault"));
  alice.term->Press(Key::kF9);
  ASSERT_TRUE(alice.WaitFor("Delivery Status")) << alice.Screen();
  EXPECT_EQ(alice.Screen().find("Message sent successfully"), std::string::npos) << alice.Screen();
  ASSERT_TRUE(alice.WaitFor("BOB: Error in delivery.")) << alice.Screen();
  // More Info down to the dispatcher's own words: the mailroom, not BOB.
  for (int i = 0; i < 5; ++i) alice.term->Alt('m');
  ASSERT_TRUE(alice.WaitFor("Error accessing a mailroom file. Call Admin")) << alice.Screen();
  EXPECT_EQ(alice.Screen().find("BOB: Not found."), std::string::npos) << alice.Screen();
  alice.term->Press(Key::kF10);
  ASSERT_TRUE(alice.WaitGone("Delivery Status")) << alice.Screen();
  ASSERT_TRUE(alice.WaitFor("Mailbox: ALICE")) << alice.Screen();
  // The client polls its queue through the dead mount meanwhile.
  alice.Settle(3000);
  ASSERT_TRUE(alice.term->Running()) << alice.Screen();

  ASSERT_EQ(Netfs(std::string("mount ") + kClientMount, &out), 0) << out;
  // Only the first send reached BOB's queue; no temporary file of the
  // failed one is left to be seen.
  ASSERT_EQ(Waiting(), 1) << fs::path(room_).string();
  for (const std::string& entry : testing_mailroom::MailroomListing(room_))
    EXPECT_EQ(entry.find("SENDING"), std::string::npos) << "left in the mailroom: " << entry;
  ASSERT_NO_FATAL_FAILURE(WriteToBob(alice, "After the fault"));
  ASSERT_NO_FATAL_FAILURE(alice.SendForm("Create Message"));
  ASSERT_NO_FATAL_FAILURE(Exit(alice));

  std::vector<std::string> subjects;
  for (const Arrived& m : TakeQueue("BOB", "BANANA")) subjects.push_back(m.subject);
  EXPECT_EQ(subjects, (std::vector<std::string>{"Before the fault", "After the fault"}));
  ExpectNothingLeftBehind();
}

INSTANTIATE_TEST_SUITE_P(Faults, MountGoesAway, ::testing::Values("lazy", "kill"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "lazy" ? "LazilyUnmounted" : "ClientKilled";
                         });

}  // namespace
}  // namespace acceptance
