// quayadm end to end, and processes killed in the middle of a send or a
// receive: check reports the leftovers, repair makes the mailroom whole
// and every queued message is received.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"
#include "tests/support/shell_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "dispatcher/digest.h"
#include "dispatcher/text.h"
#include "platform/fs/shared_flush.h"

using namespace quaytest;

namespace {

// Input is piped in as one line, and the pipeline's exit status is that of its last command,
// quayadm. The text sits between single quotes, so it must contain none itself. Empty input means
// no pipe at all, and quayadm then inherits the test's own standard input.
ShellRun Quayadm(const std::string& args, const std::string& input = "") {
  std::string cmd = std::string(QUAYADM_PATH) + " " + args;
  if (!input.empty()) cmd = "printf '%s\\n' '" + input + "' | " + cmd;
  return Shell(cmd);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

class QuayadmTest : public MailroomTest {
 protected:
  // Only the path is set here. The directory does not exist until a test runs init, which lets the
  // init tests start from nothing and the others choose how the mailroom is made.
  void SetUp() override {
    MailroomTest::SetUp();
    room_ = dir_ + "/ROOM";
  }
  ShellRun Adm(const std::string& args, const std::string& input = "") {
    return Quayadm("-m '" + room_ + "' " + args, input);
  }
  std::string RoomFile(const std::string& name) const { return room_ + "/" + name; }
  std::string room_;
};

TEST_F(QuayadmTest, VersionAndUnknownCommands) {
  // Two cases name a mailroom that was never made and still expect 2, the status for wrong usage,
  // not the 3 given for a mailroom that cannot be used. The command line is therefore judged
  // before the mailroom is opened.
  const struct {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"--version", 0, "quayadm Version 1.0 for Linux\n"},
      {"frobnicate", 2, "quayadm: unknown command frobnicate\n"},
      {"-m '" + room_ + "' frobnicate", 2, "quayadm: unknown command frobnicate\n"},
      {"-m '" + room_ + "' list --group users", 2, "--group belongs to init"},
  };
  for (const auto& c : cases) {
    const ShellRun r = Quayadm(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << c.args << ": " << r.out;
  }
}

// init --group: the directory and NAMES.DAT belong to the group, and the
// directory passes it on to new files.
TEST_F(QuayadmTest, InitWithAGroup) {
  // The process's own group is used because an ordinary user may give files only to a group he
  // belongs to. The result points to storage the C library owns, and no other group lookup happens
  // in this process while it is in use.
  const struct group* mine = ::getgrgid(::getgid());
  ASSERT_NE(mine, nullptr);
  ShellRun r = Quayadm("init '" + room_ + "' --group " + mine->gr_name);
  ASSERT_EQ(r.code, 0) << r.out;
  for (const std::string& path : {room_, RoomFile("NAMES.DAT")}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_gid, mine->gr_gid) << path;
  }
  struct stat st {};
  ASSERT_EQ(::stat(room_.c_str(), &st), 0);
  // 02070 is the set-group-ID bit, 02000, together with read, write and search for the group, 070.
  // The mask leaves the permissions of owner and others out of the comparison.
  EXPECT_EQ(st.st_mode & 02070, 02070u);
  // A group that does not exist: a usage error, and nothing is made.
  const std::string other = dir_ + "/OTHER";
  r = Quayadm("init '" + other + "' --group no-such-group-here");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(Has(r.out, "no group named no-such-group-here")) << r.out;
  // The usage error has to come before the directory is made, so the path must still be absent.
  EXPECT_NE(::access(other.c_str(), F_OK), 0);
}

TEST_F(QuayadmTest, InitMakesAGroupMailroomWithAnEmptyRegistry) {
  ShellRun r = Quayadm("init '" + room_ + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  // An empty registry is the 1024-byte header, all zero, with no records after it.
  EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), Bytes(1024, 0));
  struct stat st {};
  ASSERT_EQ(::stat(room_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 02070, 02070u);
  // A second init must refuse the existing mailroom and leave its registry alone; the bytes are
  // compared again below for that reason.
  r = Quayadm("init '" + room_ + "'");
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(Has(r.out, "already exists")) << r.out;
  EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), Bytes(1024, 0));
}

