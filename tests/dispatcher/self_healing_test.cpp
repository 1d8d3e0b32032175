// Queues that recover by themselves from whatever a process did before it
// died, and files a caller can never make the dispatcher delete.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

#include <grp.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <tuple>

#include "dispatcher/constants.h"
#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"

using namespace quaytest;

namespace {

// Waits until the file exists, for as long as a loaded machine may need.
void AwaitFile(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until) ::usleep(1000);
}

std::string Num(unsigned n) {
  char ext[4];
  std::snprintf(ext, sizeof ext, "%03u", n);
  return std::string("ANN00001.") + ext;
}

}  // namespace

class SelfHealingTest : public MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001"),
                HandMadeNameRecord("BOB", "MLNORVEL", "BOB00001")});
    ASSERT_EQ(Start(), 0);
    Register("ANN");
    quay::State().taken_grace_seconds = 0;
  }
  void Register(const char* who) {
    std::string user = who;
    char app[] = "MLNORVEL", pw[] = "";
    ASSERT_EQ(_NetSubmitName(app, user.data(), pw), 0);
  }
  int Check(std::string* user = nullptr) {
    quay::State().last_check = 0;
    char a[24] = {}, u[24] = {};
    int rc = _NetCheckQueue(a, u);
    if (user) *user = u;
    return rc;
  }
  std::string Take() {
    char name[16] = {};
    int16_t rc = _NetReadQueue(name);
    return rc == 0 ? std::string(name) : "error " + std::to_string(LastErrorCode());
  }
  // Check, take and receive: the plain bytes, or empty when nothing came.
  Bytes Next() {
    if (Check() != 1) return {};
    std::string name = Take();
    if (name.rfind("error", 0) == 0) return {};
    return Receive(name);
  }
  std::map<std::string, Bytes> Snapshot() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : Listing()) files[name] = ReadHostFile(Host(name));
    return files;
  }
};

// A receiver took message 537 and died; the numbering came round to 537
// again with all 999 numbers in use.  No number is free to requeue the
// taken file, so it is handed out as it is.
TEST_F(SelfHealingTest, FullQueueWithAStaleTakenFileOfTheNextNumberDrains) {
  WriteHostFile(Host("ANN00001.F37"), Scrambled(Bytes{'o', 'l', 'd'}));
  for (unsigned n = 537; n < 999; ++n) WriteHostFile(Host(Num(n)), Scrambled(Bytes{static_cast<std::uint8_t>(n % 251)}));
  WriteHostFile(Host("ANN00001.CNT"), Counter(999, 537));
  EXPECT_EQ(Next(), (Bytes{'o', 'l', 'd'}));
  // The numbers are used up, but 462 wait: a send goes in behind them.
  EXPECT_EQ(Send("ANN00001", Bytes{1}), 0) << ErrorText();
  for (unsigned n = 537; n < 999; ++n) ASSERT_EQ(Next(), Bytes{static_cast<std::uint8_t>(n % 251)}) << n;
  EXPECT_EQ(Next(), Bytes{1});
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  EXPECT_EQ(Send("ANN00001", Bytes{2}), 0) << ErrorText();
  EXPECT_EQ(Next(), Bytes{2});
}

// Only a taken file this process's own take handed out can be opened for
// reading (and so deleted by the close).
TEST_F(SelfHealingTest, ReadHandlesOpenOnlyWhatOurTakeHandedOut) {
  WriteHostFile(Host("ANN00001.CNT"), Counter(1, 0));
  WriteHostFile(Host("ANN00001.000"), Scrambled(Bytes{'w'}));
  WriteHostFile(Host("BOB00001.A00"), Scrambled(Bytes{'b'}));
  WriteHostFile(Host("ANN00001.A05"), Scrambled(Bytes{'t'}));
  const auto before = Snapshot();
  for (const char* name : {"NAMES.DAT", "names.dat", "ANN00001.CNT", "ann00001.cnt", "ANN00001.000",
                           "BOB00001.A00", "bob00001.a00", "ANN00001.A05"}) {
    std::string n = name;
    char app[] = "MLNORVEL", who[] = "ANN";
    int16_t h = _NetOpen(n.data(), app, who, 1);
    EXPECT_EQ(h, 0) << name;
    if (h) _NetClose(h);
  }
  EXPECT_EQ(Snapshot(), before);
}

