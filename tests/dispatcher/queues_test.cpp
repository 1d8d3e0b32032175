// Queues, counters and handles on a real mailroom directory.
#include "tests/support/mailroom_fixture.h"
#include "tests/support/process_helpers.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>

#include "dispatcher/constants.h"
#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/recycle.h"
#include "dispatcher/sending_dir.h"
#include "dispatcher/state.h"
#include "dispatcher/tempname.h"
#include "platform/fs/dir_watch.h"

using namespace quaytest;

namespace {

Bytes Pattern(std::size_t n, unsigned seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 131 + seed * 7) ^ (i >> 8));
  return b;
}

}  // namespace

class QueueTest : public OneQueueTest {
 protected:
  std::string Take() {
    Check();
    char name[16] = {};
    int16_t rc = _NetReadQueue(name);
    return rc == 0 ? std::string(name) : "error " + std::to_string(rc);
  }
};

TEST_F(QueueTest, FirstSendCreatesTheCounterAndFileZero) {
  const Bytes payload = Pattern(5000, 1);
  ASSERT_EQ(Send("ANN00001", payload), 0) << ErrorText();
  EXPECT_EQ(Leftovers(), (std::set<std::string>{"ANN00001.CNT", "ANN00001.000"}));
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  EXPECT_EQ(ReadHostFile(Host("ANN00001.000")), Scrambled(payload));
}

// Another user's sender (of this host or another) has just made SENDING and
// not yet given it the mailroom's group and mode.  A first send of this
// user, in a process of its own, waits for that, or where it stays closed
// writes beside the queues: it never fails.
TEST_F(QueueTest, AFirstSendBesideASendingDirectoryAnotherUserIsMaking) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to send as two users";
  constexpr gid_t kGroup = 65534;
  constexpr uid_t kSender = 65534, kMaker = 65533;
  const std::string sending = Host("SENDING");
  for (const bool opened : {true, false}) {
    SCOPED_TRACE(opened ? "opened to the group after a while" : "left closed");
    ASSERT_EQ(std::system(("rm -rf '" + sending + "' '" + Host("ANN00001") + "'.*").c_str()), 0);
    ASSERT_EQ(::chown(dir_.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 02770), 0);
    ASSERT_EQ(::mkdir(sending.c_str(), 0700), 0);
    ASSERT_EQ(::chown(sending.c_str(), kMaker, kGroup), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t sender = Spawn([&]() -> int {
      ::close(ready[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kSender) != 0) return 10;
      quay::ResetState();
      if (Start() != 0) return 11;
      if (::write(ready[1], "r", 1) != 1) return 12;
      const int rc = SendPayload("ANN00001", Pattern(300, 2));
      if (rc != 0) std::fprintf(stderr, "send step %d, detail %d\n", rc, quay::State().last_error);
      return rc == 0 ? 0 : 40 + rc;
    });
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    if (opened) {
      ::usleep(100 * 1000);
      EXPECT_EQ(::chmod(sending.c_str(), 02770), 0);
    }
    EXPECT_EQ(WaitExit(sender), 0);
    EXPECT_EQ(Leftovers(), (std::set<std::string>{"ANN00001.CNT", "ANN00001.000"}));
    EXPECT_EQ(ReadHostFile(Host("ANN00001.000")), Scrambled(Pattern(300, 2)));
  }
}

// Where the mailroom's file system tells of changes, mail sent since the
// last check is found at once, inside the check interval; the checks
// themselves change nothing, so with no mail sent the interval holds.
TEST_F(QueueTest, MailSentInsideTheCheckIntervalIsFoundWhereTheFileSystemTells) {
  struct statfs fs {};
  ASSERT_EQ(::statfs(dir_.c_str(), &fs), 0);
  const bool tells = plat::FsReportsChanges(static_cast<long>(fs.f_type));
  quay::State().check_interval = 32000;
  char a[24] = {}, u[24] = {};
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(_NetCheckQueue(a, u), 0);
  ASSERT_EQ(Send("ANN00001", Pattern(100, 1)), 0) << ErrorText();
  EXPECT_EQ(_NetCheckQueue(a, u), tells ? 1 : 0);
  if (tells) {
    EXPECT_STREQ(u, "ANN");
  }
  EXPECT_EQ(_NetCheckQueue(a, u), 0);
  EXPECT_EQ(_NetCheckQueue(a, u), 0);
  // Taking the message and telling the dispatcher it arrived are changes
  // too; the check after them finds nothing waiting.
  EXPECT_EQ(Take().rfind("ANN00001", 0), 0u);
  EXPECT_EQ(_NetCheckQueue(a, u), 0);
}

TEST_F(QueueTest, TakingTheOnlyMessageDeletesTheCounter) {
  const Bytes payload = Pattern(70000, 2);
  ASSERT_EQ(Send("ANN00001", payload), 0);
  ASSERT_EQ(Check(), 1);
  EXPECT_EQ(Take(), "ANN00001.A00");
  EXPECT_EQ(Leftovers(), (std::set<std::string>{"ANN00001.A00"}));
  int16_t closed = -1;
  EXPECT_EQ(Receive("ANN00001.A00", &closed), payload);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
  EXPECT_EQ(Check(), 0);
  ASSERT_EQ(Send("ANN00001", Bytes{9}), 0);
  EXPECT_TRUE(Exists("ANN00001.000"));
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
}