TEST_F(QuayadmTest, UsersAddedAreUsableByTheLibrary) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ShellRun r = Adm("add ann --password-stdin", "tulip");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "queue ANN00001")) << r.out;
  ASSERT_EQ(Adm("add Ann --app OTHERAPP").code, 0);
  ASSERT_EQ(Adm("add 'a.n.n!'").code, 0);
  // The password went in as "tulip", but the digest expected in the record is that of "TULIP":
  // letters are folded to capitals before the digest is taken. That is also why the library
  // accepts "Tulip" further down.
  std::string pw = "TULIP";
  auto d = quay::DigestPassword(pw.data());
  // The expected file is the zero header plus one record per add, in the order they were made. All
  // three queue names share the stem ANN, since the dots and the exclamation mark of A.N.N! are
  // left out of it, so the numbers run 00001, 00002, 00003 even across applications.
  Bytes expected(1024, 0);
  for (const auto& rec : {HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001", Bytes(d.begin(), d.end())),
                          HandMadeNameRecord("ANN", "OTHERAPP", "ANN00002"),
                          HandMadeNameRecord("A.N.N!", "MLNORVEL", "ANN00003")})
    expected.insert(expected.end(), rec.begin(), rec.end());
  EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), expected);

  r = Adm("add ANN");
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(Has(r.out, "already registered")) << r.out;
  // Neither a name beginning with an asterisk nor one of 24 characters may be added, and the
  // comparison below shows that no refused add touched the registry.
  EXPECT_EQ(Adm("add '*ROOT'").code, 3);
  EXPECT_EQ(Adm("add 123456789012345678901234").code, 3);
  EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), expected);

  // The library, on the same directory.
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + room_).c_str(), 1);
  plat::DrivesReload();
  ASSERT_EQ(Start("M:\\"), 0);
  char app[] = "MLNORVEL", user[] = "ann", good[] = "Tulip", bad[] = "rose";
  // The wrong password is tried first and must give -102; the right one must then still be
  // accepted, so a failed login does not spoil the next.
  EXPECT_EQ(_NetSubmitName(app, user, bad), -102);
  EXPECT_EQ(_NetSubmitName(app, user, good), 0);
  ASSERT_EQ(Send("ANN00001", Bytes{1, 2, 3}), 0);

  r = Adm("list");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "ANN")) << r.out;
  EXPECT_TRUE(Has(r.out, "ANN00001  set")) << r.out;
  EXPECT_TRUE(Has(r.out, "ANN00002  none")) << r.out;

  r = Adm("status");
  EXPECT_EQ(r.code, 0) << r.out;
  // One send moved the write number from 0 to 1 while the read number stayed at 0, hence counter
  // 1/0 and one message waiting.
  EXPECT_TRUE(Has(r.out, "queue ANN00001 (ANN (MLNORVEL)): counter 1/0, 1 waiting, 0 taken, 0 gaps")) << r.out;

  // With a message still queued, remove refuses and must leave the message file in place. With the
  // option, both the message and the counter go.
  r = Adm("remove ann");
  EXPECT_EQ(r.code, 3);
  EXPECT_TRUE(Has(r.out, "--delete-messages")) << r.out;
  EXPECT_TRUE(Exists("ROOM/ANN00001.000"));
  r = Adm("remove ann --delete-messages");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(Exists("ROOM/ANN00001.000"));
  EXPECT_FALSE(Exists("ROOM/ANN00001.CNT"));
  char queue[14];
  EXPECT_EQ(_NetWhereIs(app, user, queue), -29);
  char other[] = "OTHERAPP";
  // Without --app, remove took ANN out of MLNORVEL only. The same user name under OTHERAPP is a
  // separate registration and keeps its queue.
  EXPECT_EQ(_NetWhereIs(other, user, queue), 0);
  EXPECT_STREQ(queue, "ANN00002");
}

TEST_F(QuayadmTest, PasswdAndRoutes) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add bob").code, 0);
  EXPECT_EQ(Adm("passwd bob --password-stdin", "lilac").code, 0);
  // Setting a password does not create a user: an unknown name is an error with status 3, not a
  // usage error.
  EXPECT_EQ(Adm("passwd nobody --password-stdin", "x").code, 3);
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + room_).c_str(), 1);
  plat::DrivesReload();
  ASSERT_EQ(Start("M:\\"), 0);
  char app[] = "MLNORVEL", user[] = "BOB", pw[] = "lilac";
  EXPECT_EQ(_NetSubmitName(app, user, pw), 0);

  // Two gateways offer a route to the same target. The library answers with the one added first,
  // and once that gateway is deleted it falls to the other. There is no new Start in between, so
  // the library has to notice that the routes changed.
  EXPECT_EQ(Adm("route add gate carol 'GATE!CAROL'").code, 0);
  EXPECT_EQ(Adm("route add other carol 'OTHER!CAROL'").code, 0);
  char target[] = "carol", route[240];
  EXPECT_EQ(_NetGetAltRoute(app, target, route), 0);
  EXPECT_STREQ(route, "GATE!CAROL");
  ShellRun r = Adm("route list");
  EXPECT_TRUE(Has(r.out, "GATE!CAROL")) << r.out;
  EXPECT_TRUE(Has(r.out, "OTHER!CAROL")) << r.out;
  EXPECT_EQ(Adm("route delete gate").code, 0);
  EXPECT_EQ(_NetGetAltRoute(app, target, route), 0);
  EXPECT_STREQ(route, "OTHER!CAROL");
  // A route of 240 characters would need 241 bytes with its terminator, one more than the buffer
  // the library fills above, so add has to refuse it.
  EXPECT_EQ(Adm("route add gate carol " + std::string(240, 'R')).code, 3);
}

TEST_F(QuayadmTest, UsageAndErrors) {
  ShellRun r = Quayadm("--help");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(r.out, "SYNOPSIS")) << r.out;
  EXPECT_EQ(Quayadm("").code, 2);
  EXPECT_EQ(Quayadm("frobnicate").code, 2);
  // Status 3 marks a well-formed command that cannot be carried out, here because the mailroom is
  // missing or has no NAMES.DAT. Status 2 is kept for command lines that are wrong in themselves.
  EXPECT_EQ(Quayadm("-m /nonexistent/x list").code, 3);
  EXPECT_EQ(Quayadm("-m '" + dir_ + "' list").code, 3);   // no NAMES.DAT there
  EXPECT_EQ(Quayadm("--bogus").code, 2);
}

TEST_F(QuayadmTest, RepairClosesGapsAndQueuesStrays) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add ann").code, 0);
  ASSERT_EQ(Adm("add bob").code, 0);
  // ANN: counter 4/1 with 001 missing; BOB: a numbered file and no counter.
  WriteHostFile(RoomFile("ANN00001.CNT"), Counter(4, 1));
  // Each file holds its original number as its only byte, so the checks after the repair can tell
  // which message ended up under which name.
  WriteHostFile(RoomFile("ANN00001.002"), Bytes{2});
  WriteHostFile(RoomFile("ANN00001.003"), Bytes{3});
  WriteHostFile(RoomFile("BOB00001.007"), Bytes{7});
  // This is a routes file left under its temporary name with nothing under the final one. Repair
  // is expected to bring it back as ROUTES.DAT with the same 312 bytes, not to delete it.
  WriteHostFile(RoomFile("ROUTES.TMP"), Bytes(312, 0));
  ShellRun r = Adm("check");
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(Has(r.out, "gap, ANN00001.001 missing")) << r.out;
  EXPECT_TRUE(Has(r.out, "BOB00001.007 outside the counter's range")) << r.out;
  EXPECT_TRUE(Has(r.out, "ROUTES.TMP without ROUTES.DAT")) << r.out;
  r = Adm("repair");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "closed a gap, ANN00001.002 is now ANN00001.001")) << r.out;
  EXPECT_TRUE(Has(r.out, "queued BOB00001.007 as BOB00001.000")) << r.out;
  // Counter 4/1 promised messages 001 to 003, but only 002 and 003 exist. Repair moves each down
  // by one, keeping their order, and lowers the write number to 3; the read number stays 1.
  EXPECT_EQ(ReadHostFile(RoomFile("ANN00001.CNT")), Counter(3, 1));
  EXPECT_EQ(ReadHostFile(RoomFile("ANN00001.001")), Bytes{2});
  EXPECT_EQ(ReadHostFile(RoomFile("ANN00001.002")), Bytes{3});
  // BOB had no counter, so his stray 007 becomes message 000 of a new queue, with 1 as the next
  // number to write and 0 as the next to read.
  EXPECT_EQ(ReadHostFile(RoomFile("BOB00001.CNT")), Counter(1, 0));
  EXPECT_EQ(ReadHostFile(RoomFile("BOB00001.000")), Bytes{7});
  EXPECT_EQ(ReadHostFile(RoomFile("ROUTES.DAT")), Bytes(312, 0));
  r = Adm("check");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "mailroom is consistent")) << r.out;
}

