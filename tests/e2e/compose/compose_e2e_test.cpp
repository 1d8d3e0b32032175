// Writing and sending through the real program in a terminal, with a
// real mailroom: what arrives is read from the queues through the
// dispatcher in this process.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "platform/fs/dosfs.h"
#include "store/mailbox.h"
#include "store/notify.h"
#include "store/text_block.h"
#include "tests/support/queue_reader.h"
#include "tests/support/e2e_fixture.h"

namespace screens_test {
namespace {

using e2e::Key;
using send_test::Arrived;

// Fixture with two programs in play: the client runs in a terminal driven through term_, while the
// dispatcher that reads the queues runs in the test process. A test installs users and files
// first, seeds mailboxes next, then calls StartAs, so that the client finds everything in place
// when it comes up.
class ComposeE2E : public ScreensE2E {
 protected:
  // The dispatcher is stopped only if Queue started it; a test that reads no queue has nothing to
  // stop.
  void TearDown() override {
    if (bound_) DispatcherStop();
  }

  // Copies waiting for `user`, taken out of the queue.
  std::vector<Arrived> Queue(const char* user) {
    // The first call in a test starts the dispatcher and later calls reuse it. Starting it here
    // rather than at set-up leaves tests without queue reads free of that work.
    if (!bound_) {
      EnsureStorePool();
      // Drive C stands for the root folder, so "C:" put before an absolute Unix path names the
      // same file. The variable has to be set before the drives are reloaded, and both before
      // DispatcherStart is given its two "C:" paths.
      setenv("ORVEL_DRIVES", "C=/", 1);
      plat::DrivesReload();
      const std::string room = "C:" + root_ + "/mailroom";
      // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void
      // and this one returns a vector.
      EXPECT_EQ(DispatcherStart((std::string("C:") + QUAYNET_PATH).c_str(), 0, 0, 0, 0, room.c_str()), 0);
      bound_ = true;
    }
    // Reading takes the copies out, so a second call for the same user reports just what came
    // since. SendsGoWhateverBecameOfTheSendingFolder relies on this to expect one copy in each
    // round.
    return send_test::TakeQueue(user);
  }

  // Types into the focused field and moves on with Enter.
  void Fill(const std::string& text) {
    // An empty text leaves the field as it stands and steps over it. On the Create form the fields
    // come in the order To, From, Cc, Blind Cc, Subject, Attachments, and then the message text.
    term_.Type(text);
    term_.Press(Key::kEnter);
  }
  // Writes a file below the test's root. An ofstream does not create folders, so the one named in
  // `rel` must exist already, which is why callers run Install first.
  void WriteText(const std::string& rel, const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so a
    // client started afterwards reads the whole file.
    std::ofstream(root_ + "/" + rel, std::ios::binary) << bytes;
  }
  // Opens the form from the mailbox list. An ASSERT that fails in this helper returns from the
  // helper, not from the test that called it.
  void OpenCreate() {
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    Settle();
  }
  // Must be called from the mailbox list: in an open form Ctrl-X brings up the form's own question
  // instead. The exit status 0 shows that the client ended normally.
  void LeaveProgram() {
    term_.Ctrl('x');
    ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_EQ(WaitExit(), 0);
  }

  // True once Queue has started the dispatcher. GoogleTest builds a new fixture object for each
  // test, so it begins as false every time.
  bool bound_ = false;
};

// Sends to a user and to a group in one go, then checks the copies in the queues and that the
// client can still be left in the normal way.
TEST_F(ComposeE2E, CreateAndSendArrivesInTheQueueAndTheFormCloses) {
  Install({{"ALICE", "", "GROUP=TEAM.NMG"}, {"BOB", "", ""}, {"CAROL", "", ""}, {"DAVE", "", ""}});
  // The group file named in GROUP= is written between Install and StartAs, so it is there before
  // the client runs. It defines *TEAM as CAROL and DAVE.
  WriteText("users/ALICE/TEAM.NMG", "[MAILLIST]\r\n>*TEAM\r\nCAROL\r\nDAVE\r\n");
  StartAs("ALICE");
  OpenCreate();
  // Lower case on purpose: the copy's To text is expected as "BOB, *TEAM", which shows that the
  // field rewrote what was typed.
  Fill("bob, *team"); // To
  Fill("");           // From stays ALICE
  Fill("");           // Cc
  Fill("");           // Blind Cc
  Fill("Lunch");      // Subject
  Fill("");           // Attachments
  // Typed without Enter, since the body is compared exactly below and a line end would change it.
  term_.Type("See you at noon.");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE"));
  // An absence cannot be waited for, so the screen is given time to draw a stray question before
  // it is searched.
  Settle(300);
  // Closing the form leaves nothing behind that asks to end the program.
  EXPECT_EQ(Screen().find("Are you sure you want to exit"), std::string::npos) << Screen();
  const std::vector<Arrived> bob = Queue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].to, "BOB");
  EXPECT_EQ(bob[0].from, "ALICE");
  EXPECT_EQ(bob[0].sender, "ALICE");
  EXPECT_EQ(bob[0].subject, "Lunch");
  EXPECT_EQ(bob[0].toText, "BOB, *TEAM");  // re-formatted when the focus left the field
  EXPECT_EQ(bob[0].body, "See you at noon.");
  // Only the two top bits are looked at; the other bits of the word are left open here.
  EXPECT_EQ(bob[0].handling & 0xC0, 0);
  // The group name was resolved on sending: its two members get a copy each, addressed to them by
  // their own names.
  for (const char* member : {"CAROL", "DAVE"}) {
    const std::vector<Arrived> got = Queue(member);
    ASSERT_EQ(got.size(), 1u) << member;
    EXPECT_EQ(got[0].to, member);
    EXPECT_EQ(got[0].subject, "Lunch");
  }
  LeaveProgram();
}

