/*
 * Exercises the stream layer over files, the dispatcher queue and mailboxes: open, read, write,
 * seek, skip and copy. Input comes from Pattern, so expected bytes can be computed again at any
 * offset. Dispatcher streams end in the fixture's FakeQueue, whose chunk and largestRequest show
 * how a transfer was split. Enciphered transfers go through the global cipher states, which a test
 * must key before the call.
 */
#include <cstring>

#include "store/cipher.h"
#include "store/stream.h"
#include "tests/store/store_fixture.h"
#include "ui/files/files.h"

namespace store_test {
namespace {

class StreamTest : public StoreTest {
 protected:
  // The same name serves as the host-relative path for writing and, behind "T:\", as the path the
  // store opens.
  StreamRef OpenFile(const char* name, const Bytes& content) {
    WriteHostFile(name, content);
    return StreamOpen(STREAM_FILE, (std::string("T:\\") + name).c_str(), kOpenReadDenyWrite, nullptr);
  }
};

Bytes Pattern(std::size_t n) {
  Bytes b(n);
  // The i / 251 term breaks the 256-byte cycle of i * 7, so a block shifted by 256 is noticed:
  // byte 0 is 0 but byte 256 is 1.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return b;
}

TEST_F(StreamTest, FileKindReadsSeeksAndTells) {
  StreamRef ref = OpenFile("F.BIN", Pattern(100));
  ASSERT_EQ(ref.kind, STREAM_FILE);
  std::uint8_t buf[10];
  EXPECT_EQ(StreamRead(ref, buf, 10, false), 10);
  EXPECT_EQ(StreamTell(ref), 10);
  // The distance counts from the current position: 10 + 80 = 90, which leaves ten bytes for the
  // next read.
  EXPECT_EQ(StreamSeek(ref, 80), 90);
  EXPECT_EQ(StreamRead(ref, buf, 10, false), 10);
  EXPECT_EQ(buf[0], Pattern(100)[90]);
  EXPECT_EQ(StreamRead(ref, buf, 10, false), 0);  // end of the file
  StreamClose(ref);
  EXPECT_EQ(ref.kind, STREAM_NULL);
}

TEST_F(StreamTest, FailedOpenGivesTheNullKind) {
  StreamRef ref = StreamOpen(STREAM_FILE, "T:\\NOPE.BIN", kOpenReadDenyWrite, nullptr);
  EXPECT_EQ(ref.kind, STREAM_NULL);
  std::uint8_t buf[4];
  EXPECT_EQ(StreamRead(ref, buf, 4, false), 0);
  EXPECT_EQ(StreamWrite(ref, buf, 4, false), 0);
  EXPECT_EQ(StreamTell(ref), -1);
}

// The file is sealed under ONE, deciphered and enciphered again under TWO on the way through, and
// must then open in one call under TWO. That holds only if the cipher chain runs on across the
// pieces the copy is cut into.
TEST_F(StreamTest, CopyDecipheringAndEncipheringMatchesTheCipherOverTheWhole) {
  Bytes plain = Pattern(50001);
  CipherState sealer{};
  DeriveCipherKey(1, "ONE", sealer);
  Bytes sealed(plain.size());
  EncipherBytes(sealer, plain.data(), sealed.data(), static_cast<std::uint32_t>(plain.size()));
  StreamRef source = OpenFile("S.BIN", sealed);
  std::int16_t out = FileCreate("T:\\D.BIN", 0);
  // The copy takes its keys from these two globals, so both must be set before StreamCopy runs.
  DeriveCipherKey(1, "ONE", gDecipherState);
  DeriveCipherKey(1, "TWO", gEncipherState);
  EXPECT_EQ(StreamCopy(source, FileStream(out), static_cast<std::uint32_t>(plain.size()), true, true), 50001);
  FileClose(out);
  StreamClose(source);
  Bytes resealed = ReadHostFile("D.BIN");
  CipherState opener{};
  DeriveCipherKey(1, "TWO", opener);
  DecipherBytes(opener, resealed.data(), resealed.data(), static_cast<std::uint32_t>(resealed.size()));
  EXPECT_EQ(resealed, plain);
}

TEST_F(StreamTest, CopyStillWorksWhenThePoolIsFull) {
  std::vector<MemHandle> hogs;
  while (MemHandle h = MemAlloc(60000)) hogs.push_back(h);
  while (MemHandle h = MemAlloc(500)) hogs.push_back(h);
  // The 500-byte blocks use up what the 60000-byte ones left, so even a 1 KB copy buffer cannot be
  // had.
  ASSERT_EQ(MemAlloc(1024), 0);
  Queue().input = Pattern(5000);
  std::int16_t out = FileCreate("T:\\P.BIN", 0);
  EXPECT_EQ(StreamCopy(DispatcherStream(5), FileStream(out), 5000, false, false), 5000);
  FileClose(out);
  EXPECT_EQ(ReadHostFile("P.BIN"), Pattern(5000));
  EXPECT_LE(Queue().largestRequest, 512u);  // the fixed fallback buffer
  for (MemHandle h : hogs) MemFree(h);
}

TEST_F(StreamTest, CopyBufferHalvesUntilItFits) {
  std::vector<MemHandle> hogs;
  while (MemHandle h = MemAlloc(60000)) hogs.push_back(h);
  // Leave room for a 4 KB buffer but not an 8 KB one.
  while (MemAlloc(8192) != 0) {}
  for (MemHandle h; (h = MemAlloc(4096)) != 0;) hogs.push_back(h);
  // Giving back one of the 4096-byte blocks opens a gap of just that size, so the copy has to come
  // down to 4096.
  MemFree(hogs.back());
  hogs.pop_back();
  Queue().input = Pattern(20000);
  // A default StreamRef as the destination still lets the copy report the full count.
  EXPECT_EQ(StreamCopy(DispatcherStream(5), StreamRef{}, 20000, false, false), 20000);
  EXPECT_EQ(Queue().largestRequest, 4096u);
}

TEST_F(StreamTest, CopyOfMoreThanTheSourceHoldsStopsAtItsEnd) {
  Queue().input = Pattern(300);
  std::int16_t out = FileCreate("T:\\Q.BIN", 0);
  // Running out of source is not an error: the result is the 300 bytes that were moved.
  EXPECT_EQ(StreamCopy(DispatcherStream(5), FileStream(out), 100000, false, false), 300);
  FileClose(out);
  EXPECT_EQ(ReadHostFile("Q.BIN"), Pattern(300));
}

TEST_F(StreamTest, SkipWorksOnTheDispatcherStream) {
  Queue().input = Pattern(40000);
  EXPECT_EQ(StreamSkip(DispatcherStream(5), 0), 0);
  // Zero and negative distances must leave the position alone, or the next skip and the ten bytes
  // left after it would not line up.
  EXPECT_EQ(StreamSkip(DispatcherStream(5), -4), 0);
  EXPECT_EQ(StreamSkip(DispatcherStream(5), 39990), 39990);
  std::uint8_t rest[10];
  EXPECT_EQ(StreamRead(DispatcherStream(5), rest, 10, false), 10);
  EXPECT_EQ(0, std::memcmp(rest, Pattern(40000).data() + 39990, 10));
  // Seeking a stream that cannot seek reads forward instead.
  Queue().input = Pattern(100);
  Queue().position = 0;
  EXPECT_EQ(StreamSeek(DispatcherStream(5), 60), 60);
  EXPECT_EQ(Queue().position, 60u);
}

TEST_F(StreamTest, ReadingMoreThanOneForwarderCallCarries) {
  Queue().input = Pattern(70000);
  Queue().chunk = 3000;
  Bytes got(70000);
  // At 3000 bytes a call this takes 24 calls, 23 full ones and one of 1000, so StreamRead must go
  // on after short reads.
  EXPECT_EQ(StreamRead(DispatcherStream(5), got.data(), 70000, false), 70000);
  EXPECT_EQ(got, Pattern(70000));
  EXPECT_LE(Queue().largestRequest, 16384u);
}

TEST_F(StreamTest, EncipheredWriteLeavesTheCallerBufferPlain) {
  Bytes plain = Pattern(5003);
  Bytes copy = plain;
  DeriveCipherKey(1, "K", gEncipherState);
  // The chain has to begin at the same point as in the new state d below, or the output would not
  // decipher to the plain bytes.
  ResetCipherChain(gEncipherState);
  EXPECT_EQ(StreamWrite(DispatcherStream(5), plain.data(), 5003, true), 5003);
  EXPECT_EQ(plain, copy);
  CipherState d{};
  DeriveCipherKey(1, "K", d);
  Bytes out = Queue().output;
  DecipherBytes(d, out.data(), out.data(), static_cast<std::uint32_t>(out.size()));
  EXPECT_EQ(out, plain);
}

TEST_F(StreamTest, MailboxKindOpensThroughTheMailbox) {
  StreamRef ref = StreamOpen(STREAM_MAILBOX, "ALICE", kOpenReadDenyNone, kRoot);
  ASSERT_EQ(ref.kind, STREAM_MAILBOX);
  ASSERT_NE(ref.slot, nullptr);
  std::uint8_t b[1] = {1};
  EXPECT_LT(StreamWrite(ref, b, 1, false), 0);  // no message file open yet
  // Closing also gives the mailbox slot back, which TearDown checks.
  StreamClose(ref);
  EXPECT_TRUE(HostExists("ALICE0/MAILBOX.IDX"));
}

}  // namespace
}  // namespace store_test
