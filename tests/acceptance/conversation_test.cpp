// A conversation between the three: a certified priority message with a
// Cc and a blind copy, the pop-up, the read receipts, a reply and a
// forward to a mailing list whose unregistered member has a route.
#include <map>

#include "tests/acceptance/workstations.h"

namespace acceptance {
namespace {

using e2e::Key;

constexpr uint16_t kPriority = 0x20, kCertified = 0x08, kViaCc = 0x40, kViaBcc = 0x80;
const std::string kBody = "Please read the plan before Monday.\r\nALICE";
const std::string kNotes = "Milestones:\r\n1. draft\r\n2. review\r\n";

class Conversation : public Workstations {
 protected:
  // From an "Incoming Mail" pop-up showing `subject` into its view.
  void ViewFromPopup(Workstation& ws, const std::string& subject) {
    ASSERT_TRUE(ws.WaitFor("Incoming Mail")) << ws.Screen();
    ASSERT_TRUE(ws.WaitFor("Subject: " + subject)) << ws.Screen();
    EXPECT_NE(ws.Row(ws.RowOf("From:")).find("From: ALICE"), std::string::npos) << ws.Screen();
    ws.Settle();
    ws.term->Press(Key::kF10);
    ASSERT_TRUE(ws.WaitFor("Please read the plan before Monday.")) << ws.Screen();
    ws.Settle();
  }
  static std::map<std::string, std::vector<Arrived>> BySubject(const std::vector<Arrived>& box) {
    std::map<std::string, std::vector<Arrived>> out;
    for (const Arrived& m : box) out[m.subject].push_back(m);
    return out;
  }
};

TEST_F(Conversation, CertifiedPriorityMailIsReadRepliedAndForwardedToAList) {
  MakeMailroom(kThreeUsers);
  std::string out;
  ASSERT_EQ(Quayadm("route add CAROL ERIN BOB:ERIN", &out), 0) << out;
  WriteSystemIni();
  Prepare("ALICE");
  WriteStartFile("ALICE", "NOTES.TXT", kNotes);
  Prepare("BOB");
  Prepare("CAROL", "GROUP=TEAM.NMG\nERROR_LEVEL=5");
  WriteStartFile("CAROL", "TEAM.NMG", Crlf("[MAILLIST]\n>*TEAM\nALICE\nERIN\n"));
  Workstation& alice = Ws("ALICE");
  Workstation& bob = Ws("BOB");
  Workstation& carol = Ws("CAROL");
  LaunchAll(kThreeUsers);

  // ALICE writes to BOB, Cc CAROL, a blind copy to herself, Keep Copy off.
  alice.OpenCreate({"BOB", "", "CAROL", "ALICE", "Project plan", "notes.txt"});
  alice.term->Type("Please read the plan before Monday.");
  alice.term->Press(Key::kEnter);
  alice.term->Type("ALICE");
  alice.term->Press(Key::kF8);
  alice.Settle();
  alice.term->Type("1");
  ASSERT_TRUE(alice.WaitFor("Certi")) << alice.Screen();
  alice.Settle();
  alice.term->Alt('p');
  alice.term->Alt('f');
  alice.term->Press(Key::kF10);
  ASSERT_TRUE(alice.WaitGone("Certi")) << alice.Screen();
  alice.SendForm("Create Message");
  // Her blind copy went straight into her own list.
  ASSERT_TRUE(alice.WaitFor("Project plan")) << alice.Screen();

  // BOB's idle client pops the priority mail up; viewing it sends the
  // read receipt, which ALICE's idle client takes in.
  ViewFromPopup(bob, "Project plan");
  ASSERT_TRUE(alice.WaitFor("Rcpt: Project plan")) << alice.Screen();

  // BOB replies from the view.
  bob.term->Ctrl('r');
  ASSERT_TRUE(bob.WaitFor("Reply to Message")) << bob.Screen();
  bob.Settle();
  EXPECT_NE(bob.Screen().find("Re: Project plan"), std::string::npos) << bob.Screen();
  bob.term->Alt('m');
  bob.term->Type("Agreed. BOB");
  bob.SendForm("Reply to Message");
  ASSERT_TRUE(bob.WaitFor("Mailbox: BOB")) << bob.Screen();
  ASSERT_TRUE(alice.WaitFor("Re: Project plan")) << alice.Screen();

  // CAROL reads her copy and forwards it to her list: ERIN is nobody's
  // queue, so the copy for her goes along CAROL's route through BOB.
  ViewFromPopup(carol, "Project plan");
  carol.term->Ctrl('f');
  ASSERT_TRUE(carol.WaitFor("Forward Message")) << carol.Screen();
  carol.Settle();
  carol.Fill("*team");
  carol.term->Press(Key::kF9);
  ASSERT_TRUE(carol.WaitFor("Delivery Status")) << carol.Screen();
  ASSERT_TRUE(carol.WaitFor("ERIN: Alternate route found.")) << carol.Screen();
  EXPECT_NE(carol.Screen().find("ERIN: Not found."), std::string::npos) << carol.Screen();
  EXPECT_EQ(carol.Screen().find("Delivery ended."), std::string::npos) << carol.Screen();
  for (int i = 0; i < 3; ++i) carol.term->Alt('m');
  ASSERT_TRUE(carol.WaitFor("BOB: Delivery ended.")) << carol.Screen();
  EXPECT_NE(carol.Screen().find("ALICE: Delivery ended."), std::string::npos) << carol.Screen();
  carol.term->Press(Key::kF10);
  ASSERT_TRUE(carol.WaitGone("Forward Message")) << carol.Screen();
  ASSERT_TRUE(carol.WaitFor("Mailbox: CAROL")) << carol.Screen();

  ASSERT_TRUE(WaitQueuesEmpty()) << Waiting() << " queue files left";
  for (Workstation* ws : {&alice, &bob, &carol}) {
    ws->ClosePopups();
    Exit(*ws);
  }

  // What each mailbox holds, decoded through the store.
  auto aliceBox = BySubject(Mailbox("ALICE"));
  auto bobBox = BySubject(Mailbox("BOB"));
  auto carolBox = BySubject(Mailbox("CAROL"));

  ASSERT_EQ(bobBox["Project plan"].size(), 2u);  // the original and ERIN's forwarded copy
  const Arrived& toBob = bobBox["Project plan"][0];
  EXPECT_EQ(toBob.from, "ALICE");
  EXPECT_EQ(toBob.to, "BOB");
  EXPECT_EQ(toBob.body, kBody);
  EXPECT_EQ(toBob.handling, kPriority | kCertified);
  EXPECT_EQ(toBob.toText, "BOB");
  EXPECT_EQ(toBob.ccText, "CAROL");
  EXPECT_FALSE(toBob.bccSection) << "the blind copy is named to BOB";
  const Arrived& forErin = bobBox["Project plan"][1];
  EXPECT_EQ(forErin.from, "CAROL");
  EXPECT_EQ(forErin.route, "BOB:ERIN");
  EXPECT_EQ(forErin.body, kBody);

  ASSERT_EQ(carolBox["Project plan"].size(), 1u);
  const Arrived& toCarol = carolBox["Project plan"][0];
  EXPECT_EQ(toCarol.handling, kPriority | kCertified | kViaCc);
  EXPECT_EQ(toCarol.body, kBody);
  EXPECT_FALSE(toCarol.bccSection) << "the blind copy is named to CAROL";
  EXPECT_EQ(carolBox.size(), 1u);

  // ALICE: her blind copy, both receipts, the reply, the forwarded copy.
  ASSERT_EQ(aliceBox["Project plan"].size(), 2u);
  const Arrived& own = aliceBox["Project plan"][0];
  EXPECT_EQ(own.from, "ALICE");
  EXPECT_EQ(own.handling, kPriority | kCertified | kViaBcc);
  EXPECT_EQ(own.body, kBody);
  const Arrived& forwarded = aliceBox["Project plan"][1];
  EXPECT_EQ(forwarded.from, "CAROL");
  EXPECT_EQ(forwarded.body, kBody);
  ASSERT_EQ(forwarded.trail.size(), 140u) << forwarded.trail;
  EXPECT_EQ(forwarded.trail.substr(0, 20), "Originated by :ALICE");
  EXPECT_EQ(forwarded.trail.substr(70, 20), "Forwarded by  :CAROL");
  EXPECT_EQ(forwarded.trail.substr(70 + 53, 11), "(UNCHANGED)");
  // Every copy carries the attachment, the forwarded ones too.
  for (const auto* box : {&aliceBox, &bobBox, &carolBox})
    for (const Arrived& m : box->at("Project plan")) EXPECT_EQ(m.attachments, 1) << m.to << " from " << m.from;
  for (const std::string user : {"ALICE", "BOB", "CAROL"}) {
    int withNotes = 0;
    for (const std::string& file : MailboxFiles(user))
      if (file.find("NOTES.TXT") != std::string::npos && file.find(kNotes) != std::string::npos) ++withNotes;
    EXPECT_EQ(withNotes, user == "CAROL" ? 1 : 2) << user;
  }

  ASSERT_EQ(aliceBox["Rcpt: Project plan"].size(), 2u);
  std::set<std::string> readers;
  for (const Arrived& r : aliceBox["Rcpt: Project plan"]) {
    readers.insert(r.from);
    EXPECT_EQ(r.body.rfind("The following message has been read:\r\n\r\nTo: BOB\r\nFrom: ALICE\r\nSubject: Project plan\r\n", 0), 0u) << r.body;
    EXPECT_NE(r.body.find("\r\n" + kBody), std::string::npos) << r.body;
    for (const char* bcc : {"bcc", "Bcc", "BCC"})
      EXPECT_EQ(r.body.find(bcc), std::string::npos) << "a receipt names no blind copy: " << r.body;
  }
  EXPECT_EQ(readers, (std::set<std::string>{"BOB", "CAROL"}));

  ASSERT_EQ(aliceBox["Re: Project plan"].size(), 1u);
  const Arrived& reply = aliceBox["Re: Project plan"][0];
  EXPECT_EQ(reply.from, "BOB");
  EXPECT_EQ(reply.body.substr(0, 11), "Agreed. BOB");
  ASSERT_EQ(reply.trail.size(), 140u) << reply.trail;
  EXPECT_EQ(reply.trail.substr(0, 20), "Originated by :ALICE");
  EXPECT_EQ(reply.trail.substr(70, 18), "Replied by    :BOB");
  EXPECT_EQ(aliceBox.size(), 3u);

  ExpectNothingLeftBehind();
}

}  // namespace
}  // namespace acceptance
