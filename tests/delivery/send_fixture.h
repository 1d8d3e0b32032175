// A real mailroom made by quayadm, the real quaynet.so bound as the
// client binds it, an own mailbox directory, and what landed in each
// queue read back through the dispatcher.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "ui/msgbox/delivery_log.h"
#include "delivery/send.h"
#include "platform/fs/dosfs.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/notify.h"
#include "store/text_block.h"
#include "store/criteria.h"
#include "tests/support/queue_reader.h"
#include "tests/support/installation.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"

namespace send_test {

// A static inside an inline function is one object for the whole program, so the recorder and the
// tests see the same list. SetUp clears it because it outlives each test.
inline std::vector<int16_t>& Shown() {
  static std::vector<int16_t> shown;
  return shown;
}
// Stands in for the message box, so no test waits for a key. The code is returned unchanged to
// whoever reported it.
inline int16_t RecordShown(int16_t code, const char*) {
  Shown().push_back(code);
  return code;
}

class SendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVEL_DRIVES", ("C=/,T=" + inst_.Root()).c_str(), 1);
    plat::DrivesReload();
    ASSERT_EQ(MemInit(1024 * 1024), 0);
    ASSERT_EQ(DeliveryLogCreate(), 0);
    Shown().clear();
    StoreSetMessageFn(RecordShown);
    env_.currentMailbox = "ALICE";
    env_.mailboxRoot = "T:\\MAILBOXES\\";
    MailboxRootSet(env_.mailboxRoot.c_str());
    std::filesystem::create_directories(inst_.Path("MAILBOXES"));
    // The lambda captures nothing and reads Env() at call time, so a later Configure takes effect
    // without registering again.
    SendSetEnvironment([] { return Env(); });
    Env() = env_;
  }
  void TearDown() override {
    SendSetEnvironment(nullptr);
    DispatcherStop();
    MailboxCloseAll();
    StoreSetMessageFn(nullptr);
    MemDone();
    unsetenv("ORVEL_DRIVES");
    // Set by the failing-library test; removed here so that the next test does not inherit the
    // failure.
    unsetenv("QUAYNET_REAL");
    unsetenv("QUAYNET_FAIL_FOR");
    plat::DrivesReload();
  }

  static SendEnvironment& Env() {
    static SendEnvironment env;
    return env;
  }
  // Both copies must change together: sending reads Env(), while Mailbox() below opens boxes under
  // env_.mailboxRoot.
  void Configure(const SendEnvironment& env) { Env() = env_ = env; }

  // SetUp maps drive C: to the host root, so an absolute host path needs only the prefix.
  static std::string DosPath(const std::string& hostPath) { return "C:" + hostPath; }

  // Registers the users, starts the dispatcher (`library` in front of the
  // real one when given) and submits the sender.
  void Mailroom(std::initializer_list<const char*> users, const std::string& library = QUAYNET_PATH) {
    // A failed ASSERT leaves this helper but not the calling test, which runs on with the failure
    // recorded.
    ASSERT_TRUE(inst_.MakeMailroom(users));
    ASSERT_EQ(DispatcherStart(DosPath(library).c_str(), 0, 0, 0, 0, "T:\\MAILROOM"), 0);
  }
  void Route(const std::string& owner, const std::string& target, const std::string& route) {
    // The route is in single quotes because parentheses in it would otherwise be shell syntax.
    const std::string cmd = std::string(QUAYADM_PATH) + " -m " + inst_.Path("mailroom") + " route add " + owner +
                            " " + target + " '" + route + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // A message from ALICE with the given fields.
  static MessageRecord Message(const std::string& to, const std::string& cc = "", const std::string& bcc = "",
                               const std::string& body = "Hello\r\n") {
    MessageRecord m;
    MessageRecordInit(m);
    std::strcpy(m.fromName, "ALICE");
    std::strcpy(m.subject, "Plans");
    // An empty list gets no text block at all, so the field stays as MessageRecordInit left it.
    if (!to.empty()) m.toText = TextBlockNew(to);
    if (!cc.empty()) m.ccText = TextBlockNew(cc);
    if (!bcc.empty()) m.bccText = TextBlockNew(bcc);
    m.body = TextBlockNew(body);
    // The length field has 16 bits with a sign, so bodies must stay at or below 32767 bytes.
    m.bodyLength = static_cast<int16_t>(body.size());
    return m;
  }

  int16_t Send(MessageRecord m, SendListError* error = nullptr) {
    const int16_t r = SendMessage(m, error);
    // Releases the record's blocks on success and failure alike; callers must not release or reuse
    // the message after passing it in.
    MessageRecordRelease(m);
    return r;
  }

  // What the own mailbox holds, newest first.
  std::vector<Arrived> Mailbox(const char* user, std::vector<IndexSummary>* summaries = nullptr) {
    std::vector<Arrived> out;
    MailboxSlot* box = OpenMailbox(user, env_.mailboxRoot.c_str());
    // A mailbox that cannot be opened reads as empty, which is how tests show that a user received
    // nothing.
    if (!box) return out;
    IndexSummary s;
    for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s)) {
      // Pushed in step with the decoded messages, so the same index in both vectors means the same
      // message.
      if (summaries) summaries->push_back(s);
      MessageRecord in;
      MessageRecordInit(in);
      const IndexSummary keep = s;
      EXPECT_GE(ReadStoredMessage(box, i, in), 0);
      s = keep;
      out.push_back(Decode(in));
      MessageRecordRelease(in);
      // Puts the box back on this entry before NextSummary runs, since that call is not given an
      // index.
      box->currentIndex = i;
    }
    MailboxClose(box, false);
    return out;
  }

  // The log lines up to a level, in order.
  static std::vector<std::string> Log(int level = 10) {
    return DeliveryLogTexts(static_cast<int16_t>(level));
  }

  Installation inst_;
  SendEnvironment env_;
};

}  // namespace send_test