TEST_F(QuayadmTest, KilledSendersAndReceiversLeaveNothingCorrupt) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add ann").code, 0);
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + room_).c_str(), 1);
  plat::DrivesReload();
  ASSERT_EQ(Start("M:\\", 1, 200, 1), 0);
  // Both children report through this pipe. A child writes one byte when it has reached the state
  // it is to be killed in, and the parent waits for that byte, so the kill does not depend on
  // timing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  auto waitReady = [&] {
    char c = 0;
    return ::read(ready[0], &c, 1) == 1 && c == 'y';
  };

  // Killed while writing a message: a temporary file is left.
  pid_t writer = Spawn([&]() -> int {
    // The child starts with a copy of the parent's dispatcher state, so it drops that and starts a
    // dispatcher of its own before it opens anything.
    quay::ResetState();
    Start("M:\\");
    char q[] = "ANN00001", app[] = "X", who[] = "ANN";
    int16_t h = _NetOpen(q, app, who, 0);
    Bytes half = MakePayload(99, 0, 50000);
    // Only 25000 of the 50000 bytes are written and the handle is not closed, so the message is
    // never queued and must not turn up among those received at the end.
    _NetWrite(h, half.data(), 25000);
    if (::write(ready[1], "y", 1) != 1) return 1;
    ::pause();
    return 0;
  });
  ASSERT_TRUE(waitReady());
  ::kill(writer, SIGKILL);
  // WaitExit reports death by a signal as 1000 plus the signal's number, 1009 for SIGKILL, which
  // keeps it apart from an ordinary exit status.
  EXPECT_EQ(WaitExit(writer), 1000 + SIGKILL);

  // The messages that must arrive, each as its sender's number and its own number. The same pair
  // is inside the payload, so a received message can be matched with its entry here.
  std::set<std::pair<int, int>> queued;
  for (int m = 0; m < 3; ++m) {
    ASSERT_EQ(SendPayload("ANN00001", MakePayload(1, m, 3000 + m)), 0);
    queued.insert({1, m});
  }

  // Killed while reading the oldest: its taken file is left.
  pid_t reader = Spawn([&]() -> int {
    quay::ResetState();
    Start("M:\\");
    char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
    _NetSubmitName(app, user, pw);
    char a[24], u[24], name[16];
    // Reading the queue renames the oldest message, 000, to its taken name A00. The child then
    // reads 100 bytes and waits, so the message is neither finished nor back in the queue when it
    // dies. Its pair stays in the queued set, because repair has to bring it back.
    if (_NetCheckQueue(a, u) != 1 || _NetReadQueue(name) != 0) return 2;
    int16_t h = _NetOpen(name, app, user, 1);
    std::uint8_t buf[100];
    _NetRead(h, buf, sizeof buf);
    if (::write(ready[1], "y", 1) != 1) return 1;
    ::pause();
    return 0;
  });
  ASSERT_TRUE(waitReady());
  ::kill(reader, SIGKILL);
  EXPECT_EQ(WaitExit(reader), 1000 + SIGKILL);

  // Senders killed at random moments, wherever they are.
  const std::string log = dir_ + "-sent";
  // The fixed seed gives the same delays, 20 to 80 milliseconds, on each run. Where in a send the
  // kill lands still depends on the machine.
  std::mt19937 rng(12345);
  for (int round = 0; round < 6; ++round) {
    pid_t sender = Spawn([&, round]() -> int {
      quay::ResetState();
      Start("M:\\", 1, 200, 1);
      // A killed sender leaves its temporary file for check and repair.
      FILE* f = std::fopen(log.c_str(), "a");
      for (int m = 0;; ++m) {
        // The rounds use sender numbers 10 to 15, apart from the 1 used above. Sizes vary between
        // 1 and 60000 bytes, for example 1 for message 0 and 7920 for message 1, so kills can land
        // in short and long writes alike.
        if (SendPayload("ANN00001", MakePayload(10 + round, m, 1 + (m * 7919) % 60000)) == 0) {
          std::fprintf(f, "%d %d\n", 10 + round, m);
          // The line is flushed at once because SIGKILL would lose whatever stdio still held. As
          // it is written after the send has succeeded, a logged message is certainly queued,
          // though a queued one need not be logged.
          std::fflush(f);
        }
      }
    });
    ::usleep(20000 + rng() % 60000);
    ::kill(sender, SIGKILL);
    // The sender is reaped before the next round starts, so there is one sender at a time and the
    // log is complete when it is read.
    WaitExit(sender);
  }
  {
    std::ifstream in(log);
    int s = 0, m = 0;
    while (in >> s >> m) queued.insert({s, m});
    ::unlink(log.c_str());
  }

  ShellRun r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "temporary file")) << r.out;
  EXPECT_TRUE(Has(r.out, "taken file ANN00001.A00")) << r.out;
  // With its default ages repair must leave both kinds of leftover, since a young taken or
  // temporary file may belong to a client that is still at work.
  r = Adm("repair");   // taken files younger than the default age stay, temps need --temp-age
  EXPECT_TRUE(Has(r.out, "left: ANN00001: ANN00001.A00 taken")) << r.out;
  EXPECT_TRUE(Has(r.out, "kept (give --temp-age to remove)")) << r.out;
  EXPECT_TRUE(Exists("ROOM/ANN00001.A00"));
  // An age of 0 makes files of any age eligible. That is right here because the processes that
  // owned them are known to be dead.
  r = Adm("repair --taken-age 0 --temp-age 0");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "requeued ANN00001.A00")) << r.out;
  EXPECT_TRUE(Has(r.out, "removed temporary file")) << r.out;
  r = Adm("check");
  EXPECT_EQ(r.code, 0) << r.out;

  // Everything that was queued arrives, once, intact.
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  // Counts how often each pair arrives, so that a message delivered twice is noticed as well as
  // one that is lost.
  std::map<std::pair<int, int>, int> got;
  Bytes message;
  for (;;) {
    // The time of the last check is cleared so that the next call looks at the queue itself and
    // its answer does not depend on how recently it was asked.
    quay::State().last_check = 0;
    char a[24], u[24];
    if (_NetCheckQueue(a, u) != 1) break;
    ASSERT_EQ(ReceiveNext(message), 0) << ErrorText();
    std::uint32_t s = 0, m = 0;
    // CheckPayload verifies the content and hands back the sender and message numbers found in it,
    // so a truncated or mixed-up message fails here.
    ASSERT_TRUE(CheckPayload(message, s, m));
    ++got[{static_cast<int>(s), static_cast<int>(m)}];
  }
  for (const auto& key : queued) EXPECT_EQ(got.count(key), 1u) << key.first << "/" << key.second;
  for (const auto& [key, n] : got) {
    EXPECT_EQ(n, 1) << key.first << "/" << key.second;
    // A sender killed after its close but before its log line: queued, not logged.
    if (!queued.count(key)) {
      // Sender 1's messages were recorded by the parent as each send returned, so a message
      // missing from the record can only come from the killed senders, numbered from 10.
      EXPECT_GE(key.first, 10);
    }
  }
  // Once the last message is received the mailroom must be down to its registry; a counter, taken
  // file or temporary file left over would show up in this listing.
  EXPECT_EQ(Listing(room_), (std::set<std::string>{"NAMES.DAT"}));
  ::close(ready[0]);
  ::close(ready[1]);
}