// Receiver X takes M1 and has not read it yet; the queue empties and M2
// gets the same number.  Y must leave X's taken file alone: both messages
// arrive, each once.
TEST_F(SelfHealingTest, TwoReceiversNeverShareATakenFile) {
  ASSERT_EQ(Send("ANN00001", Bytes{'1'}), 0);
  const std::string took = dir_ + "-took", go = dir_ + "-go", got = dir_ + "-got";
  pid_t x = Spawn([&]() -> int {
    quay::ResetState();
    if (Start() != 0) return 20;
    Register("ANN");
    if (Check() != 1) return 21;
    std::string name = Take();
    if (name != "ANN00001.A00") return 22;
    WriteHostFile(took, {});
    AwaitFile(go);
    WriteHostFile(got, Receive(name));
    return 0;
  });
  AwaitFile(took);
  EXPECT_FALSE(Exists("ANN00001.CNT"));
  ASSERT_EQ(Send("ANN00001", Bytes{'2'}), 0);
  ASSERT_EQ(Check(), 1);
  EXPECT_EQ(Take(), "error -1260");
  EXPECT_TRUE(Exists("ANN00001.000"));
  WriteHostFile(go, {});
  EXPECT_EQ(WaitExit(x), 0);
  EXPECT_EQ(ReadHostFile(got), Bytes{'1'});
  EXPECT_EQ(Next(), Bytes{'2'});
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  for (const std::string& f : {took, go, got}) ::unlink(f.c_str());
}

