// Attachments both ways: ALICE attaches a large binary file and a text
// file, BOB's client takes the message in by itself and BOB extracts both
// into a directory of his, where one of them already exists; the same
// again enciphered with a password.
#include <filesystem>
#include <random>

#include "tests/acceptance/workstations.h"
#include "tests/harness/file_times.h"

namespace acceptance {
namespace {

using e2e::Key;

constexpr std::size_t kBigSize = 20 * 1024 * 1024;
constexpr long kBigStamp = 662643930;   // December 1990
constexpr long kPlanStamp = 631152000;  // January 1990

class AttachmentsBothWays : public Workstations, public ::testing::WithParamInterface<bool> {};

TEST_P(AttachmentsBothWays, ExtractedFilesMatchByteForByteAndByTimeStamp) {
  const bool enciphered = GetParam();
  MakeMailroom({{"ALICE", "APPLE"}, {"BOB", "BANANA"}});
  WriteSystemIni();
  Prepare("ALICE", enciphered ? "AUTO_ENCRYPT=Y" : "");
  Prepare("BOB");
  std::string big(kBigSize, '\0');
  std::mt19937 random(3);
  for (char& c : big) c = static_cast<char>(random());
  const std::string plan = Crlf("Plan\n\n1. Write.\n2. Send.\n");
  WriteStartFile("ALICE", "BIG.BIN", big);
  WriteStartFile("ALICE", "PLAN.TXT", plan);
  ASSERT_TRUE(e2e::SetFileMTime(Ws("ALICE").startDir + "/BIG.BIN", kBigStamp));
  ASSERT_TRUE(e2e::SetFileMTime(Ws("ALICE").startDir + "/PLAN.TXT", kPlanStamp));
  // BOB's directory already holds a PLAN.TXT of his own.
  WriteStartFile("BOB", "IN/PLAN.TXT", "old plan");
  Workstation& alice = Ws("ALICE");
  Workstation& bob = Ws("BOB");
  LaunchWithPassword(alice, "apple");
  LaunchWithPassword(bob, "banana");

  alice.OpenCreate({"BOB", "", "", "", "Parcel", "BIG.BIN, PLAN.TXT"});
  alice.term->Type("Two files.");
  alice.SendForm("Create Message", enciphered ? "secret" : "");

  ASSERT_TRUE(bob.WaitFor("Parcel")) << bob.Screen();
  ASSERT_TRUE(WaitQueuesEmpty());
  // The mailbox holds the file enciphered, or plain.
  bool plainInMailbox = false;
  for (const std::string& file : MailboxFiles("BOB"))
    plainInMailbox |= file.find(big.substr(0, 4096)) != std::string::npos;
  EXPECT_EQ(plainInMailbox, !enciphered);

  bob.term->Press(Key::kHome);
  bob.term->Ctrl('e');
  if (enciphered) bob.GivePassword("secret");
  ASSERT_TRUE(bob.WaitFor("Extract Attachments")) << bob.Screen();
  ASSERT_TRUE(bob.WaitFor("PLAN.TXT")) << bob.Screen();
  bob.Settle();
  bob.term->Press(Key::kHome);
  bob.term->Press(Key::kDown, e2e::kShift);
  bob.term->Press(Key::kF10);
  ASSERT_TRUE(bob.WaitFor("Extract multiple")) << bob.Screen();
  bob.Settle();
  bob.term->Type("in");
  bob.term->Press(Key::kF10);
  ASSERT_TRUE(bob.WaitFor("File exists, overwrite it ?")) << bob.Screen();
  bob.term->Press(Key::kF10);
  ASSERT_TRUE(bob.WaitGone("File exists, overwrite it ?")) << bob.Screen();
  ASSERT_TRUE(bob.WaitGone("Extract Attachments")) << bob.Screen();
  EXPECT_EQ(bob.Screen().find("File exists, overwrite it ?"), std::string::npos) << "asked twice";
  Exit(alice);
  Exit(bob);

  const std::string in = bob.startDir + "/IN/";
  EXPECT_TRUE(ReadFile(in + "BIG.BIN") == big) << "BIG.BIN differs, " << ReadFile(in + "BIG.BIN").size() << " bytes";
  EXPECT_EQ(ReadFile(in + "PLAN.TXT"), plan);
  EXPECT_EQ(e2e::FileMTime(in + "BIG.BIN"), kBigStamp);
  EXPECT_EQ(e2e::FileMTime(in + "PLAN.TXT"), kPlanStamp);
  ExpectNothingLeftBehind({{"BOB", {"IN"}}});
}

INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, AttachmentsBothWays, ::testing::Bool());

}  // namespace
}  // namespace acceptance
