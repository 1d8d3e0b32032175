// Start-up, the error text and the name registry, on a real mailroom.
#include "tests/support/mailroom_fixture.h"

#include <sys/file.h>
#include <sys/wait.h>

#include "dispatcher/digest.h"
#include "dispatcher/errors.h"
#include "dispatcher/pause.h"

using namespace quaytest;

namespace {

// Checks the dispatcher's calls against a mailroom directory on disk: how start-up turns its
// arguments into settings, which result and detail codes failures give, and how names are claimed,
// looked up, removed and given new passwords. The calls share the state behind quay::State(), so
// what one call stores decides what the next returns, and some tests read or reset that state
// directly. NAMES.DAT has to exist before a start succeeds, which is why tests write it first.
// Timing tests swap the clock for a scripted one, so intervals and pauses are tested without
// waiting.
Bytes DigestOf(const char* password) {
  std::string copy = password;
  auto d = quay::DigestPassword(copy.data());
  return Bytes(d.begin(), d.end());
}

}  // namespace

class StartTest : public MailroomTest {};

TEST_F(StartTest, ErrorBeforeAnyFailure) {
  char text[256];
  EXPECT_EQ(_NetGetError(text), 0);
  EXPECT_STREQ(text, "Internal Dispatcher error: 0");
  EXPECT_EQ(_NetCheckDriver(), 1);
  EXPECT_EQ(_NetInitCheck(), 1);
}

TEST_F(StartTest, MissingNamesFileNamesThePath) {
  EXPECT_EQ(Start("[N]M:\\"), -8);
  EXPECT_EQ(ErrorText(), "File NAMES.DAT not found in M:\\");
  char text[256];
  EXPECT_EQ(_NetGetError(text), -8);
}

// Only the low 16 bits of an argument count, and a full value of 0 asks for the default. The
// interval is stored times 18: 0x10002 has low bits 2 and gives 36, while 2000 gives 36000, which
// wraps to -29536 in 16 bits.
TEST_F(StartTest, DefaultsAndArguments) {
  WriteNames({});
  struct Case {
    int32_t interval, retries, pause;
    int16_t wantInterval, wantRetries, wantPause;
  } cases[] = {
      {0, 0, 0, 180, 5, 10},
      {10, 0, 0, 180, 5, 10},
      {1, 7, 3, 18, 7, 3},
      {0x10002, 0x10000, 0x20004, 36, 0, 4},   // low 16 bits; a non-zero 0 sets 0
      {2000, 0, 0, static_cast<int16_t>(static_cast<uint16_t>(36000)), 5, 10},
  };
  for (const auto& c : cases) {
    // Each case needs fresh state, or a default could be mistaken for a value left by the case
    // before.
    quay::ResetState();
    ASSERT_EQ(Start("M:\\", c.interval, c.retries, c.pause), 0);
    EXPECT_EQ(quay::State().check_interval, c.wantInterval) << c.interval;
    EXPECT_EQ(quay::State().retry_count, c.wantRetries) << c.retries;
    EXPECT_EQ(quay::State().retry_pause, c.wantPause) << c.pause;
  }
}

TEST_F(StartTest, ZeroRetriesFailAtOnceAsBusy) {
  WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
  // 0x10000 is not 0, so it does not ask for the default of 5, but its low 16 bits are 0 and
  // retry_count becomes 0. The look-up then reports the file as busy although nothing else holds
  // it.
  ASSERT_EQ(Start("M:\\", 0, 0x10000), 0);
  char app[] = "MLNORVEL", user[] = "ANN";
  char queue[14];
  EXPECT_EQ(_NetWhereIs(app, user, queue), -8);
  EXPECT_EQ(LastErrorCode(), -1260);
  EXPECT_EQ(ErrorText(), "NAMES.DAT file in use, try again later.");
}

// The registry start-up found is gone (the mailroom's mount taken away):
// the look-up fails on the mailroom, and no name is called unknown.
TEST_F(StartTest, RegistryGoneAfterStartIsTheMailroomOutOfReach) {
  WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
  ASSERT_EQ(Start("M:\\"), 0);
  ASSERT_EQ(::unlink(Host("NAMES.DAT").c_str()), 0);
  char app[] = "MLNORVEL", user[] = "ANN";
  char queue[14];
  EXPECT_EQ(_NetWhereIs(app, user, queue), -8);
  EXPECT_EQ(LastErrorCode(), -1240);
  EXPECT_EQ(ErrorText(), "Error accessing a mailroom file. Call Admin");
}