// Counters that cannot be right while messages wait are rebuilt from the
// numbered files present; the reader sees the messages and a send goes in
// behind them.
TEST_F(SelfHealingTest, BrokenCounterIsRebuiltFromTheWaitingFiles) {
  struct Case {
    const char* name;
    bool counter;
    Bytes bytes;
    std::vector<int> order;   // of the three messages' bytes
  } cases[] = {
      // A new (or empty) counter starts at 0 and the send takes that
      // number; the two are found once it is gone.
      {"deleted", false, {}, {5, 3, 4}},
      {"empty", true, {}, {5, 3, 4}},
      {"short", true, {3}, {3, 4, 5}},
      {"write below read", true, Counter(2, 7), {3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile(Host("ANN00001.003"), Scrambled(Bytes{3}));
    WriteHostFile(Host("ANN00001.004"), Scrambled(Bytes{4}));
    if (c.counter) WriteHostFile(Host("ANN00001.CNT"), c.bytes);
    ASSERT_EQ(Send("ANN00001", Bytes{5}), 0) << ErrorText();
    for (int expected : c.order) EXPECT_EQ(Next(), Bytes{static_cast<std::uint8_t>(expected)});
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  }
}

// With no counter, or a dead one, no send is needed: the polls find them.
TEST_F(SelfHealingTest, WaitingFilesWithoutACounterAreFoundByThePoll) {
  for (bool emptyCounter : {false, true}) {
    SCOPED_TRACE(emptyCounter ? "empty counter" : "no counter");
    WriteHostFile(Host("ANN00001.010"), Scrambled(Bytes{10}));
    WriteHostFile(Host("ANN00001.012"), Scrambled(Bytes{12}));
    if (emptyCounter) WriteHostFile(Host("ANN00001.CNT"), {});
    Bytes first;
    for (int poll = 0; poll < 3 && first.empty(); ++poll) first = Next();
    EXPECT_EQ(first, Bytes{10});
    EXPECT_EQ(Next(), Bytes{12});
    EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  }
}

// A sender that died after its rename and before its count: the next
// sender's rename collides and moves on instead of failing.
TEST_F(SelfHealingTest, SenderDeadBeforeItsCountBlocksNothing) {
  WriteHostFile(Host("ANN00001.CNT"), Counter(1, 0));
  WriteHostFile(Host("ANN00001.000"), Scrambled(Bytes{0}));
  WriteHostFile(Host("ANN00001.001"), Scrambled(Bytes{1}));
  ASSERT_EQ(Send("ANN00001", Bytes{2}), 0) << ErrorText();
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(3, 0));
  EXPECT_EQ(Next(), Bytes{0});
  EXPECT_EQ(Next(), Bytes{1});
  EXPECT_EQ(Next(), Bytes{2});
}

// A receiver killed after its take: the message comes back by itself at
// the next poll of another process of the same user, with no repair run.
TEST_F(SelfHealingTest, DeadTakersMessageComesBackAtTheNextPoll) {
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0);
  ASSERT_EQ(Send("ANN00001", Bytes{'b'}), 0);
  pid_t taker = Spawn([&]() -> int {
    quay::ResetState();
    if (Start() != 0) return 20;
    Register("ANN");
    if (Check() != 1 || Take() != "ANN00001.A00") return 21;
    ::raise(SIGKILL);
    return 22;
  });
  EXPECT_EQ(WaitExit(taker), 1000 + SIGKILL);
  EXPECT_TRUE(Exists("ANN00001.A00"));
  EXPECT_EQ(Next(), Bytes{'a'});
  EXPECT_EQ(Next(), Bytes{'b'});
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

// Where a rename without replace is a link and an unlink, a taker killed
// between the two leaves its message under both names: it arrives once.
TEST_F(SelfHealingTest, DeadTakersMessageUnderItsNumberToo) {
  WriteHostFile(Host("ANN00001.041"), Scrambled(Bytes{'a'}));
  ASSERT_EQ(::link(Host("ANN00001.041").c_str(), Host("ANN00001.A41").c_str()), 0);
  WriteHostFile(Host("ANN00001.042"), Scrambled(Bytes{'b'}));
  WriteHostFile(Host("ANN00001.CNT"), Counter(43, 41));
  EXPECT_EQ(Next(), Bytes{'a'});
  EXPECT_EQ(Next(), Bytes{'b'});
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

// The same with the queue empty behind it (no counter left), and taken by
// a receiver still alive: then it stays with its taker.
TEST_F(SelfHealingTest, TakenFileComesBackOnlyWhenItsTakerIsGone) {
  ASSERT_EQ(Send("ANN00001", Bytes{'z'}), 0);
  const std::string took = dir_ + "-took", go = dir_ + "-go";
  pid_t taker = Spawn([&]() -> int {
    quay::ResetState();
    if (Start() != 0) return 20;
    Register("ANN");
    if (Check() != 1 || Take() != "ANN00001.A00") return 21;
    WriteHostFile(took, {});
    AwaitFile(go);
    return 0;   // dies without reading it
  });
  AwaitFile(took);
  EXPECT_FALSE(Exists("ANN00001.CNT"));
  EXPECT_EQ(Check(), 0);
  WriteHostFile(go, {});
  EXPECT_EQ(WaitExit(taker), 0);
  EXPECT_EQ(Next(), Bytes{'z'});
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
  for (const std::string& f : {took, go}) ::unlink(f.c_str());
}

// A receiver of the previous version holds a taken file only from its
// open on: just after its take, the file must not be claimed.
TEST_F(SelfHealingTest, FreshTakenFileNobodyHoldsWaitsOutTheGrace) {
  quay::State().taken_grace_seconds = 3600;
  WriteHostFile(Host("ANN00001.A00"), Scrambled(Bytes{'t'}));
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Take(), "error -10004");
  EXPECT_TRUE(Exists("ANN00001.A00"));
  quay::State().taken_grace_seconds = 0;
  EXPECT_EQ(Next(), Bytes{'t'});
}

// A temporary file its sender let go of long ago is removed by a poll; one
// still being written is held and stays.
TEST_F(SelfHealingTest, TemporaryFilesOfGoneSendersAreRemoved) {
  quay::State().temp_grace_seconds = 0;
  WriteHostFile(Host("AB$%12CD"), Bytes{1, 2, 3});
  char q[] = "ANN00001", app[] = "MLNORVEL", who[] = "ANN";
  int16_t live = _NetOpen(q, app, who, 0);
  ASSERT_NE(live, 0);
  EXPECT_EQ(Check(), 0);
  EXPECT_FALSE(Exists("AB$%12CD"));
  EXPECT_EQ(Listing().size(), 2u);   // NAMES.DAT and the live send's file
  std::uint8_t byte = 9;
  ASSERT_EQ(_NetWrite(live, &byte, 1), 1);
  ASSERT_EQ(_NetClose(live), 0);
  EXPECT_EQ(Next(), Bytes{9});
  EXPECT_EQ(Listing(), std::set<std::string>{"NAMES.DAT"});
}

// One queue that cannot be served (its counter held elsewhere) does not
// keep the process from serving its other users.
TEST_F(SelfHealingTest, BlockedQueueDoesNotStarveTheOthers) {
  Register("BOB");
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0);
  ASSERT_EQ(Send("BOB00001", Bytes{'b'}), 0);
  quay::FileHandle blocker = 0;
  ASSERT_EQ(quay::OpenExisting("M:\\BOB00001.CNT", quay::Access::Exclusive, blocker), 0);
  quay::State().retry_count = 1;
  std::set<std::string> answered;
  Bytes got;
  for (int round = 0; round < 4 && got.empty(); ++round) {
    std::string user;
    ASSERT_EQ(Check(&user), 1);
    answered.insert(user);
    std::string name = Take();
    if (name.rfind("error", 0) != 0) got = Receive(name);
  }
  EXPECT_EQ(got, Bytes{'a'});
  EXPECT_EQ(answered, (std::set<std::string>{"ANN", "BOB"}));
  quay::CloseFile(blocker);
  EXPECT_EQ(Next(), Bytes{'b'});
}

