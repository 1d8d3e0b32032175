// Attachments, Insert File and Save to file in the compose screens, and
// the round trip of attached files through the real dispatcher and back
// out of the mailbox.
#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "delivery/binding.h"
#include "platform/fs/dosfs.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/stream.h"
#include "tests/support/files_e2e_fixture.h"
#include "tests/harness/file_times.h"
#include "tests/support/queue_reader.h"
#include "ui/files/files.h"

namespace attach_test {
namespace {

using e2e::Key;
using screens_test::Msg;

// Unix seconds, like kAllStamp below it. The two lie 364 days, 11 hours, 45 minutes and 30 seconds
// apart, so a stamp that is lost or given to the wrong file shows in the round trip.
constexpr long kBigStamp = 662643930;  // December 1990
constexpr long kAllStamp = 631152000;  // January 1990

// The assertion returns only from this helper. A failed stamp marks the test as failed, but the
// calling test runs on.
void Stamp(const std::string& path, long when) { ASSERT_TRUE(e2e::SetFileMTime(path, when)) << path; }

// An empty needle counts as found in any hay that is not empty, so callers must pass real bytes
// for the check to mean something.
bool Contains(const Bytes& hay, const Bytes& needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// Drives the compose screens in a terminal and plays the receiving side in the test process
// itself. A test sends through the client, TakeQueue fetches the copies from the mailroom under
// root_, and Attachments cuts the file sections out of them. When the client has to see the
// message as well, TakeQueue hands it to StoreArrived, which puts it in the mailbox.
class ComposeFilesE2E : public FilesE2E {
 protected:
  // Only a dispatcher that Bind started is stopped. Tests that never look into the queue never
  // start one.
  void TearDown() override {
    if (bound_) DispatcherStop();
  }

  // Starts the dispatcher in the test process, once per test; later calls return at once. The
  // drive setting has to be in the environment before DrivesReload, and both come before the
  // start, because the paths passed to it are spelled with C: standing for the host's root
  // directory.
  void Bind() {
    if (bound_) return;
    screens_test::EnsureStorePool();
    setenv("ORVEL_DRIVES", "C=/", 1);
    plat::DrivesReload();
    const std::string room = "C:" + root_ + "/mailroom";
    // On failure the assertion leaves Bind before bound_ is set, so TearDown does not stop a
    // dispatcher that never started.
    ASSERT_EQ(DispatcherStart((std::string("C:") + QUAYNET_PATH).c_str(), 0, 0, 0, 0, room.c_str()), 0);
    bound_ = true;
  }

  // Each copy waiting for `user`, taken out of the queue: its raw bytes,
  // and (when `store`) a message of the user's mailbox as on arrival.
  std::vector<Bytes> TakeQueue(const char* user, bool store) {
    // Binding here lets a test call TakeQueue without any preparation, and gives StoreArrived the
    // store pool and the C: drive it relies on.
    Bind();
    char app[] = "MLNORVEL", none[] = "";
    char me[24];
    std::snprintf(me, sizeof me, "%s", user);
    std::vector<Bytes> out;
    EXPECT_EQ(NetSubmitName(app, me, none), 0);
    char waitingApp[24], waitingUser[24], taken[16];
    // The order of the conditions matters: NetCheckQueue fills waitingUser, which is then
    // compared, and only a message for this user is read. The loop ends at the first waiting
    // message that is for somebody else.
    while (NetCheckQueue(waitingApp, waitingUser) == 1 && std::string(waitingUser) == me &&
           NetReadQueue(taken) == 0) {
      const int16_t h = NetOpen(taken, app, me, 1);
      if (h <= 0) break;
      Bytes raw;
      std::uint8_t chunk[8192];
      // A read that returns zero or less ends the loop, so an error looks like the end of the
      // message. Callers notice a short copy by its size, its sections or its content.
      for (int32_t got; (got = StreamRead(DispatcherStream(h), chunk, sizeof chunk, false)) > 0;)
        raw.insert(raw.end(), chunk, chunk + got);
      // The message is closed before StoreArrived runs, which works from the bytes collected in
      // raw and no longer needs the handle.
      EXPECT_EQ(NetClose(h), 0);
      if (store) StoreArrived(user, raw);
      out.push_back(raw);
    }
    // The name is given back so that a later call in the same test can submit it again; the tests
    // that first expect an empty queue and then a message depend on this.
    NetRemoveName(app, me);
    return out;
  }

  // Does by hand what an arrival does: the raw bytes go to a file, are copied into a new slot of
  // the mailbox, and a summary is written for it. It needs the store pool and the C: drive, so
  // Bind must have run. The scratch file is overwritten by each message.
  void StoreArrived(const char* user, const Bytes& raw) {
    const std::string file = root_ + "/arrived.msg";
    WriteFile(file, raw);
    MailboxSlot* box = OpenMailbox(user, (mailboxes_ + "/").c_str());
    ASSERT_NE(box, nullptr);
    const int32_t index = AddMessageSlot(box);
    ASSERT_GE(index, 0);
    const int16_t fh = FileOpenQuiet(("C:" + file).c_str(), kOpenReadDenyNone);
    ASSERT_GT(fh, 0);
    MessageRecord r;
    MessageRecordInit(r);
    // The copy also fills r, from which the summary is made below. That is why the record has to
    // stay alive until SummaryFromRecord has run, and why the summary cannot be written first.
    EXPECT_EQ(CopyMessage(r, FileStream(fh), MailboxStream(box)), 0);
    FileCloseQuiet(fh);
    CloseMessageFile(box);
    IndexSummary s;
    SummaryFromRecord(r, s);
    // WriteSummary is given no index, so the new slot is made the current one before the call.
    box->currentIndex = index;
    EXPECT_EQ(WriteSummary(box, s), 0);
    MessageRecordRelease(r);
    MailboxClose(box, false);
  }

  // The data of every 'P' section of a stream: the 68-byte header and the bytes.
  static std::vector<Bytes> Attachments(const Bytes& stream) {
    // Walks the sections of a message. Each begins with six bytes: the type, one byte not looked
    // at here, and the length, low byte first. ALL.BIN gives a 'P' section of 68 + 1024 = 1092
    // bytes, stored as 44 04 00 00 in hex, and the next section starts 6 + 1092 bytes further on.
    std::vector<Bytes> out;
    for (std::size_t at = 0; at + 6 <= stream.size();) {
      // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more
      // shifted by 24 does not fit a signed int.
      const std::uint32_t length = stream[at + 2] | stream[at + 3] << 8 | stream[at + 4] << 16 |
                                   static_cast<std::uint32_t>(stream[at + 5]) << 24;
      // The walk ends at the 'E' section or at one that claims more bytes than are left. A damaged
      // stream therefore gives fewer sections rather than a read past the end, and callers check
      // the number they get.
      if (stream[at] == 'E' || at + 6 + length > stream.size()) break;
      if (stream[at] == 'P') out.emplace_back(stream.begin() + at + 6, stream.begin() + at + 6 + length);
      at += 6 + length;
    }
    return out;
  }

  void OpenCreate() {
    term_.Press(Key::kF2);
    ASSERT_TRUE(WaitFor("Create Message")) << Screen();
    Settle();
  }
  // Create to `to` with `subject`: the focus is then in the Attachments field.
  void CreateTo(const std::string& to, const std::string& subject) {
    OpenCreate();
    // Five fields are filled in their order on the form: the recipient, three left empty, then the
    // subject. Tests that start from OpenCreate do the same with five empty fills to reach
    // Attachments, or six to reach the body.
    for (const std::string& text : {to, std::string(), std::string(), std::string(), subject}) Fill(text);
  }
  // F9 on the form; the 'P' sections of the one copy that reached `user`.
  std::vector<Bytes> SendAndTake(const char* user) {
    // F9 sends from any field, and F10 closes the box that reports it. If nothing arrived the
    // result is an empty list, so a caller has to check the number of sections before it looks
    // into one.
    term_.Press(Key::kF9);
    EXPECT_TRUE(WaitFor("Message sent successfully")) << Screen();
    term_.Press(Key::kF10);
    const std::vector<Bytes> arrived = TakeQueue(user, false);
    EXPECT_EQ(arrived.size(), 1u);
    return arrived.empty() ? std::vector<Bytes>{} : Attachments(arrived[0]);
  }
  // Enter takes a form to its next field, but in the Insert and Save dialogs it confirms the name.
  // The same helper therefore fills a field or finishes a dialog, depending on where the focus is.
  void Fill(const std::string& text) {
    term_.Type(text);
    term_.Press(Key::kEnter);
  }
  // Ctrl-I is Tab on most terminals: through the Options menu.
  void InsertFile() {
    term_.Press(Key::kF8);
    ASSERT_TRUE(WaitFor("3. Insert file")) << Screen();
    term_.Type("3");
    // The dialog is left open with the focus on its name; the caller fills in the file, or goes to
    // the list with Alt-F.
    ASSERT_TRUE(WaitFor("F10-Insert")) << Screen();
  }
  // The program's spelling of a host path.
  std::string Dos(const std::string& host) { return "C:" + host; }

  // Set only after the dispatcher has started. Bind uses it to start just once, TearDown to know
  // whether there is anything to stop.
  bool bound_ = false;
};

// The parameter says whether ALICE's mail is enciphered; the same trip is made both ways.
class RoundTripE2E : public ComposeFilesE2E, public ::testing::WithParamInterface<bool> {};

// ALICE sends two files, the test moves the message into BOB's mailbox, and the same client then
// opens that mailbox and extracts them. Sizes are checked on the way; bytes and times are checked
// at the end.
TEST_P(RoundTripE2E, AttachedFilesComeBackByteForByteWithTheirTimeStamps) {
  const bool enciphered = GetParam();
  Install({{"ALICE", "", std::string("PROTECTED=N") + (enciphered ? "\nAUTO_ENCRYPT=Y" : "")}, {"BOB", "", ""}});
  std::filesystem::create_directories(root_ + "/files");
  // 3,145,745 bytes are 384 chunks of 8192 and 17 bytes more, so the last read in TakeQueue is a
  // partial one. The fixed seed makes the content the same in every run.
  Bytes big(3 * 1024 * 1024 + 17);
  std::mt19937 random(17);
  for (auto& b : big) b = static_cast<std::uint8_t>(random());
  Bytes all;
  // Each byte value occurs four times, 1024 bytes in all, so a value that is changed or dropped
  // anywhere on the way is noticed.
  for (int round = 0; round < 4; ++round)
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<std::uint8_t>(v));
  WriteFile(root_ + "/files/BIG.BIN", big);
  WriteFile(root_ + "/files/ALL.BIN", all);
  Stamp(root_ + "/files/BIG.BIN", kBigStamp);
  Stamp(root_ + "/files/ALL.BIN", kAllStamp);
  StartIn("ALICE");
  CreateTo("BOB", "parcel");
  // A comma separates the files and a semicolon introduces a type, so DATA belongs to ALL.BIN
  // alone. The Enter at the end moves on to the body, where the next text is typed.
  Fill(Dos(root_ + "/files/BIG.BIN") + ", " + Dos(root_ + "/files/ALL.BIN") + ";DATA");
  term_.Type("two files");
  term_.Press(Key::kF9);
  if (enciphered) {
    ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
    term_.Type("secret");
    term_.Press(Key::kF10);
  }
  ASSERT_TRUE(WaitFor("Message sent successfully", 20000)) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();

  // The client is still running while the message is stored in BOB's mailbox; it first opens that
  // mailbox further down, when the message is already there.
  const std::vector<Bytes> arrived = TakeQueue("BOB", true);
  ASSERT_EQ(arrived.size(), 1u);
  const std::vector<Bytes> sections = Attachments(arrived[0]);
  ASSERT_EQ(sections.size(), 2u);
  // The sizes hold for both parameters: enciphering changes the bytes of a section but not its
  // length.
  EXPECT_EQ(sections[0].size(), 68 + big.size());
  EXPECT_EQ(sections[1].size(), 68 + all.size());
  // Enciphered on the way, or plain.
  EXPECT_EQ(Contains(arrived[0], Bytes(big.begin(), big.begin() + 256)), !enciphered);

  // Out of BOB's mailbox again.
  std::filesystem::create_directories(work_ + "/out");
  // The mailboxes are offered in a list, and End goes to the last of them, BOB after ALICE.
  term_.Ctrl('o');
  ASSERT_TRUE(WaitFor("BOB")) << Screen();
  term_.Press(Key::kEnd);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  ASSERT_TRUE(WaitFor("parcel")) << Screen();
  term_.Ctrl('e');
  if (enciphered) {
    ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
    term_.Type("secret");
    term_.Press(Key::kF10);
  }
  ASSERT_TRUE(WaitFor("Extract Attachments")) << Screen();
  ASSERT_TRUE(WaitFor("ALL.BIN")) << Screen();
  // Shift-Down from the first entry marks both files, which is why the client then asks for one
  // directory for all of them. The name typed is relative to work_.
  term_.Press(Key::kHome);
  term_.Press(Key::kDown, e2e::kShift);
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Extract multiple")) << Screen();
  term_.Type("out");
  term_.Press(Key::kF10);
  // The dialog closes when the files are out, and three megabytes can take a while, hence the
  // longer wait. The results are read only after the client has quit.
  ASSERT_TRUE(WaitGone("Extract Attachments", 20000)) << Screen();
  Quit();
  EXPECT_EQ(ReadFile(work_ + "/out/BIG.BIN"), big);
  EXPECT_EQ(ReadFile(work_ + "/out/ALL.BIN"), all);
  EXPECT_EQ(e2e::FileMTime(work_ + "/out/BIG.BIN"), kBigStamp);
  EXPECT_EQ(e2e::FileMTime(work_ + "/out/ALL.BIN"), kAllStamp);
}
INSTANTIATE_TEST_SUITE_P(Enciphered, RoundTripE2E, ::testing::Bool());

TEST_F(ComposeFilesE2E, BuildAttachmentListAddsTypesRefusesTwinsAndFillsTheField) {
  const std::string types = root_ + "/TYPES.TXT";
  // Two types among three empty lines, one of them at the very start. The list must show A and B
  // next to each other and nothing after them.
  WriteFile(types, Bytes{'\r', '\n', 'A', '\r', '\n', '\r', '\n', 'B', '\r', '\n'});
  Install({{"ALICE", "", "ATTACHMENT_TYPES=" + Dos(types)}, {"BOB", "", ""}});
  WriteFile(work_ + "/ONE.TXT", Bytes(1, 'x'));
  WriteFile(work_ + "/TWO.TXT", Bytes(1024, 'y'));
  StartIn("ALICE");
  CreateTo("BOB", "typed");
  // The Attachments field has the focus now.
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Build Attachment List")) << Screen();
  EXPECT_TRUE(WaitFor("Attachment list size: 0K")) << Screen();
  Fill("ONE.TXT");
  ASSERT_TRUE(WaitFor("Attachment list size: 1K")) << Screen();
  EXPECT_NE(Screen().find("ONE.TXT"), std::string::npos);
  // This key empties the field, so the next name does not end up behind the old one.
  term_.Press(Key::kPadMinus);
  // The same file in lower case: names are compared without regard to case, so this is a twin.
  Fill("one.txt");
  ASSERT_TRUE(WaitFor("Attachment already in list.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Attachment already in list.")) << Screen();
  // A type from the types file, empty lines skipped.
  term_.Press(Key::kPadMinus);
  term_.Type("TWO.TXT");
  term_.Press(Key::kF1, e2e::kShift);
  ASSERT_TRUE(WaitFor("Attachment Type")) << Screen();
  // Two types: A, then B.
  ASSERT_TRUE(WaitFor("F10-Ok       Esc-Cancel")) << Screen();  // drawn after its list
  Settle();
  // The marker in front of A shows that the first type is the current one. Down and Enter below
  // therefore choose B.
  const int rowA = RowOf("\u25BA" "A ");
  ASSERT_GT(rowA, 0) << Screen();
  EXPECT_NE(Row(rowA + 1).find(" B "), std::string::npos) << Screen();
  EXPECT_EQ(Row(rowA + 2).find(" B "), std::string::npos) << Screen();
  term_.Press(Key::kDown);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Attachment Type")) << Screen();
  ASSERT_TRUE(WaitFor("Attachment list size: 2K")) << Screen();
  // Delete from the list: the first entry.
  term_.Alt('l');
  term_.Press(Key::kHome);
  term_.Press(Key::kDel, e2e::kShift);
  // The label reads 2K before the deletion, with 1025 bytes, and after it, with 1024. That ONE.TXT
  // is really gone is shown by the single section checked at the end.
  ASSERT_TRUE(WaitFor("Attachment list size: 2K")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Build Attachment List")) << Screen();
  Settle();
  EXPECT_NE(Screen().find("TWO.TXT;B"), std::string::npos) << Screen();
  const std::vector<Bytes> sections = SendAndTake("BOB");
  ASSERT_EQ(sections.size(), 1u);
  // The strings at the start of the 68-byte header are packed one behind the other, each ended by
  // a zero byte, not set in fixed columns. The type starts at byte 8 after TWO.TXT but at byte 7
  // after a shorter name such as A1.TXT.
  EXPECT_EQ(Bytes(sections[0].begin(), sections[0].begin() + 12), (Bytes{'T', 'W', 'O', '.', 'T', 'X', 'T', 0, 'B', 0, 0, 'D'}));
  EXPECT_EQ(sections[0].size(), 68u + 1024u);
}

// A types file written in UTF-8 lists its types readably, ten characters
// each (not ten bytes).
TEST_F(ComposeFilesE2E, ATypesFileInUtf8IsReadAsCharacters) {
  const std::string types = root_ + "/TYPES.TXT";
  // The second literal is split after \x9C because a hex escape takes in every hex digit that
  // follows, and the b and e of the next word are such digits. That type has 14 characters and is
  // cut to ten, ending in the hyphen; ten bytes would lose the hyphen, as the first letter takes
  // two.
  const std::string lines = "Pr\xC3\xA4sent\r\n\xC3\x9C" "bersicht-lang\r\n";
  WriteFile(types, Bytes(lines.begin(), lines.end()));
  Install({{"ALICE", "", "ATTACHMENT_TYPES=" + Dos(types)}});
  WriteFile(work_ + "/ONE.TXT", Bytes(1, 'x'));
  StartIn("ALICE");
  OpenCreate();
  for (int i = 0; i < 5; ++i) Fill("");
  term_.Type("ONE.TXT");
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Build Attachment List")) << Screen();
  term_.Press(Key::kF1, e2e::kShift);
  ASSERT_TRUE(WaitFor("F10-Ok       Esc-Cancel")) << Screen();
  Settle();
  const int row = RowOf("Pr\xC3\xA4sent ");
  ASSERT_GT(row, 0) << Screen();
  EXPECT_NE(Row(row + 1).find("\xC3\x9C" "bersicht- "), std::string::npos) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Ok       Esc-Cancel")) << Screen();
}

// Checks both directions between the form and the dialog: what stands in the field becomes the
// list, and the list goes back to the field only when the dialog is confirmed.
TEST_F(ComposeFilesE2E, ATypeGivenToAListEntryReplacesItAndCancelKeepsTheField) {
  const std::string types = root_ + "/TYPES.TXT";
  WriteFile(types, Bytes{'A', '\r', '\n', 'B', '\r', '\n'});
  Install({{"ALICE", "", "ATTACHMENT_TYPES=" + Dos(types)}, {"BOB", "", ""}});
  WriteFile(work_ + "/ONE.TXT", Bytes(3000, 'x'));
  StartIn("ALICE");
  CreateTo("BOB", "edited");
  // No Enter follows, so the focus stays in the field and F7 opens the dialog with this file
  // already in the list, at 3K for its 3000 bytes.
  term_.Type("one.txt");
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Attachment list size: 3K")) << Screen();
  term_.Alt('l');
  ASSERT_TRUE(WaitFor("\\ONE.TXT")) << Screen();
  term_.Press(Key::kF1, e2e::kShift);
  ASSERT_TRUE(WaitFor("F10-Ok       Esc-Cancel")) << Screen();
  term_.Press(Key::kEnter);  // A
  ASSERT_TRUE(WaitGone("F10-Ok       Esc-Cancel")) << Screen();
  ASSERT_TRUE(WaitFor("ONE.TXT;A")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Build Attachment List")) << Screen();
  // The same text was already on the screen inside the dialog, so the dialog has to be gone before
  // this wait says anything about the field.
  ASSERT_TRUE(WaitFor("ONE.TXT;A")) << Screen();
  // Emptied in the dialog, then cancelled: the field keeps its text.
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Attachment list size: 3K")) << Screen();
  term_.Alt('l');
  term_.Press(Key::kDel, e2e::kShift);
  ASSERT_TRUE(WaitFor("Attachment list size: 0K")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Build Attachment List")) << Screen();
  ASSERT_TRUE(WaitFor("ONE.TXT;A")) << Screen();
  const std::vector<Bytes> sections = SendAndTake("BOB");
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(Bytes(sections[0].begin(), sections[0].begin() + 12),
            (Bytes{'O', 'N', 'E', '.', 'T', 'X', 'T', 0, 'A', 0, 0, 'D'}));
}

TEST_F(ComposeFilesE2E, MarkedChooserFilesAreAddedWithTheChosenType) {
  const std::string types = root_ + "/TYPES.TXT";
  WriteFile(types, Bytes{'T', 'E', 'X', 'T', '\r', '\n'});
  Install({{"ALICE", "", "ATTACHMENT_TYPES=" + Dos(types)}, {"BOB", "", ""}});
  WriteFile(work_ + "/A1.TXT", Bytes{'1'});
  WriteFile(work_ + "/A2.TXT", Bytes{'2'});
  StartIn("ALICE");
  CreateTo("BOB", "marked");
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Attachment list size: 0K")) << Screen();
  term_.Alt('f');
  term_.Press(Key::kHome);
  // Both files are marked before the type is chosen, so one choice adds the two of them, each with
  // the type TEXT.
  term_.Press(Key::kDown, e2e::kShift);
  term_.Press(Key::kF1, e2e::kShift);
  ASSERT_TRUE(WaitFor("F10-Ok       Esc-Cancel")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("A2.TXT;TEXT")) << Screen();
  EXPECT_NE(Screen().find("A1.TXT;TEXT"), std::string::npos) << Screen();
  EXPECT_TRUE(WaitFor("Attachment list size: 1K")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Build Attachment List")) << Screen();
  const std::vector<Bytes> sections = SendAndTake("BOB");
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(Bytes(sections[0].begin(), sections[0].begin() + 12), (Bytes{'A', '1', '.', 'T', 'X', 'T', 0, 'T', 'E', 'X', 'T', 0}));
  EXPECT_EQ(Bytes(sections[1].begin(), sections[1].begin() + 12), (Bytes{'A', '2', '.', 'T', 'X', 'T', 0, 'T', 'E', 'X', 'T', 0}));
}

// Two marked entries with one between them: exactly those two go.
TEST_F(ComposeFilesE2E, DeletingTwoMarkedEntriesApartRemovesThoseTwo) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  const std::string names[] = {"A.TXT", "B.TXT", "C.TXT", "D.TXT"};
  // The sizes are 100, 200, 400 and 800 bytes. Each is different, so the size of a section tells
  // which file it holds.
  for (int i = 0; i < 4; ++i) WriteFile(work_ + "/" + names[i], Bytes(std::size_t{100} << i, 'x'));
  StartIn("ALICE");
  CreateTo("BOB", "four");
  term_.Press(Key::kF7);
  ASSERT_TRUE(WaitFor("Attachment list size: 0K")) << Screen();
  term_.Alt('f');
  term_.Press(Key::kHome);
  for (int i = 0; i < 3; ++i) term_.Press(Key::kDown, e2e::kShift);
  term_.Press(Key::kIns, e2e::kShift);
  ASSERT_TRUE(WaitFor("work\\D.TXT")) << Screen();
  // A is the current entry; a shift-click on C marks both.
  term_.Alt('l');
  term_.Press(Key::kHome);
  Settle();
  const int row = RowOf("work\\C.TXT");
  ASSERT_GT(row, 0) << Screen();
  const std::string text = Row(row);
  int col = 1;  // the cell of the entry's text
  // Bytes of the form 10xxxxxx continue a UTF-8 character and take no cell of their own. A frame
  // character of three bytes in front of the name thus moves the column by one, not by three.
  for (std::size_t i = 0; i < text.find("work\\C.TXT"); ++i) col += (text[i] & 0xC0) != 0x80;
  // A mouse report in the SGR form of xterm: button 0 plus 4 for Shift, then column and row
  // counted from 1. The capital M is the press, the small m in the next line the release.
  term_.Send("\x1b[<4;" + std::to_string(col) + ";" + std::to_string(row) + "M");
  term_.Send("\x1b[<4;" + std::to_string(col) + ";" + std::to_string(row) + "m");
  Settle();
  term_.Press(Key::kDel, e2e::kShift);
  ASSERT_TRUE(WaitGone("work\\C.TXT")) << Screen();
  EXPECT_EQ(RowOf("work\\A.TXT"), 0) << Screen();
  EXPECT_GT(RowOf("work\\B.TXT"), 0) << Screen();
  EXPECT_GT(RowOf("work\\D.TXT"), 0) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Build Attachment List")) << Screen();
  const std::vector<Bytes> sections = SendAndTake("BOB");
  ASSERT_EQ(sections.size(), 2u);
  // The length of 6 takes the closing zero byte into the comparison, so a longer name that begins
  // with B.TXT would not match.
  EXPECT_EQ(std::string(sections[0].begin(), sections[0].begin() + 6), std::string("B.TXT", 6));
  EXPECT_EQ(sections[0].size(), 68u + 200u);
  EXPECT_EQ(std::string(sections[1].begin(), sections[1].begin() + 6), std::string("D.TXT", 6));
  EXPECT_EQ(sections[1].size(), 68u + 800u);
}

// The queue is looked at after each refusal, not only at the end, so a copy sent too early is
// found at the step that sent it.
TEST_F(ComposeFilesE2E, AFileNamedTwiceOrMissingSendsNothing) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  WriteFile(work_ + "/ONE.TXT", Bytes{'1'});
  StartIn("ALICE");
  CreateTo("BOB", "twice");
  term_.Type("ONE.TXT, one.txt");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Attachment already in list.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Attachment already in list.")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos);
  EXPECT_TRUE(TakeQueue("BOB", false).empty());
  // A missing file: No stops the send, Yes sends without it.
  term_.Alt('a');
  term_.Press(Key::kPadMinus);
  term_.Type("GONE.TXT,ONE.TXT");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Can't find attachment, continue ?")) << Screen();
  EXPECT_TRUE(WaitFor("\\WORK\\GONE.TXT")) << Screen();  // the completed path
  // Esc answers No and leaves the form as it was, so F9 can be pressed again for the same
  // question; F10 then answers Yes.
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Can't find attachment, continue ?")) << Screen();
  EXPECT_TRUE(TakeQueue("BOB", false).empty());
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Can't find attachment, continue ?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  const std::vector<Bytes> arrived = TakeQueue("BOB", false);
  ASSERT_EQ(arrived.size(), 1u);
  const std::vector<Bytes> sections = Attachments(arrived[0]);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(Bytes(sections[0].begin() + 68, sections[0].end()), Bytes{'1'});
}

TEST_F(ComposeFilesE2E, ForwardCarriesTheAttachmentsUnchangedAndDraftsRefuseThem) {
  Install({{"ALICE", "", ""}, {"CAROL", "", ""}});
  const std::string source = root_ + "/DATA.BIN";
  Bytes data;
  for (int v = 0; v < 256; ++v) data.push_back(static_cast<std::uint8_t>(255 - v));
  WriteFile(source, data);
  SeedMessage m = Msg("BOB", "with data");
  m.attachment = source;
  Seed("ALICE", {m});
  // With the file gone from the disk, the forwarded bytes can only come from the message in
  // ALICE's mailbox.
  std::filesystem::remove(source);
  StartIn("ALICE");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  term_.Ctrl('f');
  ASSERT_TRUE(WaitFor("Forward Message")) << Screen();
  ASSERT_TRUE(WaitFor("(DATA.BIN)")) << Screen();
  Fill("CAROL");
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  const std::vector<Bytes> arrived = TakeQueue("CAROL", false);
  ASSERT_EQ(arrived.size(), 1u);
  const std::vector<Bytes> sections = Attachments(arrived[0]);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(Bytes(sections[0].begin() + 68, sections[0].end()), data);

  // A draft keeps no attachments: asked, and No keeps the form.
  WriteFile(work_ + "/NOTE.TXT", Bytes{'n'});
  CreateTo("CAROL", "draft with file");
  Fill("NOTE.TXT");
  term_.Press(Key::kF8);
  Settle();
  term_.Type("2");
  ASSERT_TRUE(WaitFor("Cannot save attachments with draft, continue?")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("Cannot save attachments with draft, continue?")) << Screen();
  EXPECT_NE(Screen().find("Create Message"), std::string::npos) << Screen();
  term_.Press(Key::kF8);
  Settle();
  term_.Type("2");
  ASSERT_TRUE(WaitFor("Cannot save attachments with draft, continue?")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitGone("Create Message")) << Screen();
  ASSERT_TRUE(WaitFor("draft with file")) << Screen();
  EXPECT_NE(Row(RowOf("draft with file")).find("DRAFT"), std::string::npos) << Screen();
  // The row says DRAFT with no A directly behind it, for the draft was saved without its file.
  EXPECT_EQ(Row(RowOf("draft with file")).find("DRAFTA"), std::string::npos) << Screen();
  Quit();
}

// The copy kept in the sender's own mailbox reads the forwarded
// attachments out of that same mailbox while it is being stored there.
struct KeptForward {
  // Becomes the last part of the test's name, so it has to be unique and may hold only letters and
  // digits.
  const char* name;
  const char* mailIni;
  const char* to;        // ALICE: to herself, the copy addressed to the mailbox on screen
  bool enciphered;
};
// GoogleTest finds this by the namespace of the type and prints the case by its name instead of as
// raw bytes.
void PrintTo(const KeptForward& c, std::ostream* os) { *os << c.name; }

class KeptForwardE2E : public ComposeFilesE2E, public ::testing::WithParamInterface<KeptForward> {
 protected:
  // The newest message file of the user's mailbox.
  Bytes NewestStored(const std::string& user) {
    std::string newest;
    for (const auto& e : std::filesystem::directory_iterator(mailboxes_ + "/" + user + "0")) {
      const std::string name = e.path().filename().string();
      // Message files are picked out by the length of their names, eight characters, and the
      // greatest name is taken as the newest. Other files in the directory with longer or shorter
      // names are passed over.
      if (name.size() == 8 && name > newest) newest = name;
    }
    return ReadFile(mailboxes_ + "/" + user + "0/" + newest);
  }
};

// The seeded message with its two files is forwarded, and the kept copy is then read straight from
// its file. In the case addressed to ALICE herself nothing goes through the queue.
TEST_P(KeptForwardE2E, TheCopyInTheSendersMailboxKeepsEveryAttachment) {
  const KeptForward& c = GetParam();
  Install({{"ALICE", "", c.mailIni}, {"BOB", "", ""}});
  Bytes first, second(3000);
  for (int v = 0; v < 256; ++v) first.push_back(static_cast<std::uint8_t>(v));
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::uint8_t>('a' + i % 26);
  WriteFile(root_ + "/FIRST.BIN", first);
  WriteFile(root_ + "/SECOND.TXT", second);
  SeedMessage m = Msg("CAROL", "Two files for the report");
  m.attachment = root_ + "/FIRST.BIN";
  m.moreAttachments = {root_ + "/SECOND.TXT"};
  Seed("ALICE", {m});
  StartIn("ALICE");
  term_.Ctrl('f');
  ASSERT_TRUE(WaitFor("Forward Message")) << Screen();
  ASSERT_TRUE(WaitFor("(SECOND.TXT)")) << Screen();
  Fill(c.to);
  term_.Press(Key::kF9);
  if (c.enciphered) {
    ASSERT_TRUE(WaitFor("Encryption Password")) << Screen();
    term_.Type("secret");
    term_.Press(Key::kF10);
  }
  // Sent to nobody but herself, the client says so.
  ASSERT_TRUE(WaitFor(std::string(c.to) == "ALICE" ? "Saved to your mailbox only." : "Message sent successfully"))
      << Screen();
  EXPECT_EQ(Screen().find("SORRY"), std::string::npos) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Quit();

  // The seeded message and the kept copy. With two of them stored, the newest file is the copy and
  // not the message it was made from.
  ASSERT_EQ(StoredMessages("ALICE").size(), 2u);
  const std::vector<Bytes> kept = Attachments(NewestStored("ALICE"));
  ASSERT_EQ(kept.size(), 2u);
  ASSERT_EQ(kept[0].size(), 68 + first.size());
  ASSERT_EQ(kept[1].size(), 68 + second.size());
  // The length is the same in each case, but the bytes match only when the copy is plain; the
  // enciphered case requires them to differ.
  EXPECT_EQ(Bytes(kept[1].begin() + 68, kept[1].end()) == second, !c.enciphered);
  if (std::string(c.to) == "BOB") {
    const std::vector<Bytes> arrived = TakeQueue("BOB", false);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(Attachments(arrived[0]).size(), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptForwardE2E,
    ::testing::Values(KeptForward{"KeepCopy", "AUTO_SELF=Y", "BOB", false},
                      KeptForward{"ToOneself", "", "ALICE", false},
                      KeptForward{"KeepCopyEnciphered", "AUTO_SELF=Y\nAUTO_ENCRYPT=Y", "BOB", true}),
    [](const ::testing::TestParamInfo<KeptForward>& i) { return std::string(i.param.name); });

TEST_F(ComposeFilesE2E, InsertFileAndSaveTheBody) {
  Install({{"ALICE", "", ""}});
  // The tabs are dropped on insertion: one, tab, two shows as onetwo, and the second line as xy.
  WriteFile(work_ + "/TABS.TXT", Bytes{'o', 'n', 'e', '\t', 't', 'w', 'o', '\r', '\n', 'x', '\t', 'y'});
  WriteFile(work_ + "/HUGE.TXT", Bytes(32767, 'h'));
  WriteFile(work_ + "/LARGE.TXT", Bytes(20000, 'l'));
  StartIn("ALICE");
  OpenCreate();
  for (int i = 0; i < 6; ++i) Fill("");
  term_.Type("top ");
  InsertFile();
  // The name is given without an extension and in lower case; the dialog completes it to TABS.TXT.
  Fill("tabs");  // TABS.TXT
  ASSERT_TRUE(WaitGone("F10-Insert")) << Screen();
  ASSERT_TRUE(WaitFor("top onetwo")) << Screen();
  EXPECT_GT(RowOf("xy"), 0) << Screen();

  // A file the editor can never hold says so, naming it.
  InsertFile();
  Fill("HUGE.TXT");
  ASSERT_TRUE(WaitFor("File is larger than the editor holds.")) << Screen();
  EXPECT_NE(Screen().find("HUGE.TXT"), std::string::npos) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("File is larger than the editor holds.")) << Screen();
  ASSERT_TRUE(WaitGone("F10-Insert")) << Screen();
  EXPECT_EQ(Screen().find("hhhh"), std::string::npos);

  // Twice 20,000 bytes do not fit the body: the second is refused whole,
  // and told.
  InsertFile();
  Fill("LARGE.TXT");
  ASSERT_TRUE(WaitGone("F10-Insert")) << Screen();
  // A check that something is absent passes at once on a screen not yet drawn, so the client gets
  // time to show an error first.
  Settle(300);
  EXPECT_EQ(Screen().find("SORRY"), std::string::npos) << Screen();
  InsertFile();
  Fill("LARGE.TXT");
  ASSERT_TRUE(WaitFor("Not enough room in the editor for the file.")) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("Not enough room in the editor for the file.")) << Screen();

  term_.Ctrl('s');
  ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
  Fill("BODY");
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  // Each insertion goes in at the cursor and leaves it behind the new text, so the 20,000 letters
  // follow xy directly. The exact comparison also proves that neither the huge file nor the
  // refused second copy left a single byte behind.
  const std::string body = std::string("top onetwo\r\nxy") + std::string(20000, 'l');
  const Bytes saved = ReadFile(work_ + "/BODY.TXT");
  EXPECT_EQ(std::string(saved.begin(), saved.end()), "\r\n" + body + "\r\n");
}

// A key the full text cannot take is told on the status line; the next
// key that is not refused takes the notice away.
TEST_F(ComposeFilesE2E, AKeyTheFullTextRefusesIsTold) {
  Install({{"ALICE", "", ""}});
  WriteFile(work_ + "/PART1.TXT", Bytes(20000, 'a'));
  // 12,712 bytes, so that the two parts together make exactly the 32,712 characters the notice
  // speaks of.
  WriteFile(work_ + "/PART2.TXT", Bytes(32712 - 20000, 'b'));
  StartIn("ALICE");
  OpenCreate();
  for (int i = 0; i < 6; ++i) Fill("");
  for (const char* part : {"PART1", "PART2"}) {
    InsertFile();
    Fill(part);
    ASSERT_TRUE(WaitGone("F10-Insert")) << Screen();
  }
  Settle();
  // A text that is exactly full is no reason for the notice; it appears only when a key is
  // refused.
  EXPECT_EQ(Row(25).find("The text is full"), std::string::npos) << Screen();
  term_.Type("z");
  ASSERT_TRUE(term_.WaitForRow(25, "The text is full: 32,712 characters.")) << Screen();
  term_.Press(Key::kBackspace);
  ASSERT_TRUE(WaitGone("The text is full")) << Screen();
  EXPECT_NE(Row(25).find("Create Message"), std::string::npos) << Screen();
  // Backspace made room for one character, so this z is taken and stands behind the last b.
  term_.Type("z");
  ASSERT_TRUE(WaitFor("bz")) << Screen();
  EXPECT_EQ(Row(25).find("The text is full"), std::string::npos) << Screen();
}

TEST_F(ComposeFilesE2E, SavingAnUnreadCertifiedMessageSendsItsReceipt) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  SeedMessage certified = Msg("BOB", "Contract", true);
  certified.handling = 0x08;
  Seed("ALICE", {certified});
  StartIn("ALICE");
  // The message is saved from the mailbox list without being viewed, so the receipt can only come
  // from the saving.
  term_.Press(Key::kF3);
  ASSERT_TRUE(WaitFor("4. Save to file")) << Screen();
  term_.Type("4");
  ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
  Fill("CONTRACT");
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  Settle();
  EXPECT_NE(Row(RowOf("Contract")).find("1---"), std::string::npos) << Screen();
  // The queue is read here with the helper of send_test and not with TakeQueue of this fixture, so
  // the dispatcher has to be started explicitly.
  Bind();
  const std::vector<send_test::Arrived> bob = send_test::TakeQueue("BOB");
  ASSERT_EQ(bob.size(), 1u);
  EXPECT_EQ(bob[0].subject, "Rcpt: Contract");
  // Searching backwards from position 0 can match only at the start, so the body must begin with
  // this sentence.
  EXPECT_EQ(bob[0].body.rfind("The following message has been read:", 0), 0u) << bob[0].body;
  Quit();
}

}  // namespace
}  // namespace attach_test

namespace attach_test {
namespace {

// A text file's way through the mail and back out: inserted in ALICE's
// compose screen, sent, received by BOB and saved from his view.  Each
// case: the settings of both, the file, the bytes the message carries (code
// page 437), what BOB sees, and what his saved file holds.
struct TextTrip {
  const char* what;
  std::string settings;
  std::string file;
  std::string carried;
  // Looked for twice, on ALICE's compose screen and in BOB's view, so both must show the same
  // characters.
  std::string shown;   // UTF-8, as the terminal shows it
  std::string saved;
  bool notice;         // ALICE is told characters were replaced
};

void PrintTo(const TextTrip& c, std::ostream* os) { *os << c.what; }

class TextRoundTripE2E : public ComposeFilesE2E, public ::testing::WithParamInterface<TextTrip> {};

// Follows one text through four forms: the file, ALICE's screen, the bytes in the message, and the
// file BOB saves. A failure at one of these steps tells which conversion went wrong.
TEST_P(TextRoundTripE2E, InsertSendReceiveSave) {
  const TextTrip& c = GetParam();
  Install({{"ALICE", "", c.settings}, {"BOB", "", c.settings}});
  WriteFile(work_ + "/NOTE.TXT", Bytes(c.file.begin(), c.file.end()));
  StartIn("ALICE");
  CreateTo("BOB", "trip");
  Fill("");  // Attachments
  InsertFile();
  Fill("NOTE");
  ASSERT_TRUE(WaitGone("F10-Insert")) << Screen();
  ASSERT_TRUE(WaitFor(c.shown)) << Screen();
  Settle();
  // Checked in both directions: the notice has to appear in the cases that replace something and
  // stay away in the others.
  EXPECT_EQ(Row(25).find("Characters not in the PC set were replaced.") != std::string::npos, c.notice) << Row(25);
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Quit();
  const std::vector<Bytes> arrived = TakeQueue("BOB", true);
  ASSERT_EQ(arrived.size(), 1u);
  // The body is searched for in the raw message, so this sees the code page 437 bytes before any
  // client has turned them back into UTF-8.
  EXPECT_TRUE(Contains(arrived[0], Bytes(c.carried.begin(), c.carried.end())));

  StartIn("BOB");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitFor("View Message")) << Screen();
  ASSERT_TRUE(WaitFor(c.shown)) << Screen();
  term_.Ctrl('s');
  ASSERT_TRUE(WaitFor("F10-Save")) << Screen();
  Fill("OUT");
  ASSERT_TRUE(WaitGone("F10-Save")) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitFor("Mailbox: BOB")) << Screen();
  Quit();
  const Bytes saved = ReadFile(work_ + "/OUT.TXT");
  EXPECT_TRUE(Contains(saved, Bytes(c.saved.begin(), c.saved.end()))) << std::string(saved.begin(), saved.end());
}

// Literals are split before "ber" because b and e would otherwise be read as part of the hex
// escape. The same é is C3 A9 in a UTF-8 file and 82 in the message. The last file is given with
// its length, 17, since it contains a zero byte at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Table, TextRoundTripE2E,
    testing::Values(
        // UTF-8 in, the same UTF-8 out, byte for byte.
        TextTrip{"Utf8", "",
                 "Caf\xC3\xA9 \xC3\xBC" "ber \xC3\xA8\xC3\xBB \xCE\xA9\xC3\x9F\r\n",
                 "Caf\x82 \x81" "ber \x8A\x96 \xEA\xE1\r\n",
                 "Caf\xC3\xA9 \xC3\xBC" "ber \xC3\xA8\xC3\xBB \xCE\xA9\xC3\x9F",
                 "Caf\xC3\xA9 \xC3\xBC" "ber \xC3\xA8\xC3\xBB \xCE\xA9\xC3\x9F\r\n", false},
        // The old way: code page 437 bytes in and out unchanged.
        TextTrip{"Cp437", "TEXT_FILES=CP437",
                 "Caf\x82 \x81" "ber \x8A\x96\r\n",
                 "Caf\x82 \x81" "ber \x8A\x96\r\n",
                 "Caf\xC3\xA9 \xC3\xBC" "ber \xC3\xA8\xC3\xBB",
                 "Caf\x82 \x81" "ber \x8A\x96\r\n", false},
        // What code page 437 cannot hold arrives transliterated, and the
        // sender was told.
        TextTrip{"Transliterated", "",
                 "5 \xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D \xE4\xB8\xAD\r\n",
                 "5 EUR \"ok\" \xFE\r\n",
                 "5 EUR \"ok\" \xE2\x96\xA0",
                 "5 EUR \"ok\" \xE2\x96\xA0\r\n", true},
        // Hostile bytes: the BOM is taken off, a byte that is no UTF-8 and
        // an overlong form stay as their code page 437 characters, a NUL
        // shows as the substitute and the text after it is kept.
        TextTrip{"Hostile", "",
                 std::string("\xEF\xBB\xBF" "BOM \x82 \xC0\xAF a\0b\r\n", 17),
                 "BOM \x82 \xC0\xAF a\xFE" "b\r\n",
                 "BOM \xC3\xA9 \xE2\x94\x94\xC2\xBB a\xE2\x96\xA0" "b",
                 "BOM \xC3\xA9 \xE2\x94\x94\xC2\xBB a\xE2\x96\xA0" "b\r\n", true}),
    [](const ::testing::TestParamInfo<TextTrip>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace attach_test

namespace attach_test {
namespace {

// Tests also check that this text is absent, so it must be kept the same as the client's wording;
// with another text those checks would pass without testing anything.
constexpr char kReplacedNotice[] = "Characters not in the PC set were replaced.";

// A UTF-8 file name in the Insert File chooser reads as it should, and
// choosing it opens that file.
TEST_F(ComposeFilesE2E, AUtf8FileNameIsShownReadablyAndOpenedByItsBytes) {
  Install({{"ALICE", "", ""}});
  WriteFile(work_ + "/caf\xC3\xA9 menu.txt", Bytes{'s', 'o', 'u', 'p', '\r', '\n'});
  StartIn("ALICE");
  OpenCreate();
  for (int i = 0; i < 6; ++i) Fill("");
  InsertFile();
  ASSERT_TRUE(WaitFor("caf\xC3\xA9 menu.txt")) << Screen();
  term_.Alt('f');
  // The one text file is the last entry of the list, so End reaches it however many drives stand
  // before it.
  term_.Press(Key::kEnd);  // after the drives and [..]
  Settle();
  // The field may show ASCII letters in upper case; the accent is kept.
  std::string shown = Screen();
  // In the C locale only ASCII letters are changed, and the two bytes of the é stay as they are.
  for (char& ch : shown) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  ASSERT_NE(shown.find("name: caf\xC3\xA9 menu.txt"), std::string::npos) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone("F10-Insert")) << Screen();
  EXPECT_TRUE(WaitFor("soup")) << Screen();
  Settle();
  EXPECT_EQ(Screen().find("SORRY"), std::string::npos) << Screen();
}

// Typed in a UTF-8 terminal: characters code page 437 holds go in as they
// are and say nothing; the euro sign becomes "EUR", a CJK character the
// substitute, and the status line says so; the message carries what the
// screen showed.
TEST_F(ComposeFilesE2E, TypedCharactersWithoutAPlaceAreReplacedAndTheUserIsTold) {
  Install({{"ALICE", "", ""}, {"BOB", "", ""}});
  StartIn("ALICE");
  CreateTo("BOB", "typed");
  Fill("");  // Attachments
  // Both characters have a place in code page 437, é at 82 and Ω at EA, so nothing is replaced and
  // no notice may appear.
  term_.Type("Caf\xC3\xA9 \xCE\xA9 ");
  ASSERT_TRUE(WaitFor("Caf\xC3\xA9 \xCE\xA9")) << Screen();
  Settle();
  EXPECT_EQ(Row(25).find(kReplacedNotice), std::string::npos) << Row(25);
  term_.Type("5 \xE2\x82\xAC \xE4\xB8\xAD!");
  ASSERT_TRUE(WaitFor("Caf\xC3\xA9 \xCE\xA9 5 EUR \xE2\x96\xA0!")) << Screen();
  EXPECT_TRUE(WaitFor(kReplacedNotice)) << Row(25);
  EXPECT_NE(Row(25).find(kReplacedNotice), std::string::npos) << Row(25);
  term_.Press(Key::kF9);
  ASSERT_TRUE(WaitFor("Message sent successfully")) << Screen();
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor("Mailbox: ALICE")) << Screen();
  Settle();
  // The notice went with the message it was about.
  EXPECT_EQ(Screen().find(kReplacedNotice), std::string::npos) << Row(25);
  Quit();
  const std::vector<Bytes> arrived = TakeQueue("BOB", false);
  ASSERT_EQ(arrived.size(), 1u);
  // The typed line as code page 437 bytes: é and Ω are one byte each, the euro sign has become
  // three letters, and the CJK character is the substitute FE, which the screen shows as a small
  // square.
  const std::string carried = "Caf\x82 \xEA 5 EUR \xFE!";
  EXPECT_TRUE(Contains(arrived[0], Bytes(carried.begin(), carried.end())));
}

}  // namespace
}  // namespace attach_test