TEST_F(StartTest, OptionsOnlyEverTurnOn) {
  WriteNames({});
  ASSERT_EQ(Start("[N]M:\\", 0, 0, 0, 0), 0);
  EXPECT_TRUE(quay::State().reset_attributes);
  // A start without "[N]" leaves the flag set by the earlier one, so only resetting the state
  // clears it.
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 0), 0);
  EXPECT_TRUE(quay::State().reset_attributes);
  EXPECT_FALSE(quay::State().notify_option);
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 2), 0);
  EXPECT_TRUE(quay::State().notify_option);
  EXPECT_EQ(quay::State().mailroom, "M:\\");
}

// A refused start must leave the settings of the last good one whole. The first text never closes
// its bracket, and the second is 133 characters long.
TEST_F(StartTest, RefusedTextsChangeNothing) {
  WriteNames({});
  ASSERT_EQ(Start("M:\\"), 0);
  struct Case {
    std::string text;
    int16_t detail;
  } cases[] = {
      {"[N M:\\", quay::kErrOptionGroup},
      {"M:\\" + std::string(130, 'A'), quay::kErrPathTooLong},
  };
  for (const auto& c : cases) {
    // None of these numbers may be stored: retry_count keeps the default 5 from the good start
    // above, and neither option flag is turned on.
    EXPECT_EQ(_NetInitStart(0, 9, 9, 7, const_cast<char*>(c.text.c_str())), -8);
    EXPECT_EQ(LastErrorCode(), c.detail);
    EXPECT_EQ(ErrorText(), quay::DetailText(c.detail, "", 0));
    EXPECT_EQ(quay::State().mailroom, "M:\\");
    EXPECT_EQ(quay::State().retry_count, 5);
    EXPECT_FALSE(quay::State().reset_attributes);
    EXPECT_FALSE(quay::State().notify_option);
  }
}

// A clock that reads from a script, one value per call, and then stays.
namespace {
std::vector<uint32_t> gScript;
std::size_t gReads = 0;
// Past the end of the script the last value repeats, while gReads goes on counting. The script
// must hold at least one value, because size() - 1 wraps round on an empty one.
plat::ClockReading ScriptedClock() {
  uint32_t t = gScript[std::min(gReads, gScript.size() - 1)];
  ++gReads;
  return {t, 0};
}
void UseScript(std::vector<uint32_t> script) {
  gScript = std::move(script);
  // Starting again from 0 lets a test read gReads as the number of clock reads made under its own
  // script.
  gReads = 0;
  plat::SetClockSource(&ScriptedClock);
}
}  // namespace

TEST_F(StartTest, PauseEndsAcrossMidnight) {
  // A pause of 30000 units that starts just before midnight: the clock
  // going back to 0 ends it, long before the pause could elapse.
  UseScript({plat::PackTime(23, 59, 59, 95), plat::PackTime(23, 59, 59, 99),
             plat::PackTime(0, 0, 0, 2)});
  // The last reading repeats for good, so a wait that looked only for start plus pause would never
  // return here.
  quay::WaitPackedPause(30000);
  EXPECT_LE(gReads, 4u);
}

TEST_F(StartTest, PauseEndsWhenTheClockPassesStartPlusPause) {
  UseScript({plat::PackTime(10, 0, 0, 0), plat::PackTime(10, 0, 0, 5),
             plat::PackTime(10, 0, 0, 10), plat::PackTime(10, 0, 0, 11)});
  quay::WaitPackedPause(10);
  // The reads are the start, +5 and +10. Reaching start plus pause exactly is enough, so the
  // reading at +11 is never used.
  EXPECT_EQ(gReads, 3u);
}

class CheckIntervalTest : public MailroomTest {};