// A start on a directory that is no mailroom changes nothing: the mailroom
// in force, its registrations and the options stay.
TEST_F(SelfHealingTest, FailedStartChangesNothing) {
  const std::string other = dir_ + "/ELSEWHERE";
  ASSERT_EQ(::mkdir(other.c_str(), 0777), 0);
  EXPECT_EQ(Start("[N]M:\\ELSEWHERE/", 0, 0, 0, 4), -8);
  EXPECT_EQ(LastErrorCode(), -10000);
  EXPECT_EQ(ErrorText(), "File NAMES.DAT not found in M:\\ELSEWHERE/");
  EXPECT_FALSE(quay::State().reset_attributes);
  EXPECT_EQ(quay::State().mailroom, "M:\\");
  ASSERT_EQ(Send("ANN00001", Bytes{'k'}), 0);
  EXPECT_TRUE(Listing(other).empty());
  EXPECT_EQ(Next(), Bytes{'k'});
}

// ---- Entries that can be no message: set aside, and the queue moves on.

enum class Odd { Directory, Fifo, LinkToFile, LinkToNothing, ReadOnly };
enum class Where { Numbered, Taken, Counter };

class OddEntries : public SelfHealingTest {
 protected:
  // What a link points to, outside the mailroom: a message of its own.
  std::string Outside() const { return dir_ + "-outside"; }
  void TearDown() override {
    ::unlink(Outside().c_str());
    SelfHealingTest::TearDown();
  }
  // `name` made odd in place; a regular file it replaces goes first.
  void MakeOdd(const std::string& name, Odd odd) {
    const std::string host = Host(name);
    if (odd != Odd::ReadOnly) ::unlink(host.c_str());
    switch (odd) {
      case Odd::Directory: ASSERT_EQ(::mkdir(host.c_str(), 0770), 0); break;
      case Odd::Fifo: ASSERT_EQ(::mkfifo(host.c_str(), 0660), 0); break;
      case Odd::LinkToFile:
        WriteHostFile(Outside(), Scrambled(Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
        ASSERT_EQ(::symlink(Outside().c_str(), host.c_str()), 0);
        break;
      case Odd::LinkToNothing: ASSERT_EQ(::symlink(Outside().c_str(), host.c_str()), 0); break;
      case Odd::ReadOnly:
        if (!Exists(name)) WriteHostFile(host, Scrambled(Bytes{'r'}));
        ASSERT_EQ(::chmod(host.c_str(), 0440), 0);
        break;
    }
  }
  // The set-aside entry is the very one made odd, of the same kind.
  void ExpectSetAside(const std::string& name, Odd odd) {
    struct stat st {};
    ASSERT_EQ(::lstat(Host(std::string("DAMAGED/") + name).c_str(), &st), 0) << name << " was not set aside";
    // Gone from the queue; a counter's name leads to a new counter if any.
    const bool there = ::lstat(Host(name).c_str(), &st) == 0;
    EXPECT_TRUE(!there || (name.ends_with(".CNT") && S_ISREG(st.st_mode) && (st.st_mode & 0200))) << name;
    ::lstat(Host(std::string("DAMAGED/") + name).c_str(), &st);
    switch (odd) {
      case Odd::Directory: EXPECT_TRUE(S_ISDIR(st.st_mode)); break;
      case Odd::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
      case Odd::LinkToFile:
      case Odd::LinkToNothing: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
      case Odd::ReadOnly: EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & 0777) == 0440); break;
    }
    if (odd == Odd::LinkToFile) {
      // Never acted on through the link.
      EXPECT_EQ(ReadHostFile(Outside()), Scrambled(Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
    }
  }
};

class OddEntryTest : public OddEntries, public ::testing::WithParamInterface<std::tuple<Where, Odd>> {};
class OddCounterTest : public OddEntries, public ::testing::WithParamInterface<Odd> {};

TEST_P(OddEntryTest, IsSetAsideAndTheQueueMovesOn) {
  const auto [where, odd] = GetParam();
  switch (where) {
    case Where::Numbered:
      ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
      ASSERT_EQ(Send("ANN00001", Bytes{'b'}), 0) << ErrorText();
      MakeOdd("ANN00001.000", odd);
      EXPECT_EQ(Next(), Bytes{'b'});
      ExpectSetAside("ANN00001.000", odd);
      break;
    case Where::Taken:
      ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
      MakeOdd("ANN00001.A00", odd);
      EXPECT_EQ(Next(), Bytes{'a'});
      ExpectSetAside("ANN00001.A00", odd);
      break;
    case Where::Counter:
      // A message waits; a send meets the odd counter, and then a poll.
      ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
      MakeOdd("ANN00001.CNT", odd);
      EXPECT_EQ(Send("ANN00001", Bytes{'b'}), 0) << ErrorText();
      ExpectSetAside("ANN00001.CNT", odd);
      EXPECT_EQ(Next(), Bytes{'a'});
      EXPECT_EQ(Next(), Bytes{'b'});
      break;
  }
  EXPECT_EQ(Next(), Bytes{});
}

// A counter odd while nobody sends: the receiver's own polls get past it.
TEST_P(OddCounterTest, IsSetAsideByTheReceiverToo) {
  const Odd odd = GetParam();
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
  MakeOdd("ANN00001.CNT", odd);
  Bytes got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.empty() && std::chrono::steady_clock::now() < until) got = Next();
  EXPECT_EQ(got, Bytes{'a'});
  ExpectSetAside("ANN00001.CNT", odd);
}

// The receive that meets the odd counter gets the waiting message: the
// counter is counted again from the messages present on that receive.
TEST_P(OddCounterTest, TheReceiveThatMeetsItGetsTheMessage) {
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
  ASSERT_EQ(Send("ANN00001", Bytes{'b'}), 0) << ErrorText();
  MakeOdd("ANN00001.CNT", GetParam());
  ASSERT_EQ(Check(), 1);
  const std::string name = Take();
  ASSERT_EQ(name, "ANN00001.A00") << ErrorText();
  EXPECT_EQ(Receive(name), Bytes{'a'});
  ExpectSetAside("ANN00001.CNT", GetParam());
  EXPECT_EQ(Next(), Bytes{'b'});
  EXPECT_EQ(Next(), Bytes{});
}

const char* OddName(Odd odd) {
  static const char* names[] = {"Directory", "Fifo", "LinkToFile", "LinkToNothing", "ReadOnly"};
  return names[static_cast<int>(odd)];
}
const auto kOdds = ::testing::Values(Odd::Directory, Odd::Fifo, Odd::LinkToFile, Odd::LinkToNothing, Odd::ReadOnly);

std::string WhereOddName(const ::testing::TestParamInfo<std::tuple<Where, Odd>>& info) {
  static const char* where[] = {"Numbered", "Taken", "Counter"};
  return std::string(where[static_cast<int>(std::get<0>(info.param))]) + OddName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Entries, OddEntryTest,
                         ::testing::Combine(::testing::Values(Where::Numbered, Where::Taken, Where::Counter), kOdds),
                         WhereOddName);
INSTANTIATE_TEST_SUITE_P(Counters, OddCounterTest, kOdds,
                         [](const ::testing::TestParamInfo<Odd>& info) { return std::string(OddName(info.param)); });

// Two Unix users of the mailroom's group: one makes a message she sent
// read-only for everyone (0440), or unreadable for the others (0400).  The
// other's receive sets it aside and gets the next one.
class TwoUsersTest : public SelfHealingTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(TwoUsersTest, AMessageItsSenderLockedStopsNoOtherMail) {
  constexpr gid_t kGroup = 47011;
  constexpr uid_t kSender = 47012, kReceiver = 47013;
  if (::geteuid() != 0) GTEST_SKIP() << "this test runs its two users as other uids, which needs root";
  ASSERT_EQ(::chown(dir_.c_str(), 0, kGroup), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 02770), 0);
  ASSERT_EQ(::chown(Host("NAMES.DAT").c_str(), 0, kGroup), 0);
  ASSERT_EQ(::chmod(Host("NAMES.DAT").c_str(), 0660), 0);
  const std::string records = dir_ + "-records";
  ASSERT_EQ(::mkdir(records.c_str(), 01777), 0);
  ::chmod(records.c_str(), 01777);
  ::setenv("ORVEL_FLUSH_RECORDS", records.c_str(), 1);
  const mode_t locked = GetParam();
  auto asUser = [&](uid_t uid, const std::function<int()>& body) {
    return WaitExit(Spawn([&]() -> int {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(uid) != 0) return 90;
      quay::ResetState();
      if (Start() != 0) return 91;
      return body();
    }));
  };
  EXPECT_EQ(asUser(kSender,
                   [&]() -> int {
                     if (Send("ANN00001", Bytes{'1'}) != 0) return 1;
                     if (::chmod(Host("ANN00001.000").c_str(), locked) != 0) return 2;
                     return Send("ANN00001", Bytes{'2'}) == 0 ? 0 : 3;
                   }),
            0);
  EXPECT_EQ(asUser(kReceiver,
                   [&]() -> int {
                     char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
                     if (_NetSubmitName(app, user, pw) != 0) return 1;
                     return Next() == Bytes{'2'} ? 0 : 2;
                   }),
            0);
  struct stat st {};
  EXPECT_EQ(::lstat(Host("DAMAGED/ANN00001.000").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kSender);
  ::unsetenv("ORVEL_FLUSH_RECORDS");
  std::string cmd = "rm -rf '" + records + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, TwoUsersTest, ::testing::Values(mode_t{0440}, mode_t{0400}),
                         [](const ::testing::TestParamInfo<mode_t>& info) {
                           return info.param == 0440 ? std::string("ReadOnly") : std::string("OwnerOnly");
                         });
