#include "tests/store/store_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "store/stream.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/clock.h"
#include "store/cipher.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/notify.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace store_test {
namespace {

FakeQueue gQueue;
std::vector<ShownMessage> gShown;
std::vector<std::string> gAnswers;
bool gDialogFails = false;
int gQuestions = 0;

// Hands the code back, as callers may return the result of showing a message.
std::int16_t RecordMessage(std::int16_t code, const char* extra) {
  gShown.push_back({code, extra ? extra : ""});
  return code;
}

// Takes the queued answers in order, one per question. When none is left the password is empty,
// which the tests use as a cancel. The question is counted even if the dialog then fails.
std::int16_t AnswerPassword(char* password) {
  ++gQuestions;
  if (gDialogFails) return -500;
  std::string answer;
  if (!gAnswers.empty()) {
    answer = gAnswers.front();
    gAnswers.erase(gAnswers.begin());
  }
  std::strncpy(password, answer.c_str(), 15);
  return 0;
}

// Stand-ins for the dispatcher's read and write, installed into the store
// by every test: one queue entry in memory, moving at most `chunk` bytes
// per call as the real one may.
int16_t FakeNetRead(int16_t, void* buffer, uint16_t count) {
  auto& q = store_test::Queue();
  ++q.readCalls;
  // A negative setting means no failure; 1 lets the first read through and fails every one after
  // it.
  if (q.failReadAfter >= 0 && q.readCalls > q.failReadAfter) return -8;
  q.largestRequest = std::max<std::size_t>(q.largestRequest, count);
  // The smallest of request, chunk and remaining input. At the end of the input this is 0.
  std::size_t n = std::min<std::size_t>({count, q.chunk, q.input.size() - q.position});
  std::memcpy(buffer, q.input.data() + q.position, n);
  q.position += n;
  return static_cast<int16_t>(n);
}

int16_t FakeNetWrite(int16_t, void* buffer, uint16_t count) {
  auto& q = store_test::Queue();
  q.largestRequest = std::max<std::size_t>(q.largestRequest, count);
  // Can accept less than was offered, so the caller has to send the rest again. Only the accepted
  // bytes reach the output, and they are there before afterWrite runs.
  std::size_t n = std::min<std::size_t>(count, q.chunk);
  auto* p = static_cast<std::uint8_t*>(buffer);
  q.output.insert(q.output.end(), p, p + n);
  if (q.afterWrite) q.afterWrite();
  return static_cast<int16_t>(n);
}

plat::ClockReading Frozen() { return {kFrozenTime, kFrozenDate}; }

}  // namespace

FakeQueue& Queue() { return gQueue; }

void StoreTest::SetUp() {
  ASSERT_EQ(MemInit(1048576), 0);
  char pattern[] = "/tmp/orvel-store-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  host_ = pattern;
  // The drive map must be in the environment before DrivesReload, which picks up the new
  // directory.
  setenv("ORVEL_DRIVES", ("C=/,T=" + host_).c_str(), 1);
  plat::DrivesReload();
  plat::SetClockSource(&Frozen);
  gShown.clear();
  gAnswers.clear();
  gDialogFails = false;
  gQuestions = 0;
  gQueue = FakeQueue{};
  StreamSetDispatcher(&FakeNetRead, &FakeNetWrite);
  StoreSetMessageFn(&RecordMessage);
  StoreSetPasswordPrompt(&AnswerPassword);
  MailboxRootSet(kRoot);
  gEncipherState = CipherState{};
  gDecipherState = CipherState{};
  gSearchCriteria = kDefaultCriteria;
}

void StoreTest::TearDown() {
  // Counted before MailboxCloseAll, which would hide a mailbox that the test forgot.
  EXPECT_EQ(MailboxSlotsInUse(), 0) << "a test left a mailbox open";
  MailboxCloseAll();
  StoreSetMessageFn(nullptr);
  StoreSetPasswordPrompt(nullptr);
  StreamSetDispatcher(nullptr, nullptr);
  plat::SetClockSource(nullptr);
  MemDone();
  FileLayerReset();
  // With an error code the removal does not throw, so a failed cleanup cannot break the test run.
  std::error_code ec;
  std::filesystem::remove_all(host_, ec);
}

std::vector<ShownMessage>& StoreTest::Shown() { return gShown; }
void StoreTest::AnswerPasswords(std::vector<std::string> answers) { gAnswers = std::move(answers); }
void StoreTest::PasswordDialogFails() { gDialogFails = true; }
int StoreTest::PasswordQuestions() { return gQuestions; }

// A file that cannot be opened also gives empty bytes; HostExists tells the two apart.
Bytes StoreTest::ReadHostFile(const std::string& relative) {
  std::ifstream in(host_ + "/" + relative, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void StoreTest::WriteHostFile(const std::string& relative, const Bytes& bytes) {
  std::filesystem::path path(host_ + "/" + relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool StoreTest::HostExists(const std::string& relative) {
  return std::filesystem::exists(host_ + "/" + relative);
}

MemHandle StoreTest::TextBlock(const std::string& text) {
  MemHandle h = MemAlloc(static_cast<std::uint32_t>(text.size() + 1));
  EXPECT_NE(h, 0);
  std::memcpy(MemLock(h), text.c_str(), text.size() + 1);
  MemUnlock(h);
  return h;
}

std::string StoreTest::BlockString(MemHandle block) {
  // Keeps a missing block distinct from an empty text, which gives "".
  if (!block) return "<none>";
  const char* p = static_cast<const char*>(MemLock(block));
  // Bounded by the block size, so a text without a NUL ends at the block's end.
  std::string s(p, strnlen(p, MemSize(block)));
  MemUnlock(block);
  return s;
}

void Append(Bytes& out, std::initializer_list<std::uint8_t> bytes) { out.insert(out.end(), bytes); }
void AppendText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void AppendZeros(Bytes& out, std::size_t n) { out.insert(out.end(), n, 0); }
// Writes the 6-byte section header: tag, flags and the length with its lowest byte first. 94
// becomes 5E 00 00 00 and -5 becomes FB FF FF FF, which is how the tests make negative lengths.
void AppendSection(Bytes& out, char tag, std::uint8_t flags, std::int32_t length) {
  auto v = static_cast<std::uint32_t>(length);
  Append(out, {static_cast<std::uint8_t>(tag), flags, static_cast<std::uint8_t>(v),
               static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
               static_cast<std::uint8_t>(v >> 24)});
}

}  // namespace store_test