// Every state that stops a queue is reported by check, and one repair run
// leaves a mailroom that check calls consistent.
TEST_F(QuayadmTest, CheckFindsWhatStopsAQueueAndOneRepairMendsIt) {
  // One broken state: make builds it in a fresh mailroom that has the user ANN, and problem is the
  // text check has to print for it.
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* problem;
  };
  // Makes message files from the first number up to but not including the second. Each holds the
  // low byte of its number, so 537 contains 25.
  auto numbered = [&](unsigned from, unsigned to) {
    for (unsigned n = from; n < to; ++n) {
      char ext[8];
      std::snprintf(ext, sizeof ext, ".%03u", n);
      WriteHostFile(RoomFile(std::string("ANN00001") + ext), Bytes{static_cast<std::uint8_t>(n)});
    }
  };
  const Case cases[] = {
      {"read-only counter",
       [&] {
         // The file and the counter agree here, one message and counter 1/0, so the counter's mode
         // is the only thing wrong.
         numbered(0, 1);
         WriteHostFile(RoomFile("ANN00001.CNT"), Counter(1, 0));
         ::chmod(RoomFile("ANN00001.CNT").c_str(), 0444);
       },
       "counter file is read-only"},
      {"read at the end with files below",
       [&] {
         // Both counter numbers stand at 999, which says that nothing is waiting, while messages
         // 000 to 002 are still there and would not be read.
         numbered(0, 3);
         WriteHostFile(RoomFile("ANN00001.CNT"), Counter(999, 999));
       },
       "outside the counter's range"},
      {"write below read",
       [&] {
         // Files 003 and 004 exist, but the counter says the next write is 3 and the next read is
         // 8. The write number cannot lie below the read number.
         numbered(3, 5);
         WriteHostFile(RoomFile("ANN00001.CNT"), Counter(3, 8));
       },
       "counter 3/8 cannot be right"},
      {"full queue with a stale taken file of the next number",
       [&] {
         // Messages 537 to 998 are queued with counter 999/537. A taken name replaces the hundreds
         // digit by a letter, A for 0 up to F for 5, so F37 is the name message 537 would get when
         // it is read, and the stale file already occupies it.
         numbered(537, 999);
         WriteHostFile(RoomFile("ANN00001.F37"), Bytes{1});
         WriteHostFile(RoomFile("ANN00001.CNT"), Counter(999, 537));
       },
       "taken file ANN00001.F37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a newly made mailroom, so no damage or repair carries over to the
    // next.
    std::string cmd = "rm -rf '" + room_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
    ASSERT_EQ(Adm("add ann").code, 0);
    c.make();
    ShellRun r = Adm("check");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r.out, c.problem)) << r.out;
    // The taken file was made a moment ago; without an age of 0 repair would keep it as too young,
    // and one run would not be enough.
    r = Adm("repair --taken-age 0");
    EXPECT_EQ(r.code, 0) << r.out;
    r = Adm("check");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Has(r.out, "mailroom is consistent")) << r.out;
  }
}