ino_t InodeOf(const std::string& host) {
  struct stat st {};
  return ::stat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The counter of a queue that empties waits in the sending directory and
// becomes the next new counter, of whichever queue; with a spare there
// already, an emptied counter goes.
TEST_F(QueueTest, AnEmptiedCounterIsTheNextNewOne) {
  const std::string spare = Host("SENDING/SPARE");
  ASSERT_EQ(Send("ANN00001", Bytes{1}), 0);
  const ino_t first = InodeOf(Host("ANN00001.CNT"));
  ASSERT_NE(first, 0u);
  EXPECT_EQ(Receive(Take()), Bytes{1});
  EXPECT_FALSE(Exists("ANN00001.CNT"));
  EXPECT_EQ(InodeOf(spare), first);
  EXPECT_EQ(ReadHostFile(spare), Bytes{});
  ASSERT_EQ(Send("BOB00001", Bytes{2}), 0);
  EXPECT_EQ(InodeOf(Host("BOB00001.CNT")), first);
  EXPECT_EQ(ReadHostFile(Host("BOB00001.CNT")), Counter(1, 0));
  EXPECT_FALSE(Exists("SENDING/SPARE"));

  ASSERT_EQ(Send("ANN00001", Bytes{3}), 0);
  const ino_t second = InodeOf(Host("ANN00001.CNT"));
  WriteHostFile(spare, {});
  const ino_t handMade = InodeOf(spare);
  EXPECT_EQ(Receive(Take()), Bytes{3});
  EXPECT_FALSE(Exists("ANN00001.CNT"));
  EXPECT_EQ(InodeOf(spare), handMade);
  EXPECT_NE(handMade, second);
}

// A spare that is not a bare empty file of one name is never counted into.
TEST_F(QueueTest, OnlyABareSpareBecomesACounter) {
  const std::string spare = Host("SENDING/SPARE");
  struct Case {
    const char* what;
    std::function<void()> make;
    bool stays;
  };
  quay::FileHandle holder = 0;
  const Case cases[] = {
      // A reader died between giving the spare its name and dropping the
      // counter's: the file is still BOB's counter.
      {"still a counter", [&] {
         WriteHostFile(Host("BOB00001.CNT"), {});
         ASSERT_EQ(::link(Host("BOB00001.CNT").c_str(), spare.c_str()), 0);
       }, true},
      // Made a counter of, it would keep the two bytes beyond the count.
      {"written into", [&] { WriteHostFile(spare, Bytes{4, 0, 2, 0, 9, 9}); }, false},
      {"held by another open", [&] {
         WriteHostFile(spare, {});
         ASSERT_EQ(quay::OpenExisting("M:\\SENDING\\SPARE", quay::Access::Exclusive, holder), 0);
       }, true},
  };
  ASSERT_EQ(Send("ANN00001", Bytes{0}), 0);   // makes the sending directory
  EXPECT_EQ(Receive(Take()), Bytes{0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(spare.c_str());
    ::unlink(Host("BOB00001.CNT").c_str());
    c.make();
    const ino_t before = InodeOf(spare);
    const Bytes content = ReadHostFile(spare);
    ASSERT_EQ(Send("ANN00001", Bytes{7}), 0) << ErrorText();
    EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
    EXPECT_EQ(InodeOf(spare), c.stays ? before : 0u);
    if (c.stays) {
      EXPECT_NE(InodeOf(Host("ANN00001.CNT")), before);
      EXPECT_EQ(ReadHostFile(spare), content);
    }
    if (holder) quay::CloseFile(holder);
    holder = 0;
    EXPECT_EQ(Receive(Take()), Bytes{7});
  }
}

// A received message's file waits in the sending directory, and the first
// send after a flush of the mailroom that began once it had left its taken
// name is written over it, cut to the new message's length.
TEST_F(QueueTest, AReceivedFileIsWrittenOverOnlyOnceItsLeavingIsOnDisk) {
  if (!KeepsLabels(Host(""))) GTEST_SKIP() << "this file system keeps no extended attributes";
  const std::string place = Host("SENDING/FREE.0");
  const Bytes first = Pattern(5000, 1), second = Pattern(10, 2), third = Pattern(10, 3);
  ASSERT_EQ(Send("ANN00001", first), 0) << ErrorText();
  const ino_t received = InodeOf(Host("ANN00001.000"));
  EXPECT_EQ(Receive(Take()), first);
  EXPECT_EQ(InodeOf(place), received);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});

  // No flush has begun since the file left its taken name.
  ASSERT_EQ(Send("ANN00001", second), 0) << ErrorText();
  EXPECT_NE(InodeOf(Host("ANN00001.000")), received);
  EXPECT_EQ(InodeOf(place), received);
  // The last send flushed the mailroom.
  ASSERT_EQ(Send("ANN00001", third), 0) << ErrorText();
  EXPECT_EQ(InodeOf(Host("ANN00001.001")), received);
  EXPECT_EQ(ReadHostFile(Host("ANN00001.001")), Scrambled(third));
  EXPECT_FALSE(Exists("SENDING/FREE.0"));
  char label[64];
  EXPECT_LT(::getxattr(Host("ANN00001.001").c_str(), "user.orvel.label", label, sizeof label), 0);
  EXPECT_EQ(errno, ENODATA);
  EXPECT_EQ(Receive(Take()), second);
  EXPECT_EQ(Receive(Take()), third);
}