TEST_F(CheckIntervalTest, IntervalArithmeticIncludingMidnight) {
  WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
  ASSERT_EQ(Start(), 0);
  char app[] = "MLNORVEL", user[] = "ann", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  // With a message waiting, a result of 1 shows that the queue was looked at and 0 that the
  // interval held the check back.
  WriteHostFile(Host("ANN00001.CNT"), Counter(1, 0));
  WriteHostFile(Host("ANN00001.000"), Bytes{1});
  char a[24], u[24];
  struct Step {
    uint32_t now;
    int expect;
  } steps[] = {
      {plat::PackTime(12, 0, 0, 0), 1},     // last check 0: looks at once
      {plat::PackTime(12, 0, 0, 50), 0},    // 50 later: within 180
      {plat::PackTime(12, 0, 0, 179), 0},
      {plat::PackTime(12, 0, 0, 180), 1},   // 180 later: looks
      {plat::PackTime(12, 0, 0, 130), 0},   // slightly backwards: counts as within
      {plat::PackTime(0, 0, 0, 5), 1},      // after midnight: a large negative diff
  };
  // The steps depend on their order, since a check that looks moves the last check time on. After
  // the look at 180, the reading 130 is 50 behind and counts as within the interval, but the fall
  // from noon to just after midnight is far larger and causes a look.
  for (const auto& s : steps) {
    UseScript({s.now});
    EXPECT_EQ(_NetCheckQueue(a, u), s.expect) << std::hex << s.now;
    if (s.expect) {
      EXPECT_STREQ(a, "MLNORVEL");
      EXPECT_STREQ(u, "ANN");
    }
  }
}

TEST_F(CheckIntervalTest, JustAfterMidnightTheClockItselfIsBelowTheInterval) {
  WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
  ASSERT_EQ(Start(), 0);
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  WriteHostFile(Host("ANN00001.CNT"), Counter(1, 0));
  char a[24], u[24];
  // No check has looked yet, so the last check is still 0 and this early time falls inside the
  // interval. The test above looks at an even earlier time, because its last check was around
  // noon.
  UseScript({plat::PackTime(0, 0, 0, 20)});   // 20 - 0 < 180
  EXPECT_EQ(_NetCheckQueue(a, u), 0);
}

// Four records cover the cases: BOB appears under two applications, without a password in the
// first and with one in the second, so a match needs both user and application. The 0x5A fill in
// the second BOB record makes changes to its spare bytes visible.
class NamesTest : public MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001", DigestOf("tulip")),
                HandMadeNameRecord("BOB", "MLNORVEL", "BOB00001"),
                HandMadeNameRecord("BOB", "OTHERAPP", "BOB00002", DigestOf("x"), 0x5A),
                HandMadeNameRecord("CAROL", "MLNORVEL", "CAROL001", DigestOf("wrong"))});
    ASSERT_EQ(Start(), 0);
  }
  // Works on copies because _NetSubmitName upper-cases its arguments in place, which must not
  // happen to string literals.
  int16_t Submit(const char* user, const char* password, const char* app = "MLNORVEL") {
    std::string a = app, u = user, p = password;
    return _NetSubmitName(a.data(), u.data(), p.data());
  }
  int FilledSlots() const {
    int n = 0;
    for (const auto& s : quay::State().names) n += !s.free();
    return n;
  }
};

// The results are 0 for accepted, -102 for a wrong password and -29 for a pair of user and
// application that is not registered. CAROL exists, but not under NOAPP.
TEST_F(NamesTest, SubmitTable) {
  struct Case {
    const char* user;
    const char* password;
    const char* app;
    int16_t result;
  } cases[] = {
      {"ann", "TULIP", "MLNORVEL", 0},     {"ANN", "tulip", "mlnorvel", 0},
      {"ANN", "tulipx", "MLNORVEL", -102}, {"BOB", "", "MLNORVEL", 0},
      {"BOB", "", "OTHERAPP", -102},       {"BOB", "X", "OTHERAPP", 0},
      {"DAVE", "", "MLNORVEL", -29},       {"CAROL", "", "NOAPP", -29},
  };
  for (const auto& c : cases) {
    // A name already held is accepted without a password check, so without this the "tulipx" row
    // would return 0 instead of -102.
    for (auto& s : quay::State().names) s.Clear();
    EXPECT_EQ(Submit(c.user, c.password, c.app), c.result) << c.user << "/" << c.app;
  }
}

TEST_F(NamesTest, UpperCasesInTheCallersBuffers) {
  char app[] = "mlNorvel", user[] = "ann", pw[] = "tulip";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  EXPECT_STREQ(app, "MLNORVEL");
  EXPECT_STREQ(user, "ANN");
  EXPECT_STREQ(pw, "TULIP");
}

