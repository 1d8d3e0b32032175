/*
 * Gives a test hand-made messages and a working directory for the client. HeaderSection and
 * AttachmentSection build the bytes of a message stream out of AppendSection, Field and Put32;
 * StoreRaw puts such a stream into a mailbox together with a summary, and Rendered turns a stored
 * message back into text. Both open and close the mailbox themselves.
 */
#include "tests/support/files_e2e_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/render.h"
#include "store/stream.h"

namespace attach_test {

FilesE2E::FilesE2E() {
  work_ = root_ + "/work";
  std::filesystem::create_directories(work_);
}

void FilesE2E::StartIn(const std::string& user) {
  const std::filesystem::path was = std::filesystem::current_path();
  // The client inherits the directory current when it starts, so the test process moves there and
  // back. A failed assertion in StartAs returns only from StartAs, so the way back is still taken.
  std::filesystem::current_path(work_);
  StartAs(user);
  std::filesystem::current_path(was);
}

void FilesE2E::Quit() {
  term_.Ctrl('x');
  ASSERT_TRUE(WaitFor("Are you sure you want to exit Orvel ?")) << Screen();
  term_.Press(e2e::Key::kF10);
  ASSERT_EQ(WaitExit(), 0);
}

void FilesE2E::StoreRaw(const std::string& user, const std::string& subject, const Bytes& stream) {
  Seed(user, {});  // the pool and the mailbox directory
  MailboxSlot* box = OpenMailbox(user.c_str(), (mailboxes_ + "/").c_str());
  ASSERT_NE(box, nullptr);
  const int32_t index = AddMessageSlot(box);
  ASSERT_GE(index, 0);
  ASSERT_EQ(StreamWrite(MailboxStream(box), stream.data(), static_cast<uint32_t>(stream.size()), false),
            static_cast<int32_t>(stream.size()));
  CloseMessageFile(box);
  IndexSummary s{};
  s.valid = 1;
  std::snprintf(s.fromName, sizeof s.fromName, "BOB");
  // A subject longer than the field is cut, and Rendered, which compares whole subjects, would
  // then not find it.
  std::snprintf(s.subject, sizeof s.subject, "%s", subject.c_str());
  s.handling = 1;
  s.flags = kSummaryHasEnclosures;
  // WriteSummary gets no index, so the slot just filled is named here.
  box->currentIndex = index;
  ASSERT_EQ(WriteSummary(box, s), 0);
  MailboxClose(box, false);
}

std::string FilesE2E::Rendered(const std::string& user, const std::string& subject) {
  std::string out;
  MailboxSlot* box = OpenMailbox(user.c_str(), (mailboxes_ + "/").c_str());
  EXPECT_NE(box, nullptr);
  if (!box) return out;
  IndexSummary s;
  int32_t found = -1;
  // The loop runs to the end: of several messages with this subject the last one is rendered.
  for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
    if (subject == s.subject) found = i;
  MessageRecord r;
  MessageRecordInit(r);
  if (found >= 0 && ReadStoredMessage(box, found, r) == 0) {
    const MemHandle text = RenderMessageText(r);
    // Copied while locked, since the pointer holds only until MemUnlock.
    out = static_cast<const char*>(MemLock(text));
    MemUnlock(text);
    MemFree(text);
  }
  MessageRecordRelease(r);
  MailboxClose(box, false);
  EXPECT_FALSE(out.empty()) << subject;
  return out;
}

Bytes FilesE2E::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FilesE2E::WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void AppendSection(Bytes& out, char tag, std::uint8_t flags, std::uint32_t length) {
  // Low byte first, and the length leaves out these six bytes: 'H' with 94 is 48 00 5E 00 00 00 in
  // hex.
  out.insert(out.end(), {static_cast<std::uint8_t>(tag), flags, static_cast<std::uint8_t>(length),
                         static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length >> 16),
                         static_cast<std::uint8_t>(length >> 24)});
}

namespace {
void Field(Bytes& out, const std::string& text, std::size_t width) {
  Bytes f(text.begin(), text.end());
  // Cuts or pads with zeros to width; a text of full width gets no NUL.
  f.resize(width, 0);
  out.insert(out.end(), f.begin(), f.end());
}
void Put32(Bytes& out, std::uint32_t v) {
  out.insert(out.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)});
}
}  // namespace

Bytes HeaderSection(const std::string& subject, const std::string& from) {
  Bytes b;
  // 94 is the sum of the fields below: 30 + 24 + 24 + 4 + 4 + 4 + 4.
  AppendSection(b, 'H', 0, 94);
  Field(b, subject, 30);
  Field(b, "ALICE", 24);
  Field(b, from, 24);
  Put32(b, 0x0A000000);  // 10:00
  Put32(b, 0x5A060F00);  // 15 June 1990
  Field(b, "", 4);
  Put32(b, 1);  // 2nd class, then a reserved word
  return b;
}

Bytes AttachmentSection(const std::string& nameArea, const Bytes& data) {
  Bytes b;
  // 68 covers the fixed fields, 30 + 2 + 16 + 4 + 4 + 8 + 4; with 10 data bytes the length is 78.
  AppendSection(b, 'P', 0, static_cast<std::uint32_t>(68 + data.size()));
  Field(b, nameArea, 30);
  Field(b, "", 2);
  Field(b, "MSDOS", 16);
  Put32(b, 0x0B2D1E00);  // 11:45:30
  Put32(b, 0x5A0C1F00);  // 31 December 1990
  Field(b, "", 8);
  Put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace attach_test