// Only a file of one name, labelled in this boot and mailroom, is written
// over; one in use by another open is left to it.
TEST_F(QueueTest, OnlyAFileOfOneNameAndAJudgedLabelIsWrittenOver) {
  if (!KeepsLabels(Host(""))) GTEST_SKIP() << "this file system keeps no extended attributes";
  const std::string place = Host("SENDING/FREE.0");
  constexpr const char* kLabel = "user.orvel.label";
  quay::FileHandle holder = 0;
  struct Case {
    const char* what;
    std::function<void()> make;
    bool stays;
  };
  const Case cases[] = {
      {"as the receiver left it", [] {}, false},
      {"no label", [&] { ASSERT_EQ(::removexattr(place.c_str(), kLabel), 0); }, true},
      {"labelled in another boot", [&] {
         std::uint8_t label[40];
         ASSERT_EQ(::getxattr(place.c_str(), kLabel, label, sizeof label), 40);
         label[0] ^= 0xFF;
         ASSERT_EQ(::setxattr(place.c_str(), kLabel, label, sizeof label, 0), 0);
       }, true},
      // As after a crash, where the disk still had the file under its
      // taken name too.
      {"a second name", [&] { ASSERT_EQ(::link(place.c_str(), Host("SENDING/EXTRA").c_str()), 0); }, true},
      {"held by another open", [&] {
         ASSERT_EQ(quay::OpenExisting("M:\\SENDING\\FREE.0", quay::Access::Exclusive, holder), 0);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < quay::kRecycledPlaces; ++i) ::unlink(Host("SENDING/FREE." + std::to_string(i)).c_str());
    ::unlink(Host("SENDING/EXTRA").c_str());
    ASSERT_EQ(Send("ANN00001", Pattern(300, 4)), 0) << ErrorText();
    EXPECT_EQ(Receive(Take()), Pattern(300, 4));
    ASSERT_EQ(Send("BOB00001", Bytes{1}), 0);   // flushes the mailroom
    const ino_t freed = InodeOf(place);
    ASSERT_NE(freed, 0u);
    c.make();
    ASSERT_EQ(Send("ANN00001", Bytes{7}), 0) << ErrorText();
    EXPECT_EQ(InodeOf(place), c.stays ? freed : 0u);
    EXPECT_EQ(InodeOf(Host("ANN00001.000")) == freed, !c.stays);
    EXPECT_EQ(ReadHostFile(Host("ANN00001.000")), Scrambled(Bytes{7}));
    if (holder) quay::CloseFile(holder);
    holder = 0;
    EXPECT_EQ(Receive(Take()), Bytes{7});
    ::unlink(Host("BOB00001.000").c_str());
    ::unlink(Host("BOB00001.CNT").c_str());
  }
}

// With every place taken a received file is deleted, and the next one
// put away takes a place that has come free since.
TEST_F(QueueTest, AReceivedFileTakesAPlaceThatCameFree) {
  if (!KeepsLabels(Host(""))) GTEST_SKIP() << "this file system keeps no extended attributes";
  ASSERT_EQ(Send("ANN00001", Bytes{1}), 0);   // makes the sending directory
  for (int i = 0; i < quay::kRecycledPlaces; ++i) WriteHostFile(Host("SENDING/FREE." + std::to_string(i)), Bytes{9});
  EXPECT_EQ(Receive(Take()), Bytes{1});
  for (int i = 0; i < quay::kRecycledPlaces; ++i)
    EXPECT_EQ(ReadHostFile(Host("SENDING/FREE." + std::to_string(i))), Bytes{9});
  EXPECT_EQ(Listing(), (std::set<std::string>{"NAMES.DAT"}));

  ASSERT_EQ(Send("ANN00001", Bytes{2}), 0);
  const ino_t second = InodeOf(Host("ANN00001.000"));
  ::unlink(Host("SENDING/FREE.2").c_str());
  EXPECT_EQ(Receive(Take()), Bytes{2});
  EXPECT_EQ(InodeOf(Host("SENDING/FREE.2")), second);
}

// Where no process could judge a label, received files go as before.
TEST_F(QueueTest, WithoutASharedCountOfFlushesReceivedFilesAreDeleted) {
  ::setenv("ORVEL_FLUSH_RECORDS", Host("no such directory").c_str(), 1);
  ASSERT_EQ(Send("ANN00001", Bytes{5}), 0) << ErrorText();
  const Bytes got = Receive(Take());
  ::unsetenv("ORVEL_FLUSH_RECORDS");
  EXPECT_EQ(got, Bytes{5});
  EXPECT_EQ(testing_mailroom::EntriesOf(Host("SENDING")).count("FREE.0"), 0u);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

// Kept for the next send only while the mailroom is in use: an unused one
// goes as a temporary file does, after the same time.
TEST_F(QueueTest, AReceivedFileLeftUnusedGoesWithTheTemporaryFiles) {
  ASSERT_EQ(Send("ANN00001", Bytes{1, 2}), 0);
  EXPECT_EQ(Receive(Take()), (Bytes{1, 2}));
  ASSERT_TRUE(Exists("SENDING/FREE.0"));
  quay::State().scan = quay::MailroomScan{};
  EXPECT_EQ(Check(), 0);
  EXPECT_TRUE(Exists("SENDING/FREE.0"));
  quay::State().temp_grace_seconds = 0;
  quay::State().scan = quay::MailroomScan{};
  EXPECT_EQ(Check(), 0);
  EXPECT_FALSE(Exists("SENDING/FREE.0"));
}

// Scrambled a word at a time with the bytes left over one by one: every
// length and split of a message is stored and read back byte for byte.
TEST_F(QueueTest, EveryLengthIsScrambledByteForByte) {
  for (std::size_t n : {1u, 7u, 8u, 9u, 15u, 4097u, 30001u, 65535u}) {
    SCOPED_TRACE(n);
    const Bytes payload = Pattern(n, static_cast<unsigned>(n));
    ASSERT_EQ(Send("ANN00001", payload), 0);
    EXPECT_EQ(ReadHostFile(Host("ANN00001.000")), Scrambled(payload));
    EXPECT_EQ(Receive(Take()), payload);
  }
}

TEST_F(QueueTest, MessagesComeOutInOrder) {
  for (unsigned i = 0; i < 5; ++i) ASSERT_EQ(Send("ANN00001", Pattern(100 + i, i)), 0);
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(5, 0));
  for (unsigned i = 0; i < 5; ++i) {
    ASSERT_EQ(Check(), 1);
    std::string name = Take();
    EXPECT_EQ(name, "ANN00001.A0" + std::to_string(i));
    EXPECT_EQ(Receive(name), Pattern(100 + i, i));
  }
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

TEST_F(QueueTest, CounterValuesAndTakenNames) {
  struct Case {
    uint16_t w, r;
    const char* numbered;
    const char* taken;
    Bytes after;   // empty: the counter is gone
  } cases[] = {
      // Numbers after the taken one without a file are passed over in the
      // same take: whoever was given them held the counter, which we hold.
      {538, 537, "ANN00001.537", "ANN00001.F37", {}},
      {600, 537, "ANN00001.537", "ANN00001.F37", {}},
      {999, 998, "ANN00001.998", "ANN00001.J98", {}},
      {2, 0, "ANN00001.000", "ANN00001.A00", {}},
  };
  for (const auto& c : cases) {
    WriteHostFile(Host("ANN00001.CNT"), Counter(c.w, c.r));
    WriteHostFile(Host(c.numbered), Bytes{0xA7 ^ 'x'});
    EXPECT_EQ(Take(), c.taken);
    EXPECT_TRUE(Exists(c.taken));
    EXPECT_FALSE(Exists(c.numbered));
    if (c.after.empty()) {
      EXPECT_FALSE(Exists("ANN00001.CNT")) << c.w;
    } else {
      EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), c.after);
    }
    EXPECT_EQ(Receive(c.taken), Bytes{'x'});
    ::unlink(Host("ANN00001.CNT").c_str());
  }
}