// Both ways out of the form, Esc and Ctrl-X, must raise the same question. The first is answered
// with no and the second with yes, so the two answers are covered as well.
TEST_F(ComposeE2E, ExitFromCreateAsksAndReturnsToTheListWithoutAnotherQuestion) {
  Install({{"ALICE", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Create ?")) << Screen();
  term_.Press(Key::kEsc);  // no: back to the form
  ASSERT_TRUE(WaitGone("Are you sure you want to exit Create ?")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos);
  term_.Ctrl('x');  // Exit from the Options menu's key
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Create ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Are you sure you want to exit Orvel ?"), std::string::npos) << Screen();
  // The outcome of the form's Exit did not reach the main screen: the next
  // command there works as usual.
  term_.Press(Key::kF2);
  EXPECT_TRUE(WaitFor("Create Message")) << Screen();
}

// Both forms are opened in turn on the same seeded message. Each round has to end at the list,
// because the next Ctrl key is meant for the list.
TEST_F(ComposeE2E, EachScreenAsksItsOwnExitQuestion) {
  Install({{"ALICE", "", ""}});
  Seed("ALICE", {Msg("BOB", "Subject line")});
  StartAs("ALICE");
  // `key` is pressed together with Ctrl, `title` shows that the right form is up, and `question`
  // is the wording belonging to that form.
  struct Case {
    char key;
    const char* title;
    const char* question;
  };
  const Case cases[] = {{'r', "Reply to Message", "Are you sure you want to exit Reply ?"},
                        {'f', "Forward Message", "Are you sure you want to exit Forward ?"}};
  for (const Case& c : cases) {
    term_.Ctrl(c.key);
    ASSERT_TRUE(WaitFor(c.title)) << Screen();
    term_.Press(Key::kEsc);
    ASSERT_TRUE(WaitFor(c.question)) << Screen();
    term_.Press(Key::kF10);
    // The title has to go before the list is checked, so a form that stays open fails here and not
    // in the next round.
    ASSERT_TRUE(WaitGone(c.title)) << Screen();
    ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  }
}

// CAROL is an installed user, so the refusal comes from her not being logged in and not from an
// unknown name.
TEST_F(ComposeE2E, FromNameNotLoggedInIsRefused) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}, {"CAROL", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("BOB");
  // Enter moved the focus from To to From, which holds ALICE. Five Backspaces take out its five
  // letters before the other name is typed.
  for (int i = 0; i < 5; ++i) term_.Press(Key::kBackspace);
  Fill("CAROL");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("User in FROM field is not Logged in.")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("User in FROM field is not Logged in.")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos);
  // BOB is a valid recipient, so his empty queue shows that the From check stops the send before
  // any copy goes out.
  EXPECT_TRUE(Queue("BOB").empty());
}

// Three passes through the password prompt: cancelled, given for a send, and given for a draft.
// The cancelled one must leave the form open and the queue empty.
TEST_F(ComposeE2E, AutoEncryptAsksForThePasswordAndEscCancelsTheSend) {
  Install({{"ALICE", "", "AUTO_ENCRYPT=Y"}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("BOB");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
  term_.Type("secret");
  Settle();
  // The password shows as stars only.
  EXPECT_EQ(Screen().find("SECRET"), std::string::npos) << Screen();
  // Both spellings are searched for, because the password typed in small letters is later used as
  // "SECRET".
  EXPECT_EQ(Screen().find("secret"), std::string::npos) << Screen();
  // Six stars for the six letters typed.
  EXPECT_NE(Screen().find("******"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Encryption Password")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Message sent successfully"), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos);
  EXPECT_TRUE(Queue("BOB").empty());
  // With a password the message goes, enciphered.
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
  term_.Type("secret");
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  // The enciphered copy is read in this process, so the password has to come from a callback
  // instead of the screen. It is in place before Queue runs, and the size of 16 bounds the write;
  // "SECRET" takes 7 bytes with its end mark.
  StoreSetPasswordPrompt([](char* password) -> int16_t {
    std::snprintf(password, 16, "SECRET");
    return 0;
  });
  const std::vector<Arrived> bob = Queue("BOB");
  // Taken back before the assertions: a failing ASSERT would return at once and leave the callback
  // set for later tests in this process.
  StoreSetPasswordPrompt(nullptr);
  ASSERT_EQ(bob.size(), 1u);
  // The copy carries the bit 0x10 after a send with a password; the other bits are not looked at.
  EXPECT_EQ(bob[0].handling & 0x10, 0x10);
  // A draft is stored enciphered; neither the password nor the text
  // stands in the mailbox's files.
  OpenCreate();
  Fill("BOB");
  term_.Alt('m');
  term_.Type("confidential plans");
  term_.Press(Key::kF8);
  Settle();
  term_.Type("2");
  ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
  term_.Type("secret");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  ASSERT_TRUE(WaitFor("DRAFT")) << Screen();
  std::string everything;
  // Gathers the bytes of every regular file below the mailboxes folder, at any depth, so the
  // search does not depend on which file holds the draft.
  for (const auto& e : std::filesystem::recursive_directory_iterator(mailboxes_)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    everything.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Without this check an empty folder would let the searches below succeed without having looked
  // at anything.
  ASSERT_FALSE(everything.empty());
  for (const char* secret : {"SECRET", "secret", "confidential"})
    EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

// An empty route between two commas must stop the whole send, and the cursor must land where the
// missing name belongs.
TEST_F(ComposeE2E, RouteSyntaxErrorPutsTheCursorOnTheFailingToken) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}, {"CAROL", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  term_.Type("BOB,,CAROL");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Route syntax error.")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Route syntax error.")) << Screen();
  // The field was re-formatted ("BOB, , CAROL") when the menu took the
  // focus; typing now lands where the second comma stands.
  term_.Type("X");
  EXPECT_TRUE(WaitFor("BOB, X, CAROL")) << Screen();
  // The names on both sides of the fault are good, yet neither gets a copy: the field is parsed as
  // a whole before anything is delivered.
  EXPECT_TRUE(Queue("BOB").empty());
  EXPECT_TRUE(Queue("CAROL").empty());
}

// Goes from the list to the view and on to the reply, so closing the reply after a send has two
// screens to leave.
TEST_F(ComposeE2E, ReplyFromTheViewCarriesTheTrailAndClosesTheView) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Seed("ALICE", {Msg("BOB", "Budget", true)});
  StartAs("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of Budget")) << Screen();
  term_.Ctrl('r');
  ASSERT_TRUE(WaitFor("Reply to Message")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("Re: Budget"), std::string::npos) << Screen();
  // The Reply form has its To field on row 10, while the Create form has it on row 3.
  EXPECT_NE(Row(10).find("BOB"), std::string::npos) << Screen();  // To: the sender
  term_.Alt('m');  // the form starts on To; the hot letter reaches the text
  term_.Type("Agreed.");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  // Reply and the view both close; no question from the main screen.
  ASSERT_TRUE(WaitGone("Reply to Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("View Message"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Are you sure you want to exit"), std::string::npos) << Screen();
  const std::vector<Arrived> bob = Queue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].subject, "Re: Budget");
  EXPECT_EQ(bob[0].from, "ALICE");
  // A trail line takes 70 bytes, 68 characters and a line end, so 140 bytes are two lines: one for
  // the origin and one for this reply.
  ASSERT_EQ(bob[0].trail.size(), 140u) << bob[0].trail;
  EXPECT_EQ(bob[0].trail.substr(0, 18), "Originated by :BOB");
  // The second line starts at offset 70. "Replied by    :" is 15 characters long and ALICE adds 5,
  // which gives the 20 compared.
  EXPECT_EQ(bob[0].trail.substr(70, 20), "Replied by    :ALICE");
  // Only the first 7 characters are compared, the length of "Agreed."; what follows them in the
  // reply is left open.
  EXPECT_EQ(bob[0].body.substr(0, 7), "Agreed.");
}