TEST_F(QuayadmTest, CheckRefusesARegistryTheDispatcherCannotUse) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  EXPECT_EQ(Adm("check").code, 0);   // a new mailroom with nobody in it
  // The size fits a header and exactly one 134-byte record, so the random case fails on its
  // content and not its length. The seed is fixed, which makes the noise the same on every run.
  Bytes noise(1024 + 134);
  std::mt19937 rng(7);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  const struct {
    const char* name;
    Bytes bytes;
    const char* problem;
  } cases[] = {
      {"empty", Bytes{}, "shorter than its 1024-byte header"},
      {"random", noise, "NAMES.DAT record 0: not a valid user and application name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile(RoomFile("NAMES.DAT"), c.bytes);
    ShellRun r = Adm("check");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r.out, c.problem)) << r.out;
    EXPECT_FALSE(Has(r.out, "consistent")) << r.out;
  }
}

// probe on this machine's disk: every property the mailroom relies on is
// there, and the test files go again.
TEST_F(QuayadmTest, ProbeFindsALocalDirectorySafeAndLeavesNothing) {
  // The listing taken here is compared after the probe, so a test file left behind by it makes the
  // test fail.
  const std::set<std::string> before = Listing();
  ShellRun r = Quayadm("probe " + dir_);
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {"byte-range locks seen by another opener: yes\n", "rename without replace: yes\n",
                           "link counts: yes\n", "fsync of a directory: yes\n", "safe for a mailroom\n"})
    EXPECT_TRUE(Has(r.out, line)) << line << " in\n" << r.out;
  // For these two properties only the presence of the line is checked. Either answer is accepted,
  // so the test does not depend on the file system offering them.
  EXPECT_TRUE(Has(r.out, "O_TMPFILE: ")) << r.out;
  EXPECT_TRUE(Has(r.out, "user extended attributes: ")) << r.out;
  // Results across mounts belong to a probe with --peer and must not appear without one.
  EXPECT_FALSE(Has(r.out, "across mounts")) << r.out;
  EXPECT_EQ(Listing(), before);
}

// A "peer" that is another directory, not the same one through another
// mount: nothing made here is seen there, and probe says the pair is unsafe.
TEST_F(QuayadmTest, ProbeWithAPeerThatIsNotTheSameDirectoryIsUnsafe) {
  const std::string other = dir_ + "-other";
  ASSERT_EQ(::mkdir(other.c_str(), 0700), 0);
  ShellRun r = Quayadm("probe " + dir_ + " --peer " + other);
  ::rmdir(other.c_str());
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "renames seen across mounts: NO")) << r.out;
  EXPECT_TRUE(Has(r.out, "unsafe for a mailroom: ")) << r.out;
  // The line break matters: "unsafe for a mailroom: " contains the same words but goes on with a
  // colon, so only a verdict of safe would match this text.
  EXPECT_FALSE(Has(r.out, "safe for a mailroom\n")) << r.out;
}

TEST_F(QuayadmTest, ProbeUsage) {
  const struct {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"probe", 2, "probe needs DIR"},
      {"probe " + dir_ + "/missing", 3, "cannot make a test directory"},
      {"-m " + dir_ + " list --peer " + dir_, 2, "--peer belongs to probe"},
  };
  for (const auto& c : cases) {
    ShellRun r = Quayadm(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << c.args << "\n" << r.out;
  }
}

// Queue files that can be no message: check names them, repair sets them
// aside, check then lists what is set aside, and repair puts a message
// back into its queue or deletes what cannot be one.
TEST_F(QuayadmTest, OddQueueFilesAreSetAsideRestoredOrDeleted) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add ann").code, 0);
  ASSERT_EQ(Start("M:\\ROOM\\"), 0) << ErrorText();
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
  ASSERT_EQ(Send("ANN00001", Bytes{'b'}), 0) << ErrorText();
  // The first message is replaced by a directory of the same name and the second loses its write
  // permission. The counter still covers both numbers, so the names fit the queue and only the
  // kind of file is wrong.
  ASSERT_EQ(::unlink(RoomFile("ANN00001.000").c_str()), 0);
  ASSERT_EQ(::mkdir(RoomFile("ANN00001.000").c_str(), 0770), 0);
  ASSERT_EQ(::chmod(RoomFile("ANN00001.001").c_str(), 0440), 0);

  ShellRun r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "ANN00001.000 is a directory")) << r.out;
  EXPECT_TRUE(Has(r.out, "ANN00001.001 is a read-only file, mode 0440")) << r.out;

  r = Adm("repair");
  // Repair ends with 1 although it did its work, because the files it set aside still wait for a
  // decision.
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "repaired: set aside ANN00001.000 (directory) in DAMAGED")) << r.out;
  EXPECT_TRUE(Has(r.out, "repaired: set aside ANN00001.001 (read-only file, mode 0440) in DAMAGED")) << r.out;
  EXPECT_TRUE(Has(r.out, "left: DAMAGED/ANN00001.000 (directory) kept (give --restore-set-aside")) << r.out;

  r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "set aside: DAMAGED/ANN00001.000 (directory), was ANN00001.000")) << r.out;
  EXPECT_TRUE(Has(r.out, "set aside: DAMAGED/ANN00001.001 (file, mode 0440), was ANN00001.001")) << r.out;
  // Once moved, the directory is listed as set aside and is no longer reported as a fault in the
  // queue itself.
  EXPECT_FALSE(Has(r.out, "is a directory")) << r.out;

  r = Adm("repair --restore-set-aside");
  EXPECT_EQ(r.code, 1) << r.out;
  // The text stops after the dot, so the test does not fix which number the restored message gets.
  EXPECT_TRUE(Has(r.out, "repaired: restored DAMAGED/ANN00001.001 as ANN00001.")) << r.out;
  EXPECT_TRUE(Has(r.out, "left: DAMAGED/ANN00001.000 (directory) cannot be restored; --delete-set-aside")) << r.out;

  r = Adm("repair --delete-set-aside");
  // Deleting the directory settles the last item, so this is the first repair in the sequence to
  // end with 0.
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "repaired: removed DAMAGED/ANN00001.000 (directory)")) << r.out;
  r = Adm("check");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "mailroom is consistent")) << r.out;

  // The restored message arrives, whole, and is the only one.
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0) << ErrorText();
  quay::State().last_check = 0;
  char a[24] = {}, u[24] = {}, name[16] = {};
  ASSERT_EQ(_NetCheckQueue(a, u), 1);
  ASSERT_EQ(_NetReadQueue(name), 0) << ErrorText();
  // The byte 'b' identifies the second message, the one that was read-only. The first was deleted
  // by the test itself, so the queue must be empty after this.
  EXPECT_EQ(Receive(name), Bytes{'b'});
  quay::State().last_check = 0;
  EXPECT_EQ(_NetCheckQueue(a, u), 0);
}