// With 998 waiting the send succeeds; with 999 waiting the next is refused.
TEST_F(QueueTest, SendAt998SucceedsAndTheNextIsFull) {
  WriteHostFile(Host("ANN00001.CNT"), Counter(998, 0));
  std::set<std::string> queued = {"ANN00001.CNT"};
  for (unsigned n = 0; n < 998; ++n) {
    WriteHostFile(Host(quay::NumberedFileName("ANN00001", n)), Scrambled(Bytes{'x'}));
    queued.insert(quay::NumberedFileName("ANN00001", n));
  }
  ASSERT_EQ(Send("ANN00001", Bytes{1, 2, 3}), 0);
  EXPECT_TRUE(Exists("ANN00001.998"));
  queued.insert("ANN00001.998");
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(999, 0));
  EXPECT_EQ(Send("ANN00001", Bytes{4}), -8);
  EXPECT_EQ(LastErrorCode(), -10003);
  EXPECT_EQ(ErrorText(), "Too many messages waiting for recipient.");
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(999, 0));
  // The refused message is not left behind in a temporary file.
  EXPECT_EQ(Leftovers(), queued);
}

// While the reader holds the counter no sender is between its rename and
// its count, so a missing number is one nobody can fill any more.
TEST_F(QueueTest, NumberNobodyCanFillIsSkipped) {
  WriteHostFile(Host("ANN00001.CNT"), Counter(3, 1));
  WriteHostFile(Host("ANN00001.002"), Scrambled(Bytes{'x'}));
  EXPECT_EQ(Take(), "ANN00001.A02");
  EXPECT_FALSE(Exists("ANN00001.CNT"));
  EXPECT_EQ(Receive("ANN00001.A02"), Bytes{'x'});
  // Nothing behind the gap: the queue is empty and its counter goes.
  WriteHostFile(Host("ANN00001.CNT"), Counter(5, 2));
  EXPECT_EQ(Take(), "error -8");
  EXPECT_EQ(LastErrorCode(), -10004);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

TEST_F(QueueTest, NoQueueSelectedOrCounterGone) {
  char name[16];
  EXPECT_EQ(_NetReadQueue(name), -8);
  EXPECT_EQ(LastErrorCode(), -10004);
  // A counter of W = R is an empty queue: refused, and the counter goes.
  WriteHostFile(Host("ANN00001.CNT"), Counter(4, 4));
  ASSERT_EQ(Check(), 1);
  EXPECT_EQ(_NetReadQueue(name), -8);
  EXPECT_EQ(LastErrorCode(), -10004);
  EXPECT_FALSE(Exists("ANN00001.CNT"));
}

TEST_F(QueueTest, ADeadCounterIsReplacedBySenders) {
  WriteHostFile(Host("ANN00001.CNT"), Bytes{});   // left by a sender that died creating it
  ASSERT_EQ(Send("ANN00001", Bytes{5}), 0) << ErrorText();
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  EXPECT_TRUE(Exists("ANN00001.000"));
}

// A taken file nobody holds is a message whose receiver is gone: it is
// handed out as it is, before the waiting one, and needs no number.
TEST_F(QueueTest, TakenFileWhoseTakerIsGoneComesFirst) {
  quay::State().taken_grace_seconds = 0;
  WriteHostFile(Host("ANN00001.A00"), Scrambled(Bytes{'o', 'l', 'd'}));
  WriteHostFile(Host("ANN00001.000"), Scrambled(Bytes{'n', 'e', 'w'}));
  WriteHostFile(Host("ANN00001.CNT"), Counter(1, 0));
  EXPECT_EQ(Take(), "ANN00001.A00");
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  EXPECT_EQ(Receive("ANN00001.A00"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(Take(), "ANN00001.A00");
  EXPECT_EQ(Receive("ANN00001.A00"), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

TEST_F(QueueTest, TakenFileSomeoneHoldsKeepsTheMessageWaiting) {
  quay::State().taken_grace_seconds = 0;
  WriteHostFile(Host("ANN00001.A00"), Scrambled(Bytes{'o'}));
  WriteHostFile(Host("ANN00001.000"), Scrambled(Bytes{'n'}));
  WriteHostFile(Host("ANN00001.CNT"), Counter(1, 0));
  // A receiver of the previous version reading it holds it shared.
  quay::FileHandle reader = 0;
  ASSERT_EQ(quay::OpenExisting("M:\\ANN00001.A00", quay::Access::SharedRead, reader), 0);
  char out[16];
  ASSERT_EQ(Check(), 1);
  EXPECT_EQ(_NetReadQueue(out), -8);
  EXPECT_EQ(LastErrorCode(), -1260);
  EXPECT_TRUE(Exists("ANN00001.000"));
  EXPECT_TRUE(Exists("ANN00001.A00"));
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  quay::CloseFile(reader);
  EXPECT_EQ(Take(), "ANN00001.A00");
  EXPECT_EQ(Receive("ANN00001.A00"), Bytes{'o'});
}

TEST_F(QueueTest, HandlesFromFiveDownAndTheSixthFails) {
  std::vector<int16_t> got;
  for (int i = 0; i < 5; ++i) {
    char q[] = "ANN00001", app[] = "X", who[] = "ANN";
    got.push_back(_NetOpen(q, app, who, 0));
  }
  EXPECT_EQ(got, (std::vector<int16_t>{5, 4, 3, 2, 1}));
  char q[] = "ANN00001", app[] = "X", who[] = "ANN";
  EXPECT_EQ(_NetOpen(q, app, who, 0), 0);
  EXPECT_EQ(LastErrorCode(), -10001);
  char text[256];
  EXPECT_EQ(_NetGetError(text), -8);
  EXPECT_STREQ(text, "Internal Dispatcher error: -10001");
  EXPECT_EQ(_NetClose(3), 0);
  EXPECT_EQ(_NetOpen(q, app, who, 0), 3);
  for (int16_t h : {1, 2, 3, 4, 5}) EXPECT_EQ(_NetAbandon(h), 0);
  EXPECT_EQ(Leftovers(), (std::set<std::string>{"ANN00001.CNT", "ANN00001.000"}));
}

TEST_F(QueueTest, BadHandles) {
  for (int16_t h : {0, 6, -1, 3}) {
    EXPECT_EQ(_NetClose(h), -105) << h;
    EXPECT_EQ(_NetAbandon(h), -105) << h;
  }
  std::uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint8_t copy[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int16_t h : {0, 2, 5, 6, 300}) {
    EXPECT_EQ(_NetRead(h, buf, sizeof buf), -8) << h;
    EXPECT_EQ(LastErrorCode(), -105);
    EXPECT_EQ(_NetWrite(h, buf, sizeof buf), -8) << h;
    EXPECT_EQ(ErrorText(), "Dispatcher handle is not open.");
  }
  EXPECT_EQ(std::memcmp(buf, copy, 8), 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

TEST_F(QueueTest, WriteLeavesTheCallersBufferAlone) {
  char q[] = "ANN00001", app[] = "X", who[] = "ANN";
  int16_t h = _NetOpen(q, app, who, 0);
  ASSERT_NE(h, 0);
  Bytes data = Pattern(40000, 3);
  const Bytes original = data;
  // Counts beyond 32767 are served in part, so the result stays positive.
  EXPECT_EQ(_NetWrite(h, data.data(), 40000), 32767);
  EXPECT_EQ(_NetWrite(h, data.data() + 32767, 40000 - 32767), 40000 - 32767);
  EXPECT_EQ(data, original);
  EXPECT_EQ(_NetClose(h), 0);
  EXPECT_EQ(ReadHostFile(Host("ANN00001.000")), Scrambled(original));
}

TEST_F(QueueTest, ReadNamesMustBeInsideTheMailroom) {
  ::mkdir(Host("SUB").c_str(), 0777);
  WriteHostFile(Host("SUB/X.A00"), Bytes{1});
  WriteHostFile(Host("ANN00001.A00"), Bytes{1});
  for (const char* bad : {"..\\NAMES.DAT", "SUB\\X.A00", "SUB/X.A00", "M:ANN00001.A00",
                          "\\ANN00001.A00", "", "ANN00001.A00.TOOLONG"}) {
    std::string n = bad;
    char app[] = "X", who[] = "ANN";
    EXPECT_EQ(_NetOpen(n.data(), app, who, 1), 0) << bad;
    EXPECT_EQ(LastErrorCode(), quay::kErrBadFileName) << bad;
  }
  char bad[] = "..", app[] = "X", who[] = "ANN";
  EXPECT_EQ(_NetOpen(bad, app, who, 0), 0);
  EXPECT_EQ(LastErrorCode(), quay::kErrBadQueueName);
  ::unlink(Host("ANN00001.A00").c_str());
  ASSERT_EQ(Send("ANN00001", Bytes{1}), 0);
  ASSERT_EQ(Take(), "ANN00001.A00");
  char ok[] = "ann00001.a00";
  int16_t h = _NetOpen(ok, app, who, 1);
  EXPECT_NE(h, 0);
  EXPECT_EQ(_NetClose(h), 0);
  EXPECT_FALSE(Exists("ANN00001.A00"));
}

TEST_F(QueueTest, MissingReadFileFailsWithZero) {
  char name[] = "ANN00001.A07", app[] = "X", who[] = "ANN";
  EXPECT_EQ(_NetOpen(name, app, who, 1), 0);
  EXPECT_EQ(LastErrorCode(), -1220);
  char text[256];
  EXPECT_EQ(_NetGetError(text), -8);
}

namespace {
std::uint32_t FrozenClockValue() { return 0x0A0B0C0D; }
plat::ClockReading FrozenClock() { return {FrozenClockValue(), 0}; }
}  // namespace

TEST_F(QueueTest, TemporaryNameLoopIsBounded) {
  // With a frozen clock the names are predictable: make every one exist.
  plat::SetClockSource(&FrozenClock);
  quay::TempNameGenerator mirror(&FrozenClockValue);
  // Where this process writes messages: its own directory in the sending
  // directory.
  const std::string own = std::string(quay::kSendingDirName) + "/" + std::to_string(::getpid() % quay::kSendingSpread);
  ::mkdir(Host(quay::kSendingDirName).c_str(), 0770);
  ::mkdir(Host(own).c_str(), 0770);
  for (int i = 0; i < 200; ++i) {
    std::string n = mirror.NextName();
    if (!plat::IsRefusedName(n)) WriteHostFile(Host(own + "/" + n), Bytes{});
  }
  const auto before = Listing();
  char q[] = "ANN00001", app[] = "X", who[] = "ANN";
  EXPECT_EQ(_NetOpen(q, app, who, 0), 0);
  EXPECT_EQ(LastErrorCode(), -10002);
  EXPECT_EQ(ErrorText(), "Internal Dispatcher error: -10002");
  EXPECT_EQ(Listing(), before);
}

TEST_F(QueueTest, MailroomThatRefusesCreatesGivesZero) {
  std::string gone = dir_ + "/GONE";
  ::mkdir(gone.c_str(), 0777);
  WriteHostFile(gone + "/NAMES.DAT", Bytes(1024, 0));
  ASSERT_EQ(Start("M:\\GONE"), 0);
  ::unlink((gone + "/NAMES.DAT").c_str());
  ::rmdir(gone.c_str());
  char q[] = "ANN00001", app[] = "X", who[] = "ANN";
  EXPECT_EQ(_NetOpen(q, app, who, 0), 0);
  EXPECT_EQ(LastErrorCode(), -10002);
}

TEST_F(QueueTest, FailedWriteIsNeverQueued) {
  pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    char q[] = "ANN00001", app[] = "X", who[] = "ANN";
    int16_t h = _NetOpen(q, app, who, 0);
    if (h == 0) _exit(10);
    Bytes data(4000, 'z');
    if (_NetWrite(h, data.data(), 4000) != -8) _exit(11);
    if (_NetClose(h) != -8) _exit(12);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

// A message is written under a name in the sending directory: an
// abandoned or given-up send leaves nothing.
TEST_F(QueueTest, AbandonSendRemovesTheTemporaryFile) {
  char q[] = "ANN00001", app[] = "X", who[] = "ANN";
  int16_t h = _NetOpen(q, app, who, 0);
  ASSERT_NE(h, 0);
  Bytes data(100, 1);
  ASSERT_EQ(_NetWrite(h, data.data(), 100), 100);
  const std::set<std::string> writing = Leftovers();
  ASSERT_EQ(writing.size(), 1u);
  EXPECT_EQ(writing.begin()->rfind(std::string(quay::kSendingDirName) + "/", 0), 0u) << *writing.begin();
  EXPECT_EQ(_NetAbandon(h), 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
  EXPECT_EQ(_NetClose(h), -105);
  EXPECT_EQ(Check(), 0);
}

// Each process writes in its own directory of the sending directory, made
// as the mailroom is; what a sender that died left there is removed by a
// poll like any other temporary file.
TEST_F(QueueTest, SendersWriteInDirectoriesOfTheirOwn) {
  ASSERT_EQ(::chmod(dir_.c_str(), 02770), 0);
  std::set<std::string> dirs;
  for (int i = 0; i < 2; ++i) {
    const pid_t child = DeadSender();
    ASSERT_GT(child, 0);
    dirs.insert(std::string(quay::kSendingDirName) + "/" + std::to_string(child % quay::kSendingSpread));
  }
  std::set<std::string> found;
  for (const std::string& n : Leftovers()) found.insert(n.substr(0, n.find_last_of('/')));
  EXPECT_EQ(found, dirs);
  struct stat room {}, dir {};
  ASSERT_EQ(::stat(dir_.c_str(), &room), 0);
  for (const std::string& d : dirs) {
    ASSERT_EQ(::stat(Host(d).c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 07777, room.st_mode & 07777) << d;
    EXPECT_EQ(dir.st_gid, room.st_gid) << d;
  }
  quay::State().temp_grace_seconds = 0;
  quay::State().scan = quay::MailroomScan{};
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

// The sending directory, or this process's own one in it, removed while
// the process runs: the next send makes it again.
TEST_F(QueueTest, ASendingDirectoryRemovedMeanwhileIsMadeAgain) {
  const std::string own = std::string(quay::kSendingDirName) + "/" + std::to_string(::getpid() % quay::kSendingSpread);
  for (const std::string& removed : {own, std::string(quay::kSendingDirName)}) {
    SCOPED_TRACE(removed);
    ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
    ASSERT_EQ(std::system(("rm -rf '" + Host(removed) + "'").c_str()), 0);
    ASSERT_EQ(Send("ANN00001", Bytes{'b'}), 0) << ErrorText();
    EXPECT_TRUE(Exists(own));
    for (const Bytes& expected : {Bytes{'a'}, Bytes{'b'}}) EXPECT_EQ(Receive(Take()), expected);
  }
}

// A sending directory on another file system (here a link to one): no
// message could be renamed or linked from there into its queue, so they
// are written beside the queues.
TEST_F(QueueTest, ASendingDirectoryOnAnotherFileSystemIsPassedOver) {
  char pattern[] = "/dev/shm/quaytest-sending.XXXXXX";
  struct stat room {}, shm {};
  if (::mkdtemp(pattern) == nullptr || ::stat(dir_.c_str(), &room) != 0 || ::stat(pattern, &shm) != 0 ||
      room.st_dev == shm.st_dev) {
    ::rmdir(pattern);
    GTEST_SKIP() << "no second file system here";
  }
  const std::string elsewhere = pattern;
  ASSERT_EQ(::symlink(elsewhere.c_str(), Host(quay::kSendingDirName).c_str()), 0);
  for (const Bytes& message : {Bytes{'a'}, Bytes{'b'}}) EXPECT_EQ(Send("ANN00001", message), 0) << ErrorText();
  for (const Bytes& expected : {Bytes{'a'}, Bytes{'b'}}) EXPECT_EQ(Receive(Take()), expected);
  EXPECT_EQ(testing_mailroom::EntriesOf(elsewhere), std::set<std::string>{});
  EXPECT_EQ(std::system(("rm -rf '" + elsewhere + "'").c_str()), 0);
}

TEST_F(QueueTest, AbandonReadPutsTheMessageBack) {
  ASSERT_EQ(Send("ANN00001", Pattern(3000, 4)), 0);
  ASSERT_EQ(Send("ANN00001", Pattern(10, 5)), 0);
  ASSERT_EQ(Check(), 1);
  std::string name = Take();
  ASSERT_EQ(name, "ANN00001.A00");
  char app[] = "X", who[] = "ANN";
  int16_t h = _NetOpen(name.data(), app, who, 1);
  std::uint8_t buf[100];
  ASSERT_EQ(_NetRead(h, buf, 100), 100);
  EXPECT_EQ(_NetAbandon(h), 0);
  // The second was taken with the first and waits here; the first is
  // queued again behind it.
  EXPECT_EQ(Leftovers(), (std::set<std::string>{"ANN00001.CNT", "ANN00001.A01", "ANN00001.000"}));
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  EXPECT_EQ(Receive(Take()), Pattern(10, 5));
  EXPECT_EQ(Receive(Take()), Pattern(3000, 4));
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

// A backlog leaves the queue several messages at a time, under one hold of
// the counter; they are handed out one per take, in order, and only what
// was handed out can be opened.
TEST_F(QueueTest, ABacklogIsTakenAFewAtATimeAndHandedOutInOrder) {
  constexpr int kWaiting = 10;
  for (int i = 0; i < kWaiting; ++i) ASSERT_EQ(Send("ANN00001", Pattern(50 + i, i)), 0);
  ASSERT_EQ(Check(), 1);
  const std::string first = Take();
  ASSERT_EQ(first, "ANN00001.A00");
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(kWaiting, 8));
  std::set<std::string> expected = {"ANN00001.CNT", "ANN00001.008", "ANN00001.009"};
  for (int i = 0; i < 8; ++i) expected.insert("ANN00001.A0" + std::to_string(i));
  EXPECT_EQ(Leftovers(), expected);
  char other[] = "ANN00001.A03", app[] = "X", who[] = "ANN";
  EXPECT_EQ(_NetOpen(other, app, who, 1), 0);
  EXPECT_EQ(LastErrorCode(), -1220);
  EXPECT_EQ(Receive(first), Pattern(50, 0));
  for (int i = 1; i < kWaiting; ++i) {
    SCOPED_TRACE(i);
    // The last ones wait here after the counter has gone.
    if (i == 9) {
      EXPECT_FALSE(Exists("ANN00001.CNT"));
    }
    EXPECT_EQ(Check(), 1);
    const std::string name = Take();
    EXPECT_EQ(name, quay::TakenFileName("ANN00001", static_cast<unsigned>(i)));
    EXPECT_EQ(Receive(name), Pattern(50 + i, static_cast<unsigned>(i)));
  }
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

// The age of a file just changed is never negative: a taken file let go
// this instant is stale at once where no grace is wanted.
TEST_F(QueueTest, AFileChangedThisInstantIsNotInTheFuture) {
  WriteHostFile(Host("PROBE.DAT"), Bytes{1});
  // Just after a second begins, the coarse clock is still in the last one.
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
  };
  const time_t start = now().tv_sec;
  int future = 0;
  for (int i = 0;; ++i) {
    const timespec t = now();
    if (t.tv_sec > start && t.tv_nsec > 20'000'000) break;
    ::chmod(Host("PROBE.DAT").c_str(), i % 2 ? 0660 : 0640);   // changes its status
    std::int64_t since = -1;
    ASSERT_TRUE(quay::SecondsSinceChange("M:\\PROBE.DAT", since));
    future += since < 0;
  }
  EXPECT_EQ(future, 0);
}

// Messages taken ahead are let go when their name is removed or the
// dispatcher starts again: whoever polls next gets them.
TEST_F(QueueTest, MessagesTakenAheadAreLetGoWithTheirName) {
  quay::State().taken_grace_seconds = 0;
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restart" : "name removed");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Send("ANN00001", Pattern(20, i)), 0);
    ASSERT_EQ(Check(), 1);
    ASSERT_EQ(Receive(Take()), Pattern(20, 0));
    char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
    if (restart) {
      ASSERT_EQ(Start(), 0);
    } else {
      ASSERT_EQ(_NetRemoveName(app, user), 0);
    }
    EXPECT_EQ(Leftovers(), (std::set<std::string>{"ANN00001.A01", "ANN00001.A02"}));
    for (const char* taken : {"M:\\ANN00001.A01", "M:\\ANN00001.A02"}) {
      quay::FileHandle h = 0;
      EXPECT_EQ(quay::OpenExisting(taken, quay::Access::Exclusive, h), 0) << taken << " is still held";
      if (h) quay::CloseFile(h);
    }
    ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
    for (int i = 1; i < 3; ++i) {
      ASSERT_EQ(Check(), 1);
      EXPECT_EQ(Receive(Take()), Pattern(20, static_cast<unsigned>(i)));
    }
    EXPECT_EQ(Leftovers(), std::set<std::string>{});
  }
}

TEST_F(QueueTest, AbandonReadRecreatesAMissingCounter) {
  ASSERT_EQ(Send("ANN00001", Pattern(10, 6)), 0);
  std::string name = Take();
  EXPECT_FALSE(Exists("ANN00001.CNT"));
  char app[] = "X", who[] = "ANN";
  int16_t h = _NetOpen(name.data(), app, who, 1);
  EXPECT_EQ(_NetAbandon(h), 0);
  EXPECT_EQ(ReadHostFile(Host("ANN00001.CNT")), Counter(1, 0));
  EXPECT_EQ(Receive(Take()), Pattern(10, 6));
}

TEST_F(QueueTest, RestartGivesUpOpenHandles) {
  char q[] = "ANN00001", app[] = "X", who[] = "ANN";
  ASSERT_NE(_NetOpen(q, app, who, 0), 0);
  EXPECT_EQ(Leftovers().size(), 1u);
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(Leftovers(), std::set<std::string>{});
}

TEST_F(QueueTest, CreatedFilesAreGroupReadWrite) {
  ASSERT_EQ(Send("ANN00001", Bytes{1}), 0);
  for (const char* name : {"ANN00001.CNT", "ANN00001.000"}) {
    struct stat st {};
    ASSERT_EQ(::stat(Host(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0660, 0660u) << name;
  }
}

TEST_F(QueueTest, ResetAttributesOptionLeavesQueuedFilesWritable) {
  ASSERT_EQ(Start("[N]M:\\"), 0);
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  ASSERT_EQ(Send("ANN00001", Bytes{1}), 0);
  unsigned attributes = 0xFF;
  ASSERT_EQ(plat::FileGetAttributes("M:\\ANN00001.000", attributes), 0);
  EXPECT_EQ(attributes & plat::attr::kReadOnly, 0u);
}