// Closing the Reply form opened from the list draws the list again: none
// of the form stays on the rows it covered.
class ReplyFromListE2E : public ComposeE2E, public ::testing::WithParamInterface<bool> {};

// The parameter chooses how the form is closed: true sends the reply, false leaves it through the
// exit question.
TEST_P(ReplyFromListE2E, TheListIsDrawnAgainWhenTheFormCloses) {
  const bool sent = GetParam();
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  // Seeded as already read. A new message would lose its N mark when opened for the reply, and its
  // row would then differ from the picture taken before.
  Seed("ALICE", {Msg("BOB", "Budget", false)});
  StartAs("ALICE");
  std::vector<std::string> before;
  // Rows count from 1 and the vector from 0, so row 1 is before[0] and row 24 is before[23]. Row
  // 25 is not compared.
  for (int r = 1; r <= 24; ++r) before.push_back(Row(r));
  term_.Ctrl('r');
  ASSERT_TRUE(WaitFor("Reply to Message")) << Screen();
  Settle();
  if (sent) {
    term_.Press(Key::kF9);
    ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
    term_.Press(Key::kF10);
  } else {
    term_.Press(Key::kEsc);
    ASSERT_TRUE(WaitFor("Are you sure you want to exit Reply ?")) << Screen();
    // The letter y answers yes here, where other tests use F10.
    term_.Type("y");
  }
  ASSERT_TRUE(WaitGone("Reply to Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle(300);
  // "Original:" belongs to the Reply form, so finding it would mean that part of the form was left
  // on the list.
  EXPECT_EQ(Screen().find("Original:"), std::string::npos) << Screen();
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(Row(r), before[r - 1]) << "row " << r << "\n" << Screen();
}
// Bool() runs the test twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(SentOrLeft, ReplyFromListE2E, ::testing::Bool());

// A stored message written through the store with fields no client of
// ours would write: a sender text longer than any field, a long trail.
void StoreHostile(const std::string& mailboxes) {
  // Runs in the test process, with no client involved. It has to be called after Install and
  // before StartAs, so that the client meets the message when it reads the mailbox.
  EnsureStorePool();
  MailboxSlot* box = OpenMailbox("ALICE", (mailboxes + "/").c_str());
  ASSERT_NE(box, nullptr);
  MessageRecord m;
  MessageRecordInit(m);
  std::strcpy(m.toName, "ALICE");
  std::strcpy(m.fromName, "BOB");
  std::strcpy(m.subject, "Flood");
  // 40,000 characters with no line end or comma, so no natural break helps whoever has to shorten
  // it.
  m.senderText = TextBlockNew(std::string(40000, 'B'));
  std::string trail;
  // 300 lines of 70 bytes each make 21,000 bytes, far more than the 40 lines the forwarded copy is
  // expected to carry.
  for (int i = 0; i < 300; ++i) trail += std::string(68, 'T') + "\r\n";
  m.trailText = TextBlockNew(trail);
  m.body = TextBlockNew(std::string("text\r\n"));
  // Must match the body above: four letters and a two-byte line end.
  m.bodyLength = 6;
  // The slot comes first, since its index is needed for the summary and the message is written to
  // the mailbox's stream once the slot has been added.
  const int32_t index = AddMessageSlot(box);
  ASSERT_GE(index, 0);
  ASSERT_EQ(WriteMessage(MailboxStream(box), m), 0);
  CloseMessageFile(box);
  IndexSummary summary;
  SummaryFromRecord(m, summary);
  // The summary is written for the mailbox's current message, so the index must point at the new
  // slot before WriteSummary is called.
  box->currentIndex = index;
  ASSERT_GE(WriteSummary(box, summary), 0);
  // Released only now, because both the message and its summary are made from this record.
  MessageRecordRelease(m);
  MailboxClose(box, false);
}

// Both forms that take over stored fields are opened on the oversized message. They must come up,
// show a part of it and still be able to send.
TEST_F(ComposeE2E, AHostileStoredMessageIsBoundedBeforeItFillsTheForms) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StoreHostile(mailboxes_);
  StartAs("ALICE");
  term_.Ctrl('r');
  ASSERT_TRUE(WaitFor("Reply to Message")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("Re: Flood"), std::string::npos) << Screen();
  // Sixteen letters are enough to show that the long sender text reached the To field; how much of
  // it was kept is not checked.
  EXPECT_NE(Row(10).find("BBBBBBBBBBBBBBBB"), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Reply ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  term_.Ctrl('f');
  ASSERT_TRUE(WaitFor("Forward Message")) << Screen();
  Fill("BOB");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  const std::vector<Arrived> bob = Queue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  // The stored trail's newest whole lines, then this forward's line.
  ASSERT_EQ(bob[0].trail.size(), 40u * 70u);
  // The oldest line kept is a whole one from the stored trail, so the cut falls between lines.
  // With 40 lines in all, 39 are stored ones and the last is new.
  EXPECT_EQ(bob[0].trail.substr(0, 70), std::string(68, 'T') + "\r\n");
  EXPECT_EQ(bob[0].trail.substr(39 * 70, 20), "Forwarded by  :ALICE");
  // The new line starts at 39 * 70 = 2730 and its mark stands 53 characters in, at 2783.
  EXPECT_EQ(bob[0].trail.substr(39 * 70 + 53, 11), "(UNCHANGED)");
}

// The text is not touched in the form, so the copy must have the same body and a trail that says
// so.
TEST_F(ComposeE2E, ForwardFromTheViewMarksTheTrailUnchanged) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}, {"CAROL", "", ""}});
  Seed("ALICE", {Msg("BOB", "Minutes", true)});
  StartAs("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Body of Minutes")) << Screen();
  term_.Ctrl('f');
  ASSERT_TRUE(WaitFor("Forward Message")) << Screen();
  Fill("CAROL");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Forward Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  const std::vector<Arrived> carol = Queue("CAROL");
  ASSERT_EQ(carol.size(), 1u);
  // Unlike a reply, a forward leaves the subject without a prefix.
  EXPECT_EQ(carol[0].subject, "Minutes");
  EXPECT_EQ(carol[0].body, "Body of Minutes\r\n");
  ASSERT_EQ(carol[0].trail.size(), 140u);
  // The second trail line starts at 70 and the mark at column 53 of it, offset 123 in all.
  EXPECT_EQ(carol[0].trail.substr(70 + 53, 11), "(UNCHANGED)");
}