TEST_F(NamesTest, SecondSubmitUsesOneSlotAndSkipsThePassword) {
  EXPECT_EQ(Submit("ANN", "tulip"), 0);
  EXPECT_EQ(Submit("ANN", "not the password"), 0);
  EXPECT_EQ(FilledSlots(), 1);
  // Free slots are taken from the top of the ten, so the first name goes into slot 9.
  EXPECT_STREQ(quay::State().names[9].user, "ANN");
  EXPECT_STREQ(quay::State().names[9].queue, "ANN00001");
}

TEST_F(NamesTest, HighestFreeSlotIsTaken) {
  auto& names = quay::State().names;
  for (int i = 0; i < 10; ++i) std::snprintf(names[i].user, 24, "U%d", i);
  names[2].Clear();
  names[7].Clear();
  EXPECT_EQ(Submit("BOB", ""), 0);
  EXPECT_STREQ(names[7].user, "BOB");
  EXPECT_TRUE(names[2].free());
  EXPECT_EQ(Submit("ANN", "tulip"), 0);
  EXPECT_STREQ(names[2].user, "ANN");
  // An empty password is wrong for this record and would give -102 if a slot were free. The full
  // table is reported first, as -103.
  EXPECT_EQ(Submit("BOB", "", "OTHERAPP"), -103);
}

TEST_F(NamesTest, WrongPasswordLeavesSlotsAlone) {
  EXPECT_EQ(Submit("ANN", "nope"), -102);
  EXPECT_EQ(FilledSlots(), 0);
}

TEST_F(NamesTest, RemoveTable) {
  ASSERT_EQ(Submit("ANN", "tulip"), 0);
  ASSERT_EQ(Submit("BOB", ""), 0);
  ASSERT_EQ(Submit("BOB", "x", "OTHERAPP"), 0);
  char app[] = "mlnorvel", bob[] = "bob", dave[] = "DAVE";
  EXPECT_EQ(_NetRemoveName(app, bob), 0);
  EXPECT_STREQ(bob, "BOB");
  // BOB is still held under OTHERAPP, but removal matches the application too, so this pair is no
  // longer found.
  EXPECT_EQ(_NetRemoveName(app, bob), -29);
  EXPECT_EQ(_NetRemoveName(app, dave), -29);
  EXPECT_EQ(FilledSlots(), 2);
  char star[] = "*", any[] = "WHATEVER";
  // The user "*" empties all slots whatever the application says.
  EXPECT_EQ(_NetRemoveName(any, star), 0);
  EXPECT_EQ(FilledSlots(), 0);
}

TEST_F(NamesTest, WhereIsIgnoresPasswords) {
  char app[] = "MLNORVEL", user[] = "carol", queue[14];
  // The filler shows that the call writes the terminating null itself; without it the comparison
  // would run on into the Zs.
  std::memset(queue, 'Z', sizeof queue);
  EXPECT_EQ(_NetWhereIs(app, user, queue), 0);
  EXPECT_STREQ(queue, "CAROL001");
  char other[] = "OTHERAPP", ann[] = "ANN";
  EXPECT_EQ(_NetWhereIs(other, ann, queue), -29);
}

TEST_F(NamesTest, OverlongNamesAreRefused) {
  // One character over the limit: 23 characters and a null fill the 24 bytes of a slot's user
  // field.
  std::string longName(24, 'N');
  char app[] = "MLNORVEL", pw[] = "", queue[14];
  const auto before = ReadHostFile(Host("NAMES.DAT"));
  EXPECT_EQ(_NetSubmitName(app, longName.data(), pw), -8);
  EXPECT_EQ(LastErrorCode(), quay::kErrNameTooLong);
  // The long text now stands in the application's place, since both names are held to the limit.
  EXPECT_EQ(_NetWhereIs(longName.data(), app, queue), -8);
  char oldpw[] = "", newpw[] = "X";
  EXPECT_EQ(_NetChangePassword(app, longName.data(), oldpw, newpw), -8);
  EXPECT_EQ(ErrorText(), "User or application name is longer than 23 characters.");
  EXPECT_EQ(ReadHostFile(Host("NAMES.DAT")), before);
}