// A shared flush record with counts no flushes can have made is reported:
// every sender then flushes alone and no received file is reused.
TEST_F(QuayadmTest, CheckReportsAFlushRecordNoSenderTrusts) {
  // The records are kept in a directory of the test's own, named by an environment variable that
  // both the library in this process and the quayadm it runs can see.
  const std::string records = dir_ + "/records";
  ASSERT_EQ(::mkdir(records.c_str(), 0777), 0);
  ::setenv("ORVEL_FLUSH_RECORDS", records.c_str(), 1);
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add ann").code, 0);
  ASSERT_EQ(Start("M:\\ROOM\\"), 0) << ErrorText();
  // A send is needed first, since it makes the flush record that the test goes on to damage.
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
  const int dir = ::open(room_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string record;
  plat::detail::FlushRecordView view;
  // Finds the record that belongs to the open directory and fills in its path. The result is kept
  // in a variable so that the descriptor is closed before the assertion can leave the test.
  const bool made = plat::detail::ReadFlushRecord(dir, record, view);
  ::close(dir);
  ASSERT_TRUE(made);
  ShellRun r = Adm("check");
  // The intact record must go unmentioned, so the report further down is due to the changed count.
  EXPECT_FALSE(Has(r.out, "flush record")) << r.out;

  const int fd = ::open(record.c_str(), O_RDWR);
  // 1 shifted left by 62 is 4611686018427387904, the number in the expected message. Written over
  // the eight bytes at offset 16, it becomes the count of flushes done, far beyond those begun.
  const std::uint64_t impossible = std::uint64_t{1} << 62;
  ASSERT_EQ(::pwrite(fd, &impossible, 8, 16), 8);
  ::close(fd);
  r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "problem: flush record " + record + " is not trusted (done 4611686018427387904 beyond begun "))
      << r.out;
  ::unsetenv("ORVEL_FLUSH_RECORDS");
}

// A user name an address cannot name is refused, saying which rule it
// breaks, and NAMES.DAT stays as it was.
TEST_F(QuayadmTest, UserNamesAnAddressCannotNameAreRefusedWithTheRule) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  // The arguments are shell words with their quotes included, so blanks, backslashes and the empty
  // name reach quayadm as written. In the last case the shell's printf makes the control byte, and
  // the position reported for it counts from 1.
  const struct {
    std::string arg;
    const char* says;
  } cases[] = {
      {"'BAD,NAME'", "invalid user name \"BAD,NAME\": \",\" separates the recipients of an address"},
      {"'BAD:NAME'", "invalid user name \"BAD:NAME\": \":\" separates the hops of a route"},
      {"'BAD(NAME'", "\"(\" groups the recipients behind a hop"},
      {"'BAD)NAME'", "\")\" groups the recipients behind a hop"},
      {"'BAD\"NAME'", "\"\"\" quotes a qualifier in an address"},
      {"'*ROOT'", "\"*\" begins the name of a mailing list"},
      {"'A*B'", "\"*\" begins the name of a mailing list"},
      {"'A;B'", "\";\" ends a name in the names files"},
      {"'A/B'", "\"/\" cannot be in a name of an address"},
      {"'A?B'", "\"?\" cannot be in a name of an address"},
      {"'A\\B'", "\"\\\" cannot be in a name of an address"},
      {"' ANN'", "a blank at its start or end is dropped from an address"},
      {"'ANN '", "a blank at its start or end is dropped from an address"},
      {"123456789012345678901234", "invalid user name \"123456789012345678901234\": 24 characters, at most 23 are allowed"},
      {"''", "invalid user name \"\": it is empty"},
      {"\"$(printf 'A\\001B')\"", "control character 0x01 at position 2"},
  };
  for (const auto& c : cases) {
    const ShellRun r = Adm("add " + c.arg);
    EXPECT_EQ(r.code, 3) << c.arg << ": " << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << c.arg << ": " << r.out;
  }
  // adduser refuses it before anything else is looked at or changed, and
  // add before a password is asked for.
  for (const char* args : {"adduser 'BAD,NAME' --unix-user nobody", "add 'BAD,NAME' --password"}) {
    const ShellRun r = Adm(std::string(args) + " </dev/null");
    EXPECT_EQ(r.code, 3) << args << ": " << r.out;
    EXPECT_TRUE(Has(r.out, "quayadm: invalid user name \"BAD,NAME\": \",\" separates")) << args << ": " << r.out;
  }
  // After all these refusals the registry is still the bare header, so none of them wrote a
  // record.
  EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), Bytes(1024, 0));
  // A blank inside, and bytes an address reads as name characters, are fine.
  EXPECT_EQ(Adm("add 'FRONT DESK'").code, 0);
  EXPECT_EQ(Adm("add 'O.K-1!'").code, 0);
  // An empty application name breaks the same kind of rule, and the message has to say that it is
  // the application's name and not the user's.
  const ShellRun app = Adm("add ann --app ''");
  EXPECT_EQ(app.code, 3);
  EXPECT_TRUE(Has(app.out, "invalid application name \"\": it is empty")) << app.out;
}