// The counterpart of the test above: one insertion in the text is enough to turn the mark.
TEST_F(ComposeE2E, ForwardWithAnEditedTextMarksTheTrailChanged) {
  Install({{"ALICE", "", ""}, {"CAROL", "", ""}});
  Seed("ALICE", {Msg("BOB", "Minutes")});
  StartAs("ALICE");
  term_.Ctrl('f');
  ASSERT_TRUE(WaitFor("Forward Message")) << Screen();
  Fill("CAROL");
  term_.Alt('m');
  // The text is entered with the cursor at its start, so these letters come before the original
  // body.
  term_.Type("FYI ");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  const std::vector<Arrived> carol = Queue("CAROL");
  ASSERT_EQ(carol.size(), 1u);
  EXPECT_EQ(carol[0].body, "FYI Body of Minutes\r\n");
  ASSERT_EQ(carol[0].trail.size(), 140u);
  // "(CHANGED)" has 9 characters and is filled up with two blanks to the 11 of "(UNCHANGED)", so
  // the line keeps its width.
  EXPECT_EQ(carol[0].trail.substr(70 + 53, 11), "(CHANGED)  ");
}

// Fills several fields, saves, and opens the draft from the list to see the fields and the text
// again.
TEST_F(ComposeE2E, DraftIsSavedListedAndReopenedAsDraft) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("BOB");
  Fill("");
  Fill("CAROL");  // Cc
  Fill("");
  Fill("Half done");
  Fill("");
  term_.Type("first thoughts");
  term_.Press(Key::kF8);
  Settle();
  term_.Type("2");  // Save Draft
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  ASSERT_TRUE(WaitFor("Half done")) << Screen();
  const int row = RowOf("Half done");
  // In the list a draft shows the word DRAFT in front of the name of its writer.
  EXPECT_NE(Row(row).find("DRAFT  ALICE"), std::string::npos) << Row(row);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Draft")) << Screen();
  Settle();
  // The reopened form names itself on the bottom row in mixed case, which tells it apart from the
  // DRAFT in the list.
  EXPECT_NE(Row(25).find("Draft"), std::string::npos) << Row(25);
  EXPECT_NE(Screen().find("first thoughts"), std::string::npos) << Screen();
  EXPECT_NE(Row(3).find("BOB"), std::string::npos) << Screen();    // To
  EXPECT_NE(Row(5).find("CAROL"), std::string::npos) << Screen();  // Cc
  // Nothing went through the dispatcher.
  EXPECT_TRUE(Queue("BOB").empty());
}

