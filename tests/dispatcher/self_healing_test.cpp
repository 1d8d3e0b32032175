// Queues that recover by themselves from whatever a process did before it
// died, and files a caller can never make the dispatcher delete.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

#include <sys/stat.h>

#include <chrono>
#include <map>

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
  // The queue is full until it empties; then sends go through again.
  EXPECT_EQ(Send("ANN00001", Bytes{1}), -8);
  EXPECT_EQ(LastErrorCode(), -10003);
  for (unsigned n = 537; n < 999; ++n) ASSERT_EQ(Next(), Bytes{static_cast<std::uint8_t>(n % 251)}) << n;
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
