// Temporary files whose sender is gone are removed by a poll once they
// have not changed for the grace, with the grace the dispatcher really
// has: the wall clock is moved on instead of waiting it out.
#include "tests/support/shifted_clock.h"
#include "tests/support/mailroom_fixture.h"

#include "dispatcher/sending_dir.h"

using namespace quaytest;

namespace {

struct LeftFile {
  const char* name;
  bool previous_version;   // written beside the queues, known by its name alone
};

void PrintTo(const LeftFile& f, std::ostream* os) { *os << f.name; }

class GraceTest : public OneQueueTest {
 protected:
  void TearDown() override {
    testclock::gShiftSeconds = 0;
    OneQueueTest::TearDown();
  }

  // A poll that lists the mailroom afresh, `ahead` seconds later.
  void PollAt(long ahead) {
    testclock::gShiftSeconds = ahead;
    quay::State().scan = quay::MailroomScan{};
    EXPECT_EQ(Check(), 0) << ErrorText();
  }
};

class TempGraceTest : public GraceTest, public ::testing::WithParamInterface<LeftFile> {};

TEST_P(TempGraceTest, StaysThroughTheGraceAndGoesAfter) {
  const std::int64_t grace = quay::State().temp_grace_seconds;
  ASSERT_GE(grace, 2) << "a grace this short cannot be told from none";
  if (GetParam().previous_version) {
    WriteHostFile(Host("ZQ4X7P2K"), Bytes(100, 1));
  } else {
    ASSERT_GT(DeadSender(), 0);
  }
  const std::set<std::string> left = Leftovers();
  ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
  const bool inSending = left.begin()->rfind(std::string(quay::kSendingDirName) + "/", 0) == 0;
  ASSERT_EQ(inSending, !GetParam().previous_version) << *left.begin();

  PollAt(0);
  EXPECT_EQ(Leftovers(), left) << "removed at once";
  PollAt(grace / 2);
  EXPECT_EQ(Leftovers(), left) << "removed half way through the grace";
  PollAt(grace);
  EXPECT_EQ(Leftovers(), std::set<std::string>{}) << "kept after the grace";
}

INSTANTIATE_TEST_SUITE_P(LeftBehind, TempGraceTest,
                         ::testing::Values(LeftFile{"ThisVersionsSender", false},
                                           LeftFile{"PreviousVersionsSender", true}),
                         [](const ::testing::TestParamInfo<LeftFile>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A sender died after queuing its message, before dropping its temporary
// name, and the message was received: the file is no use to a later send
// (only a file of one name is written over), so it is not kept as a free
// place beside that name, which then goes after the grace, not after two.
TEST_F(GraceTest, AReceivedFileWithADeadSendersNameTooGoesWithTheGrace) {
  if (!KeepsLabels(Host(""))) GTEST_SKIP() << "this file system keeps no extended attributes";
  const std::int64_t grace = quay::State().temp_grace_seconds;
  ASSERT_EQ(Send("ANN00001", Bytes(100, 7)), 0) << ErrorText();
  const std::string temp = std::string(quay::kSendingDirName) + "/" + std::to_string(::getpid() % quay::kSendingSpread) +
                           "/ZQ4X7P2K";
  ASSERT_EQ(::link(Host("ANN00001.000").c_str(), Host(temp).c_str()), 0);
  ASSERT_EQ(Check(), 1);
  char name[16] = {};
  ASSERT_EQ(_NetReadQueue(name), 0) << ErrorText();
  EXPECT_EQ(Receive(name), Bytes(100, 7));
  EXPECT_EQ(Leftovers(), std::set<std::string>{temp});
  PollAt(grace / 2);
  EXPECT_EQ(Leftovers(), std::set<std::string>{temp}) << "removed half way through the grace";
  PollAt(grace);
  EXPECT_EQ(Leftovers(), std::set<std::string>{}) << "kept after the grace";
}

}  // namespace