TEST_F(NamesTest, ChangePasswordRewritesOnlyTheDigest) {
  const auto before = ReadHostFile(Host("NAMES.DAT"));
  char app[] = "otherapp", user[] = "bob", oldpw[] = "x", newpw[] = "lilac";
  ASSERT_EQ(_NetChangePassword(app, user, oldpw, newpw), 0);
  EXPECT_STREQ(oldpw, "X");
  EXPECT_STREQ(newpw, "LILAC");
  auto after = ReadHostFile(Host("NAMES.DAT"));
  ASSERT_EQ(after.size(), before.size());
  Bytes expected = before;
  Bytes digest = DigestOf("LILAC");
  // Records start at byte 1024 and take 134 bytes each, with the digest 62 bytes in. OTHERAPP's
  // BOB is the third record, index 2, so its 16 digest bytes start at 1024 + 268 + 62 = 1354.
  std::memcpy(expected.data() + 1024 + 2 * 134 + 62, digest.data(), 16);
  EXPECT_EQ(after, expected);   // spare bytes 0x5A and every other record unchanged
  EXPECT_EQ(Submit("BOB", "lilac", "OTHERAPP"), 0);
}

TEST_F(NamesTest, ChangePasswordWithWrongOldChangesNothing) {
  const auto before = ReadHostFile(Host("NAMES.DAT"));
  char app[] = "MLNORVEL", user[] = "ANN", oldpw[] = "rose", newpw[] = "lilac";
  EXPECT_EQ(_NetChangePassword(app, user, oldpw, newpw), -102);
  char dave[] = "DAVE";
  EXPECT_EQ(_NetChangePassword(app, dave, oldpw, newpw), -29);
  EXPECT_EQ(ReadHostFile(Host("NAMES.DAT")), before);
}

TEST_F(NamesTest, ATrailingPartialRecordIsNotARecord) {
  auto file = ReadHostFile(Host("NAMES.DAT"));
  Bytes partial = HandMadeNameRecord("EVE", "MLNORVEL", "EVE00001");
  // 100 of the record's 134 bytes reach past the digest, which ends at byte 78, so the piece must
  // be refused for its length and not for a missing digest.
  file.insert(file.end(), partial.begin(), partial.begin() + 100);
  WriteHostFile(Host("NAMES.DAT"), file);
  EXPECT_EQ(Submit("EVE", ""), -29);
  EXPECT_EQ(Submit("CAROL", "wrong"), 0);
}

// The start made in SetUp stays in force, so the look-ups must find records written to the file
// after it.
TEST_F(NamesTest, ManyRecordsAcrossReadChunks) {
  std::vector<Bytes> records;
  for (int i = 0; i < 700; ++i) {
    char user[24], queue[9];
    std::snprintf(user, sizeof user, "USER%04d", i);
    std::snprintf(queue, sizeof queue, "Q%07d", i);
    records.push_back(HandMadeNameRecord(user, "MLNORVEL", queue));
  }
  WriteNames(records);
  // The first and last records, and those on both sides of index 256, where a mistake in carrying
  // on from one block to the next would show.
  for (int i : {0, 255, 256, 257, 511, 699}) {
    char app[] = "MLNORVEL", user[24], queue[14], want[9];
    std::snprintf(user, sizeof user, "USER%04d", i);
    std::snprintf(want, sizeof want, "Q%07d", i);
    ASSERT_EQ(_NetWhereIs(app, user, queue), 0) << i;
    EXPECT_STREQ(queue, want);
  }
}

TEST_F(NamesTest, NamesFileHeldByAnotherProcessBeyondTheRetries) {
  // Few retries and a short pause keep the expected failures quick.
  ASSERT_EQ(Start("M:\\", 0, 3, 2), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  if (child == 0) {
    plat::FileHandle h = 0;
    int rc = plat::FileOpenHost("M:\\NAMES.DAT", plat::mode::kReadWrite | plat::mode::kDenyAll,
                                plat::Disposition::OpenExisting, 0, h);
    char c = rc == 0 ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) _exit(2);
    ::pause();
    // _exit ends the child without running the exit handlers and buffer flushes it inherited from
    // the test process.
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has tried its open, so the calls below are certain to meet the held
  // file.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "TULIP", queue[14];
  EXPECT_EQ(_NetSubmitName(app, user, pw), -8);
  EXPECT_EQ(ErrorText(), "NAMES.DAT file in use, try again later.");
  EXPECT_EQ(_NetWhereIs(app, user, queue), -8);
  EXPECT_EQ(LastErrorCode(), -1260);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(_NetWhereIs(app, user, queue), 0);   // the holder is gone with its locks
  ::close(ready[0]);
  ::close(ready[1]);
}