// The receipt belongs to the first reading. The second opening must add nothing, so the queue
// holds one copy after two rounds.
TEST_F(ComposeE2E, CertifiedMessageOpenedTwiceSendsOneReadReceipt) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  SeedMessage certified = Msg("BOB", "Contract", true);
  // 0x08 is the bit that makes the client send a receipt, both on reading and on deleting unread.
  certified.handling = 0x08;
  Seed("ALICE", {certified});
  StartAs("ALICE");
  for (int i = 0; i < 2; ++i) {
    term_.Press(Key::kEnter);
    ASSERT_TRUE(WaitFor("Body of Contract")) << Screen();
    term_.Press(Key::kEsc);
    ASSERT_TRUE(WaitGone("Body of Contract")) << Screen();
  }
  const std::vector<Arrived> bob = Queue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].subject, "Rcpt: Contract");
  EXPECT_EQ(bob[0].from, "ALICE");
  // Compared as a whole: the receipt does not carry 0x08 itself, so reading it does not ask for
  // another receipt.
  EXPECT_EQ(bob[0].handling, 1);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(bob[0].body.rfind("The following message has been read:\r\n\r\nTo: ALICE", 0), 0u) << bob[0].body;
  // No delivery report from the receipt reaches the screen.
  EXPECT_EQ(Screen().find("Delivery Status"), std::string::npos);
}

TEST_F(ComposeE2E, DeletingAnUnreadCertifiedMessageTellsTheSender) {
  // WARN_DELETE=N takes away the question, so Ctrl-D below deletes at once.
  Install({{"ALICE", "", "WARN_DELETE=N"}, {"BOB", "", ""}});
  SeedMessage certified = Msg("BOB", "Offer", true);
  certified.handling = 0x08;
  // The certified message is seeded last and so becomes the newest, which is the line Home goes
  // to.
  Seed("ALICE", {Msg("CAROL", "plain", true), certified});
  StartAs("ALICE");
  term_.Press(Key::kHome);
  Settle();
  ASSERT_GT(RowOf("Offer"), 0);
  // The newest line is the certified one.
  term_.Ctrl('d');
  ASSERT_TRUE(WaitGone("Offer")) << Screen();
  const std::vector<Arrived> bob = Queue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].subject, "Rcpt: Offer");
  EXPECT_EQ(bob[0].body.rfind("The following message has been deleted without being read:\r\n\r\n", 0), 0u);
}

// One's own unread certified messages: each receipt goes into the mailbox
// the delete works in, and the lines around stay.
class OwnReceiptE2E : public ComposeE2E, public ::testing::WithParamInterface<int> {};