// A name registered before add refused it is one no address can name:
// check reports it, with the rule it breaks.
TEST_F(QuayadmTest, CheckReportsARegisteredNameNoAddressCanName) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  Bytes names(1024, 0);
  // The records are written straight into the file because add would refuse the second name. They
  // are numbered from 0, so the bad one is record 1 and the valid ANN, record 0, must not be
  // mentioned.
  for (const Bytes& rec : {HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001"),
                           HandMadeNameRecord("BAD,NAME", "MLNORVEL", "BADNA001")})
    names.insert(names.end(), rec.begin(), rec.end());
  WriteHostFile(RoomFile("NAMES.DAT"), names);
  const ShellRun r = Adm("check");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "problem: NAMES.DAT record 1 (BAD,NAME): no address can name this user: \",\" separates "
                         "the recipients of an address\n"))
      << r.out;
  EXPECT_FALSE(Has(r.out, "record 0")) << r.out;
}

// init --group for a group the caller is not in: refused before anything
// is made, so nothing is left and a retry is no "already exists".
TEST_F(QuayadmTest, InitForAGroupNotOursChangesNothing) {
  std::string runAs, refusedGroup;
  const std::string parent = dir_ + "/open";
  ASSERT_EQ(::mkdir(parent.c_str(), 0777), 0);
  // The mode given to mkdir is cut by the umask, so chmod sets it in full. The account nobody may
  // have to make the mailroom in here.
  ASSERT_EQ(::chmod(parent.c_str(), 0777), 0);
  // Root may give a file to any group, so as root the refusal has to be provoked from another
  // account. setpriv runs quayadm as nobody with no supplementary groups, which makes root a group
  // it is not in. The test directory is opened to 0755 so that account can pass through it.
  if (::geteuid() == 0) {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root and there is no user nobody to run quayadm as";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    runAs = "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
            " --clear-groups -- ";
    refusedGroup = "root";
  } else {
    setgrent();
    // An ordinary user needs a real group he does not belong to, so the group database is walked
    // until the first one is found.
    for (const struct group* g = getgrent(); g && refusedGroup.empty(); g = getgrent()) {
      // The first call only asks how many groups there are. One extra place keeps the size above
      // 0, because a size of 0 would make the second call count again instead of filling the list.
      std::vector<gid_t> mine(static_cast<std::size_t>(::getgroups(0, nullptr)) + 1);
      const int n = ::getgroups(static_cast<int>(mine.size()), mine.data());
      mine.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      // The effective group is compared separately, since getgroups need not include it in its
      // list.
      if (g->gr_gid != ::getegid() && std::find(mine.begin(), mine.end(), g->gr_gid) == mine.end())
        refusedGroup = g->gr_name;
    }
    endgrent();
    if (refusedGroup.empty()) GTEST_SKIP() << "no group this user is not in";
  }
  const std::string room = parent + "/ROOM";
  ShellRun r = Shell(runAs + QUAYADM_PATH + " init '" + room + "' --group " + refusedGroup);
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_TRUE(Has(r.out, "cannot give the mailroom to the group " + refusedGroup +
                             ": you are not a member of it; nothing was made"))
      << r.out;
  EXPECT_FALSE(Has(r.out, "created mailroom")) << r.out;
  // The directory itself must be absent. If it were left behind, the retry below would end in
  // "already exists".
  EXPECT_NE(::access(room.c_str(), F_OK), 0) << "left behind: " << room;
  // The retry, by someone who may: made as if nothing had happened.
  const struct group* mine = ::getgrgid(::getegid());
  ASSERT_NE(mine, nullptr);
  r = Quayadm("init '" + room + "' --group " + mine->gr_name);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "created mailroom " + room)) << r.out;
  EXPECT_EQ(ReadHostFile(room + "/NAMES.DAT"), Bytes(1024, 0));
}

// init on a disk that fails its writes: nothing is left behind, with or
// without --group, and the retry once the disk is mended makes the mailroom.
TEST_F(QuayadmTest, InitThatFailsLeavesNothingForTheRetry) {
#ifndef FAULT_FS_PATH
  // Failing writes are simulated by a preloaded library, so without its path the test cannot be
  // run and is skipped.
  GTEST_SKIP() << "built without the fault_fs library";
#else
  const struct group* mine = ::getgrgid(::getegid());
  ASSERT_NE(mine, nullptr);
  const std::string flag = dir_ + "/fault";
  for (const std::string& group : {std::string(), std::string(" --group ") + mine->gr_name}) {
    SCOPED_TRACE("init" + group);
    // The temporary stream is closed at the end of this statement, so the flag file is complete
    // before the command starts.
    std::ofstream(flag) << "full";
    // The variables stand in front of the command, so they apply to that one run of quayadm.
    // Neither this process nor the retry is affected by them.
    const std::string faulty = "LD_PRELOAD='" + std::string(FAULT_FS_PATH) + "' ORVEL_FAULT_FLAG='" + flag +
                               "' ORVEL_FAULT_DIR='" + room_ + "' ";
    ShellRun r = Shell(faulty + QUAYADM_PATH + " init '" + room_ + "'" + group);
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_TRUE(Has(r.out, "quayadm: cannot write " + room_ + "/NAMES.DAT")) << r.out;
    EXPECT_TRUE(Has(r.out, "; nothing was made")) << r.out;
    EXPECT_FALSE(Has(r.out, "created mailroom")) << r.out;
    EXPECT_NE(::access(room_.c_str(), F_OK), 0) << "left behind: " << room_;
    ::unlink(flag.c_str());
    // The flag is gone and the library is not loaded, so this run has a working disk. It can
    // succeed only if the failed run left no directory at the same path.
    r = Quayadm("init '" + room_ + "'" + group);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), Bytes(1024, 0));
    // The mailroom is removed so that the second round, with --group, also starts from nothing.
    std::filesystem::remove_all(room_);
  }
#endif
}

