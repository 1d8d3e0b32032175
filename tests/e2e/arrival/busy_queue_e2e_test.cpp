// Mail for a user whose queue has not been empty since its numbers ran
// out: the send goes through and the user's next login takes both.  Only
// with 999 really waiting is the sender told that too many wait.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/support/mailroom_fixture.h"
#include "tests/support/receive_fixture.h"

namespace receive_test {
namespace {

using e2e::Key;

class BusyQueueE2E : public ReceiveE2E {
 protected:
  // ALICE and BOB, and one message for BOB queued as another workstation
  // queues it, as BOB's queue file `queue_`.000.
  void OneWaitingForBob() {
    Install({{"ALICE", "", ""}, {"BOB", "", ""}});
    Queue("BOB", "CAROL", "Waiting since Monday");
    const std::vector<std::string> files = MailroomFiles();
    ASSERT_EQ(files.size(), 2u);
    queue_ = root_ + "/mailroom/" + files[0].substr(0, files[0].find('.'));
  }
  std::string Numbered(unsigned n) const {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03u", n);
    return queue_ + ext;
  }
  // ALICE writes to BOB in her own client and sends with F9.
  void AliceWritesToBob() {
    StartAs("ALICE");
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    Settle();
    for (const char* field : {"BOB", "", "", "", "Lunch on Friday", ""}) {
      term_.Type(field);
      term_.Press(Key::kEnter);
    }
    term_.Type("See you at noon.");
    term_.Press(Key::kF9);
  }

  std::string queue_;   // host path without the extension
};

TEST_F(BusyQueueE2E, MailGoesToAQueueWhoseNumbersAreUsedUp) {
  ASSERT_NO_FATAL_FAILURE(OneWaitingForBob());
  // The one message waiting is the last number there is.
  std::filesystem::rename(Numbered(0), Numbered(998));
  quaytest::WriteHostFile(queue_ + ".CNT", quaytest::Counter(999, 998));

  ASSERT_NO_FATAL_FAILURE(AliceWritesToBob());
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();

  e2e::Terminal bob;
  ASSERT_TRUE(bob.Start({ORVELVIO_PATH}, {"ORVELUSER=BOB", "ORVELSYS=" + root_, "ORVEL_SOUND=none"}));
  ASSERT_TRUE(bob.WaitForText("BOB: 2 Messages received.")) << bob.ScreenText();
  std::vector<std::string> subjects;
  for (const auto& m : StoredMessages("BOB")) subjects.push_back(m.subject);
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::string>{"Lunch on Friday", "Waiting since Monday"}));
  EXPECT_TRUE(MailroomFiles().empty());
}

// With 999 really waiting the sender is told, and nothing more is queued.
TEST_F(BusyQueueE2E, MailToAQueueWith999WaitingIsRefused) {
  ASSERT_NO_FATAL_FAILURE(OneWaitingForBob());
  const quaytest::Bytes body = quaytest::ReadHostFile(Numbered(0));
  for (unsigned n = 1; n < 999; ++n) quaytest::WriteHostFile(Numbered(n), body);
  quaytest::WriteHostFile(queue_ + ".CNT", quaytest::Counter(999, 0));

  ASSERT_NO_FATAL_FAILURE(AliceWritesToBob());
  ASSERT_TRUE(WaitFor("Delivery Status")) << Screen();
  EXPECT_NE(Screen().find("BOB: Error in delivery."), std::string::npos) << Screen();
  // More Info down to the dispatcher's own words.
  for (int i = 0; i < 5; ++i) term_.Alt('m');
  ASSERT_TRUE(WaitFor("Too many messages waiting for recipient.")) << Screen();
  EXPECT_EQ(MailroomFiles().size(), 1000u);   // the 999 and the counter
}

}  // namespace
}  // namespace receive_test