TEST_P(OwnReceiptE2E, DeletingOnesOwnUnreadCertifiedMessagesBringsOneReceiptEach) {
  const int marked = GetParam();  // 0: the current line; 2: two marked lines
  Install({{"ALICE", "", "WARN_DELETE=Y"}});
  // Seeded from oldest to newest; the list shows the newest first, so "note two" is on top, then
  // "note one", then "keep me".
  std::vector<SeedMessage> seeded = {Msg("CAROL", "keep me", true)};
  for (const char* subject : {"note one", "note two"}) {
    SeedMessage m = Msg("ALICE", subject, true);
    m.handling = 0x08;
    seeded.push_back(m);
  }
  Seed("ALICE", seeded);
  StartAs("ALICE");
  term_.Press(Key::kHome);
  // Shift with Down marks the top line and the one below it, which are the two certified messages.
  if (marked) term_.Press(Key::kDown, e2e::kShift);
  Settle();
  term_.Ctrl('d');
  ASSERT_TRUE(WaitFor(marked ? "Delete 2 marked messages ?" : "Are you sure you want to delete ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Rcpt: note two")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("SORRY"), std::string::npos) << Screen();
  // Counts the screen rows that contain the text. A receipt's subject contains the original
  // subject, so a message and its receipt would count as two.
  auto rows = [this](const std::string& text) {
    int n = 0;
    for (int r = 1; r <= 25; ++r) n += Row(r).find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(rows("note two"), 1) << Screen();  // the receipt's line only
  EXPECT_EQ(rows("note one"), 1) << Screen();  // the receipt's, or the line left
  EXPECT_EQ(rows("Rcpt: note one"), marked ? 1 : 0) << Screen();
  EXPECT_EQ(rows("keep me"), 1) << Screen();
  // The client is ended before the mailbox files are read, so the check below sees what it left
  // behind.
  LeaveProgram();

  std::vector<std::string> subjects;
  for (const Stored& m : StoredMessages("ALICE")) subjects.push_back(m.subject);
  // Newest first. With two marked lines "note two" is deleted first, so the receipt for "note one"
  // is the newer and leads. With one line, "note one" stays between the receipt and the oldest
  // message.
  const std::vector<std::string> expected =
      marked ? std::vector<std::string>{"Rcpt: note one", "Rcpt: note two", "keep me"}
             : std::vector<std::string>{"Rcpt: note two", "note one", "keep me"};
  EXPECT_EQ(subjects, expected);
}
INSTANTIATE_TEST_SUITE_P(Lines, OwnReceiptE2E, ::testing::Values(0, 2));

// GHOST is not installed, so one delivery fails and one succeeds, and the status window must sort
// their lines by level.
TEST_F(ComposeE2E, DeliveryStatusShowsErrorsAndMoreInfoAddsNotices) {
  Install({{"ALICE", "", "ERROR_LEVEL=3"}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("BOB, GHOST");
  Fill("");
  Fill("");
  Fill("");
  Fill("Status");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Delivery Status")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("GHOST: No routes available."), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("GHOST: Not found."), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("BOB: Delivery ended."), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Message sent successfully"), std::string::npos);
  // More Info: level 4 adds nothing, level 5 the notices, 8 the rest.
  term_.Alt('m');
  Settle();
  EXPECT_EQ(Screen().find("GHOST: Not found."), std::string::npos) << Screen();
  term_.Alt('m');
  ASSERT_TRUE(WaitFor("GHOST: Not found.")) << Screen();
  // Three more steps raise the level from 5 to 8.
  for (int i = 0; i < 3; ++i) term_.Alt('m');
  ASSERT_TRUE(WaitFor("BOB: Delivery ended.")) << Screen();
  // Esc returns to the form; the next send starts with an empty log.
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Delivery Status")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos);
  // The failure for GHOST did not hold back the copy for BOB.
  EXPECT_EQ(Queue("BOB").size(), 1u);
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Delivery Status")) << Screen();
  Settle();
  // The same send would log the notice again, so its absence also shows that the window is back at
  // the level it first opened with.
  EXPECT_EQ(Screen().find("GHOST: Not found."), std::string::npos) << Screen();
  term_.Press(Key::kF10);  // closes the form as well
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE"));
}

// The same error level as above, but with no failed delivery, must show the plain success message
// instead of the status window.
TEST_F(ComposeE2E, ErrorLevelThreeWithEveryDeliveryDoneShowsSuccess) {
  Install({{"ALICE", "", "ERROR_LEVEL=3\nAUTO_SELF=Y"}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("BOB");
  Fill("");
  Fill("");
  Fill("");
  Fill("Kept");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  // Esc goes back to the form after the send, while F10 would close it too.
  term_.Press(Key::kEsc);  // back to the form
  ASSERT_TRUE(WaitGone("Message sent successfully")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos);
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Create ?")) << Screen();
  term_.Press(Key::kF10);
  // The kept copy joined the list while the form was up.
  ASSERT_TRUE(WaitFor("Kept")) << Screen();
  // The kept copy has no N among its marks, so it does not count as new mail.
  EXPECT_NE(Row(RowOf("Kept")).find("1---   ALICE"), std::string::npos) << Row(RowOf("Kept"));
  EXPECT_EQ(Queue("BOB").size(), 1u);
}

// One send takes two paths: the copy for the sender goes directly into the open mailbox and the
// one for BOB through the dispatcher.
TEST_F(ComposeE2E, MailToOneselfGoesStraightIntoTheListAsNew) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("ALICE, BOB");
  Fill("");
  Fill("");
  Fill("");
  Fill("Note to self");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  ASSERT_TRUE(WaitFor("Note to self")) << Screen();
  // The N marks it as new, unlike the copy kept by AUTO_SELF.
  EXPECT_NE(Row(RowOf("Note to self")).find("1--N   ALICE"), std::string::npos) << Screen();
  EXPECT_TRUE(Queue("ALICE").empty());  // not through the dispatcher
  EXPECT_EQ(Queue("BOB").size(), 1u);
}

TEST_F(ComposeE2E, ReplyFromTheListAndLeavingItReturnsWithoutAnExitQuestion) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  Seed("ALICE", {Msg("BOB", "Question", true)});
  StartAs("ALICE");
  term_.Ctrl('r');
  ASSERT_TRUE(WaitFor("Reply to Message")) << Screen();
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Reply ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Reply to Message")) << Screen();
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle(300);
  EXPECT_EQ(Screen().find("Are you sure you want to exit Orvel ?"), std::string::npos) << Screen();
  // Reading it for the reply cleared its new mark.
  EXPECT_NE(Row(RowOf("Question")).find("1---"), std::string::npos) << Screen();
}

// The attachment comes from the stored message. It must survive a refused draft and still go out
// with the forward.
TEST_F(ComposeE2E, ForwardCarriesTheAttachmentsAndADraftCannotKeepThem) {
  Install({{"ALICE", "", ""}, {"CAROL", "", ""}});
  const std::string file = root_ + "/notes.txt";
  // The temporary stream closes the file here, before Seed attaches it.
  std::ofstream(file) << "attached text\n";
  SeedMessage with = Msg("BOB", "Report", true);
  with.attachment = file;
  Seed("ALICE", {with});
  StartAs("ALICE");
  term_.Ctrl('f');
  ASSERT_TRUE(WaitFor("Forward Message")) << Screen();
  ASSERT_TRUE(WaitFor("(NOTES.TXT)")) << Screen();
  // F7 on the forwarded list does nothing: no list, no refusal.
  term_.Alt('a');
  term_.Press(Key::kF7);
  Settle(300);
  EXPECT_EQ(Screen().find("Cannot build list in the current field."), std::string::npos) << Screen();
  EXPECT_NE(Screen().find("(NOTES.TXT)"), std::string::npos) << Screen();
  // The focus was moved to the attachments, so it is put back on To before the name is typed.
  term_.Alt('t');
  Fill("CAROL");
  // A draft cannot hold them: "no" keeps the form.
  term_.Press(Key::kF8);
  Settle();
  term_.Type("2");
  ASSERT_TRUE(WaitFor("Cannot save attachments with draft, continue?")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Cannot save attachments with draft, continue?")) << Screen();
  EXPECT_NE(Screen().find("Forward Message"), std::string::npos);
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  const std::vector<Arrived> carol = Queue("CAROL");
  ASSERT_EQ(carol.size(), 1u);
  EXPECT_EQ(carol[0].attachments, 1);
}

// F7 depends on the field that has the focus: Subject has no list to offer, From offers the
// logged-in names.
TEST_F(ComposeE2E, ListsOnTheSubjectFieldIsRefusedAndOnFromChoosesALoggedInName) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  term_.Alt('s');
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Cannot build list in the current field.")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Cannot build list in the current field.")) << Screen();
  term_.Alt('f');
  term_.Press(Key::kEnd);
  for (int i = 0; i < 5; ++i) term_.Press(Key::kBackspace);
  Settle();
  // From must be shown empty first; otherwise the name found at the end could be the one that was
  // there from the start.
  ASSERT_EQ(Row(4).find("ALICE"), std::string::npos) << Screen();
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Choose From:")) << Screen();
  ASSERT_TRUE(WaitFor("ALICE"));
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Choose From:")) << Screen();
  EXPECT_NE(Row(4).find("ALICE"), std::string::npos) << Screen();
}

