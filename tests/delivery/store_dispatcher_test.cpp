// Messages through the real library: WriteMessage into a queue entry and
// ReadMessage back out of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/delivery/binding_fixture.h"
#include "store/message.h"
#include "store/record.h"
#include "store/stream.h"

namespace {

// Sends one fully populated message from ALICE to BOB through a running dispatcher and compares
// what comes out with what went in. The fixture builds the mailroom and starts the dispatcher; the
// test registers BOB, writes through one handle, then checks the queue, takes the entry and reads
// it through a second handle. Text and Str convert between C++ strings and the memory handles that
// message records hold.
MemHandle Text(const std::string& s) {
  MemHandle h = MemAlloc(static_cast<uint32_t>(s.size() + 1));
  std::memcpy(MemLock(h), s.c_str(), s.size() + 1);
  MemUnlock(h);
  return h;
}

std::string Str(MemHandle h) {
  // A missing text comes back as a visible marker, so it can't pass for an empty one.
  if (!h) return "<none>";
  std::string s(static_cast<const char*>(MemLock(h)));
  MemUnlock(h);
  return s;
}

class DispatcherStreamTest : public BindingTest {
 protected:
  // The base set-up has to come first, as inst_ is used right after it.
  void SetUp() override {
    BindingTest::SetUp();
    ASSERT_TRUE(inst_.MakeMailroom({"ALICE", "BOB"}));
    ASSERT_EQ(DispatcherStart(AsSetting(QUAYNET_PATH).c_str(), 0, 0, 0, 0, MailroomText().c_str()), 0);
  }
};

TEST_F(DispatcherStreamTest, MessageCrossesTheMailroomIntact) {
  char app[] = "MLNORVEL", bob[] = "BOB", none[] = "", queue[16];
  ASSERT_EQ(NetSubmitName(app, bob, none), 0);
  ASSERT_EQ(NetWhereIs(app, bob, queue), 0);

  MessageRecord out;
  MessageRecordInit(out);
  std::strcpy(out.toName, "BOB");
  std::strcpy(out.fromName, "ALICE");
  std::strcpy(out.subject, "Quarterly figures");
  std::string body;
  for (int i = 0; i < 1200; ++i) body += "line " + std::to_string(i) + " of the body\r\n";
  // The loop makes 26490 characters; cutting to 20000 keeps the length within the int16_t of
  // bodyLength, whose limit is 32767.
  body.resize(20000);
  out.body = Text(body);
  out.bodyLength = static_cast<int16_t>(body.size());
  out.routeText = Text("BOB");
  out.toText = Text("BOB");
  out.ccText = Text("CAROL");
  out.senderText = Text("ALICE");
  out.handling = kHandlingCertified | kHandlingPriority;

  const int16_t h = NetOpen(queue, app, bob, 2);
  ASSERT_GT(h, 0);
  ASSERT_EQ(WriteMessage(DispatcherStream(h), out), 0);
  // The entry is closed before the queue is checked, so the reader meets a finished message.
  ASSERT_EQ(NetClose(h), 0);

  char waitingApp[24], waitingUser[24], taken[16];
  ASSERT_EQ(NetCheckQueue(waitingApp, waitingUser), 1);
  EXPECT_STREQ(waitingUser, "BOB");
  ASSERT_EQ(NetReadQueue(taken), 0);
  const int16_t r = NetOpen(taken, app, bob, 1);
  ASSERT_GT(r, 0);
  MessageRecord in;
  MessageRecordInit(in);
  ASSERT_EQ(ReadMessage(DispatcherStream(r), in), 0);
  EXPECT_EQ(NetClose(r), 0);

  EXPECT_STREQ(in.toName, "BOB");
  EXPECT_STREQ(in.fromName, "ALICE");
  EXPECT_STREQ(in.subject, "Quarterly figures");
  EXPECT_EQ(in.handling, out.handling);
  EXPECT_EQ(in.bodyLength, out.bodyLength);
  EXPECT_TRUE(Str(in.body) == body) << "body differs";
  EXPECT_EQ(Str(in.ccText), "CAROL");
  EXPECT_EQ(Str(in.senderText), "ALICE");
  // The single message has been taken, so nothing may still be waiting.
  EXPECT_EQ(NetCheckQueue(waitingApp, waitingUser), 0);
  MessageRecordRelease(in);
  MessageRecordRelease(out);
}

}  // namespace
