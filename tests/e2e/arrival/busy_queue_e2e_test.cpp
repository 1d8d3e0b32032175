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

TEST_F(ReceiveE2E, MailGoesToAQueueWhoseNumbersAreUsedUp) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Queue("BOB", "CAROL", "Waiting since Monday");
  // The one message waiting is the last number there is.
  const std::vector<std::string> files = MailroomFiles();
  const auto first = std::find_if(files.begin(), files.end(),
                                  [](const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == ".000"; });
  ASSERT_NE(first, files.end());
  const std::string room = root_ + "/mailroom/";
  const std::string queue = first->substr(0, first->size() - 4);
  std::filesystem::rename(room + *first, room + queue + ".998");
  quaytest::WriteHostFile(room + queue + ".CNT", quaytest::Counter(999, 998));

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
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  EXPECT_EQ(Screen().find("Too many messages waiting for recipient."), std::string::npos) << Screen();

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
TEST_F(ReceiveE2E, MailToAQueueWith999WaitingIsRefused) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Queue("BOB", "CAROL", "Waiting since Monday");
  const std::vector<std::string> files = MailroomFiles();
  ASSERT_EQ(files.size(), 2u);
  const std::string room = root_ + "/mailroom/";
  const std::string queue = files[0].substr(0, files[0].find('.'));
  const quaytest::Bytes body = quaytest::ReadHostFile(room + queue + ".000");
  for (unsigned n = 1; n < 999; ++n) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03u", n);
    quaytest::WriteHostFile(room + queue + ext, body);
  }
  quaytest::WriteHostFile(room + queue + ".CNT", quaytest::Counter(999, 0));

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
  ASSERT_TRUE(WaitFor("Delivery Status")) << Screen();
  EXPECT_NE(Screen().find("BOB: Error in delivery."), std::string::npos) << Screen();
  // More Info down to the dispatcher's own words.
  for (int i = 0; i < 5; ++i) term_.Alt('m');
  ASSERT_TRUE(WaitFor("Too many messages waiting for recipient.")) << Screen();
  EXPECT_EQ(MailroomFiles().size(), 1000u);   // the 999 and the counter
}

}  // namespace
}  // namespace receive_test