// Follows the field into the list window and back three times: unedited, with a line added, and
// with a text that cannot be parsed.
TEST_F(ComposeE2E, ListsOnARecipientFieldEditsItAsAListOfRoutes) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  term_.Type("bob, hub:carol");
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Create To: List")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("HUB:CAROL"), std::string::npos) << Screen();
  // Unedited, the field comes back as it was.
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Create To: List")) << Screen();
  EXPECT_TRUE(WaitFor("BOB, HUB:CAROL")) << Screen();
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Create To: List")) << Screen();
  term_.Alt('n');
  term_.Type("DAVE");
  // Shift with Ins puts the typed name into the list; F10 afterwards closes the window and fills
  // the field.
  term_.Press(Key::kIns, e2e::kShift);
  Settle();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Create To: List")) << Screen();
  // Edited: the list's lines in list order, joined with ",".
  EXPECT_TRUE(WaitFor("BOB,DAVE,HUB:CAROL")) << Screen();
  // A text that does not parse opens no list: the cursor goes to the fault.
  term_.Alt('c');
  term_.Type("A:");
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Route syntax error.")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Route syntax error.")) << Screen();
  EXPECT_EQ(Screen().find("Create To: List"), std::string::npos) << Screen();
  // The fault in "A:" is the missing name after the colon, so the cursor stands at the end and the
  // B completes the route.
  term_.Type("B");
  EXPECT_TRUE(WaitFor("A:B")) << Screen();
}

// One first hop's combined routes outgrow a list line: the field comes
// back whole, untouched or split at its commas, and still sends to all.
class LongToListE2E : public ComposeE2E, public ::testing::WithParamInterface<bool> {};

// The parameter tells whether a line is added in the list window before the field is filled again.
TEST_P(LongToListE2E, ALongGroupRouteIsNeverCut) {
  const bool edited = GetParam();
  Install({{"ALICE", "", ""}, {"HUB", "", ""}, {"BOB", "", ""}});
  std::string to = "HUB:(";
  // Builds "HUB:(NAME01, NAME02, ... NAME60)": 5 characters in front, 60 names of 6, 59 separators
  // of 2 and the closing bracket, 484 in all.
  for (int i = 1; i <= 60; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "NAME%02d", i);
    to += std::string(i > 1 ? ", " : "") + name;
  }
  to += ")";
  StartAs("ALICE");
  OpenCreate();
  term_.Type(to);
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Create To: List")) << Screen();
  Settle();
  if (edited) {
    term_.Alt('n');
    term_.Type("BOB");
    term_.Press(Key::kIns, e2e::kShift);
    Settle();
  }
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Create To: List")) << Screen();
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  // HUB is the first hop for all 60 names, so one copy goes there with the names in its route.
  const std::vector<Arrived> hub = Queue("HUB");
  ASSERT_EQ(hub.size(), 1u);
  int names = 0;
  // Counts by searching on from one character past the last match, so a name lost or doubled on
  // the way changes the total.
  for (std::size_t at = hub[0].route.find("NAME"); at != std::string::npos; at = hub[0].route.find("NAME", at + 1))
    ++names;
  EXPECT_EQ(names, 60) << hub[0].route;
  // After an edit the field is joined anew and may be divided differently, so the exact text is
  // compared only for the untouched one.
  if (!edited) {
    EXPECT_EQ(hub[0].toText, to);
  }
  // BOB was named only in the list window, so his copy shows that the added line reached the field
  // and was sent.
  EXPECT_EQ(Queue("BOB").size(), edited ? 1u : 0u) << hub[0].toText;
}
INSTANTIATE_TEST_SUITE_P(Edited, LongToListE2E, ::testing::Bool());