// Asking for a password needs a terminal: without one it is a usage error,
// and the message says whose password it was.
TEST_F(QuayadmTest, PasswordsAskedForWithoutATerminalAreAUsageError) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add bob").code, 0);
  const Bytes before = ReadHostFile(RoomFile("NAMES.DAT"));
  for (const char* args : {"passwd bob </dev/null", "add carol --password </dev/null"}) {
    const ShellRun r = Adm(args);
    EXPECT_EQ(r.code, 2) << args << ": " << r.out;
    EXPECT_TRUE(Has(r.out, ": the input is not a terminal (use --password-stdin)")) << args << ": " << r.out;
    EXPECT_TRUE(Has(r.out, "Try 'quayadm --help'")) << args << ": " << r.out;
  }
  // The name is shown in capitals although it was typed in small letters, as it stands in the
  // registry.
  EXPECT_TRUE(Has(Adm("passwd bob </dev/null").out, "cannot ask for the password of BOB"));
  // Carol must not be registered without her password, and BOB's record must be unchanged, so the
  // whole file is compared.
  EXPECT_EQ(ReadHostFile(RoomFile("NAMES.DAT")), before);
}

// remove counts the messages it would lose, not the counter; a queue with
// only its counter is no reason to refuse, and the counter goes too.
// status says what the counter's two numbers are.
TEST_F(QuayadmTest, RemoveCountsMessagesAndStatusExplainsTheCounter) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  ASSERT_EQ(Adm("add dave").code, 0);
  ASSERT_EQ(Adm("add erin").code, 0);
  ASSERT_EQ(Start("M:\\ROOM\\"), 0) << ErrorText();
  ASSERT_EQ(Send("DAVE0001", Bytes{'a'}), 0) << ErrorText();
  ASSERT_EQ(Send("DAVE0001", Bytes{'b'}), 0) << ErrorText();
  // Both numbers are 4: four messages were numbered and none is left to read. A refusal based on
  // the counter's value and not on the files would wrongly stop ERIN's removal.
  WriteHostFile(RoomFile("ERIN0001.CNT"), Counter(4, 4));

  ShellRun r = Adm("status");
  EXPECT_TRUE(Has(r.out, "counter W/R: W is the number the next message sent gets, R the number of the next one "
                         "to be read\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "queue DAVE0001 (DAVE (MLNORVEL)): counter 2/0, 2 waiting")) << r.out;

  r = Adm("remove dave");
  EXPECT_EQ(r.code, 3) << r.out;
  EXPECT_TRUE(Has(r.out, "quayadm: DAVE still has 2 messages in the queue; give --delete-messages to delete them"))
      << r.out;
  // No --delete-messages is given, yet the counter file has to be deleted along with the user.
  r = Adm("remove erin");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "deleted ERIN0001.CNT")) << r.out;
  EXPECT_FALSE(Exists("ROOM/ERIN0001.CNT"));
}

// remove of a user a client has logged in warns; once that client has
// logged the name out, started again or died, it does not.
TEST_F(QuayadmTest, RemoveWarnsWhileAClientHasTheUserLoggedIn) {
  ASSERT_EQ(Quayadm("init '" + room_ + "'").code, 0);
  for (const char* u : {"ann", "bob", "cy", "dan", "eve"}) ASSERT_EQ(Adm(std::string("add ") + u).code, 0);
  char app[] = "MLNORVEL", pw[] = "";
  // The library takes a char pointer, so the name is copied into a string whose buffer can be
  // handed over. The users were added without a password, so an empty one logs them in.
  auto logIn = [&](const char* user) {
    std::string u = user;
    return _NetSubmitName(app, u.data(), pw);
  };
  const std::string warning = " is logged in: a client runs under this name, and once removed it can send nothing more";
  // A client with CY and EVE logged in: EVE's removal warns; once the
  // client has died, CY's does not.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The logins have to belong to another process that can die without logging out. It reports once
  // both names are in and then waits, so EVE's removal is certain to meet a live client.
  pid_t client = Spawn([&]() -> int {
    quay::ResetState();
    if (Start("M:\\ROOM\\") != 0 || logIn("CY") != 0 || logIn("EVE") != 0) return 2;
    if (::write(ready[1], "y", 1) != 1) return 1;
    ::pause();
    return 0;
  });
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(Has(Adm("remove eve").out, "quayadm: warning: EVE" + warning));
  ::kill(client, SIGKILL);
  EXPECT_EQ(WaitExit(client), 1000 + SIGKILL);

  // DAN's registration ends with a new start of the dispatcher.
  ASSERT_EQ(Start("M:\\ROOM\\"), 0) << ErrorText();
  ASSERT_EQ(logIn("DAN"), 0) << ErrorText();
  // The second start replaces the dispatcher that had DAN logged in, without any explicit logout,
  // and the removal must then give no warning.
  ASSERT_EQ(Start("M:\\ROOM\\"), 0) << ErrorText();
  ShellRun r = Adm("remove dan");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(Has(r.out, "warning")) << r.out;
  ASSERT_EQ(logIn("ANN"), 0) << ErrorText();
  ASSERT_EQ(logIn("BOB"), 0) << ErrorText();
  std::string bob = "BOB";
  // BOB is logged out by name while the dispatcher keeps running and ANN stays logged in, so the
  // two must be told apart within one client.
  ASSERT_EQ(_NetRemoveName(app, bob.data()), 0);
  // ANN is still logged in here, BOB was logged out, and CY's client was killed, so only the first
  // may bring the warning.
  const struct {
    const char* user;
    bool warns;
  } cases[] = {{"ann", true}, {"bob", false}, {"cy", false}};
  for (const auto& k : cases) {
    r = Adm(std::string("remove ") + k.user);
    EXPECT_EQ(r.code, 0) << k.user << ": " << r.out;
    // Comparing the two truth values checks both directions: the warning is there when expected
    // and absent otherwise.
    EXPECT_EQ(Has(r.out, "quayadm: warning: " + quay::Upper(k.user) + warning), k.warns)
        << k.user << ": " << r.out;
    EXPECT_TRUE(Has(r.out, "removed " + quay::Upper(k.user) + " (MLNORVEL)")) << r.out;
  }
  // The marks kept nobody out of the registry, and the lookups of the
  // client that still has ANN see it rewritten.
  char queue[16];
  std::string ann = "ANN";
  // This process still has ANN logged in, yet its lookup must give -29, the answer for a name that
  // is not registered, and not an older copy of the record.
  EXPECT_EQ(_NetWhereIs(app, ann.data(), queue), -29);
}