// A single route of 150 + 1 + 150 = 301 characters has no comma to split at, so the list is
// refused and the field left alone.
TEST_F(ComposeE2E, ARouteLongerThanAListLineOpensNoListAndKeepsTheField) {
  Install({{"ALICE", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  const std::string to = std::string(150, 'A') + ":" + std::string(150, 'B');
  term_.Type(to);
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Route element too long.")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Route element too long.")) << Screen();
  EXPECT_EQ(Screen().find("Create To: List"), std::string::npos) << Screen();
  // The field still holds the whole route: its end is where the cursor went.
  term_.Press(Key::kEnd);
  Settle();
  EXPECT_NE(Row(RowOf("To:")).find("BBBBBBBBBB"), std::string::npos) << Screen();
}

// Changes the handling for one message in the dialog and checks the word that arrives with it.
TEST_F(ComposeE2E, HandlingDialogSetsTheCopiesHandlingWord) {
  Install({{"ALICE", "", "CLASS=3"}, {"BOB", "", ""}});
  StartAs("ALICE");
  OpenCreate();
  Fill("BOB");
  // Ctrl-H reads as Backspace here; the Options menu reaches Handling.
  term_.Press(Key::kF8);
  Settle();
  term_.Type("1");
  ASSERT_TRUE(WaitFor("Certi")) << Screen();
  // The dialog shows the defaults: 3rd class, nothing ticked.
  Settle();
  // A hot letter ticks its box or selects its class.
  term_.Alt('p');
  term_.Alt('f');
  term_.Alt('1');
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Certi")) << Screen();
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  const std::vector<Arrived> bob = Queue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  // Compared exactly, so a bit left over from the default class would fail as well as a missing
  // one.
  EXPECT_EQ(bob[0].handling, 0x20 | 0x08);
}

// A list of 3,000 names that do not exist: every one of them has its line
// in the Delivery Status, the far end reached by End.
TEST_F(ComposeE2E, DeliveryStatusListsThousandsOfRecipients) {
  Install({{"ALICE", "", "GROUP=TEAM.NMG\nERROR_LEVEL=3"}, {"BOB", "", ""}});
  std::string lists = "[MAILLIST]\r\n>*MANY\r\n";
  // Four digits keep the names in order and of equal length, from G0000 to G2999. One name with
  // its line end and end mark takes 8 of the 16 bytes.
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "G%04d\r\n", i);
    lists += name;
  }
  WriteText("users/ALICE/TEAM.NMG", lists);
  StartAs("ALICE");
  OpenCreate();
  Fill("bob, *many");
  Fill("");
  Fill("");
  Fill("");
  Fill("Many");
  term_.Press(Key::kF9);
  // Given a long limit, since the window appears only after some 3,000 deliveries have been tried.
  ASSERT_TRUE(WaitFor("Delivery Status", 60000)) << Screen();
  Settle();
  EXPECT_EQ(Screen().find("Not enough memory"), std::string::npos) << Screen();
  // The last delivered first; the first name at the end.
  EXPECT_NE(Screen().find("G2999: No routes available."), std::string::npos) << Screen();
  term_.Press(Key::kEnd);
  EXPECT_TRUE(WaitFor("G0000: No routes available.")) << Screen();
  // The one real recipient still gets a single copy among the thousands of failures.
  EXPECT_EQ(Queue("BOB").size(), 1u);
}

// The mailroom's sending folder removed while the client runs, then put
// back as a link to another file system: every send still goes.
TEST_F(ComposeE2E, SendsGoWhateverBecameOfTheSendingFolder) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  char elsewhere[] = "/dev/shm/orvel-sending.XXXXXX";
  // mkdtemp writes the name it chose over the X's, so the path has to be a writable array and not
  // a literal.
  ASSERT_NE(::mkdtemp(elsewhere), nullptr);
  // Used as a guard: the folder is removed at the end of the test, even when an ASSERT returns
  // early.
  const std::unique_ptr<char, void (*)(char*)> removed(elsewhere, [](char* dir) { std::filesystem::remove_all(dir); });
  const std::string sending = root_ + "/mailroom/SENDING";
  // The steps build on one another and run in this order against one running client. Their names
  // also serve as the subjects of the messages.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"as made", [] {}},
      {"removed", [&] { std::filesystem::remove_all(sending); }},
      {"a link to another file system",
       [&] {
         // Whatever stands there has to go first, since a link cannot be made over an existing
         // entry. A folder already gone is no error for remove_all.
         std::filesystem::remove_all(sending);
         // A rename cannot cross file systems, so a file written behind this link cannot simply be
         // renamed into a folder outside it.
         std::filesystem::create_directory_symlink(elsewhere, sending);
       }},
  };
  // Started once, before the loop, so the folder changes under a client that has already been
  // running.
  StartAs("ALICE");
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    OpenCreate();
    // The step's name goes into the fifth field, Subject, which ties the arriving copy to its
    // round.
    for (const char* field : {"bob", "", "", "", what, ""}) Fill(field);
    term_.Press(Key::kF9);
    ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
    const std::vector<Arrived> got = Queue("BOB");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].subject, what);
  }
  LeaveProgram();
}

}  // namespace
}  // namespace screens_test
