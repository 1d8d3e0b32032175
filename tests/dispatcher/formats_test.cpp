// Record layouts, the digest, file naming, the name generator, the start
// text and the error texts, against values worked out by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "dispatcher/digest.h"
#include "dispatcher/errors.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/records.h"
#include "dispatcher/start_text.h"
#include "dispatcher/tempname.h"
#include "dispatcher/text.h"

using namespace quay;

namespace {

// Calls the dispatcher's small helpers directly and compares their results with literal bytes,
// names and texts, without setting up a mailroom. Hex and DigestHex turn raw bytes into spaced hex
// pairs, so a mismatch can be read in the test output. The table tests loop over local cases and
// mostly name the failing input in the message. The tests share no fixture or changing state, so
// they can run in any order.
std::string Hex(const std::uint8_t* b, std::size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

// Works on a copy because DigestPassword upper-cases the buffer it is given, and callers here pass
// string literals, which must not be written to.
std::string DigestHex(const char* password) {
  std::string copy = password;
  PasswordDigest d = DigestPassword(copy.data());
  return Hex(d.data(), d.size());
}

}  // namespace

// Worked by hand for the multiplier 0x6D2B: 'A' * 0x6D2B = 0xB7EB (16 bits);
// the running value then cycles through B7EB, 00B7, B75C, 0000.
TEST(Digest, SingleCharacterWorkedByHand) {
  // The low bytes of the four cycling values give EB B7 5C 00. The last byte breaks the pattern:
  // it is B7, the high byte of the fifteenth value B75C, where a sixteenth step would have given
  // 00.
  EXPECT_EQ(DigestHex("A"), "EB B7 5C 00 EB B7 5C 00 EB B7 5C 00 EB B7 5C B7");
}

TEST(Digest, CharactersAreSignExtended) {
  // 0xE9 is -23: -23 * 0x6D2B = 0x3123 in 16 bits (unsigned it would be 0x5C23).
  std::string d = DigestHex("\xE9");
  // The first byte is 23 with either reading of the character, since sign extension leaves the low
  // byte of the product alone. Only the second byte, 31 and not 5C, shows that the character was
  // taken as signed.
  EXPECT_EQ(d.substr(0, 5), "23 31");
}

TEST(Digest, EmptyPasswordIsSixteenZeroBytes) {
  EXPECT_EQ(DigestHex(""), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(Digest, UpperCasesTheCallersBuffer) {
  char password[] = "secret9!";
  PasswordDigest lower = DigestPassword(password);
  // The change to the caller's buffer is part of what is promised, so a caller must pass writable
  // memory.
  EXPECT_STREQ(password, "SECRET9!");
  char upper[] = "SECRET9!";
  EXPECT_EQ(lower, DigestPassword(upper));
}

TEST(Digest, OnlyTheFirstFifteenCharactersCount) {
  // These two differ only in the sixteenth character, P against Q, which is ignored. The next pair
  // differs in the fifteenth, O against X, and must give different digests.
  EXPECT_EQ(DigestHex("ABCDEFGHIJKLMNOP"), DigestHex("ABCDEFGHIJKLMNOQ"));
  EXPECT_NE(DigestHex("ABCDEFGHIJKLMNOP"), DigestHex("ABCDEFGHIJKLMNXP"));
  // Shorter passwords repeat cyclically, so "AB" is not "ABA".
  EXPECT_NE(DigestHex("AB"), DigestHex("ABA"));
}

TEST(Records, NameEntryFieldOffsets) {
  NameEntry e;
  // The fill value makes every byte the setters leave alone recognisable later on.
  std::memset(e.bytes.data(), 0xEE, e.bytes.size());
  e.set_user("SALES");
  e.set_app("MLNORVEL");
  e.set_queue("SALES001");
  PasswordDigest d{};
  for (int i = 0; i < 16; ++i) d[i] = static_cast<std::uint8_t>(i + 1);
  e.set_digest(d);
  const auto* b = e.bytes.data();
  // Seven bytes are compared for a five-letter name: the terminator and one byte of padding must
  // both be zero, so a setter that wrote only the terminator would leave 0xEE at offset 6 and
  // fail.
  EXPECT_EQ(std::memcmp(b + 0, "SALES\0\0", 7), 0);
  EXPECT_EQ(std::memcmp(b + 24, "MLNORVEL\0", 9), 0);
  EXPECT_EQ(std::memcmp(b + 48, "SALES001\0", 9), 0);
  // The digest follows the 14-byte queue field directly: 48 + 14 = 62, and its sixteen bytes end
  // at 77.
  EXPECT_EQ(b[62], 1);
  EXPECT_EQ(b[77], 16);
  for (int i = 78; i < 134; ++i) ASSERT_EQ(b[i], 0xEE) << "spare byte " << i << " changed";
  EXPECT_TRUE(e.Matches("MLNORVEL", "SALES"));
  // Both fields have to match in full; SALE, a mere prefix of the stored SALES, is refused.
  EXPECT_FALSE(e.Matches("MLNORVEL", "SALE"));
  EXPECT_FALSE(e.Matches("OTHERAPP", "SALES"));
}

// A field filled to its last byte has no terminator, so the getters must stop at the field width
// and not run on into the next field.
TEST(Records, NameFieldTextStopsAtTheFieldEnd) {
  NameEntry e;
  std::memset(e.bytes.data(), 'X', e.bytes.size());   // no terminator anywhere
  EXPECT_EQ(e.user().size(), 24u);
  EXPECT_EQ(e.queue().size(), 14u);
}

TEST(Records, RouteEntryLayout) {
  RouteEntry e = RouteEntry::Make("BOB", "MLNORVEL", "GATE", "GATE!BOB");
  const auto* b = e.bytes.data();
  // Three fields of 24 bytes put the route text at offset 72, which leaves it 240 bytes: 72 + 240
  // = 312.
  EXPECT_EQ(e.bytes.size(), 312u);
  EXPECT_EQ(std::memcmp(b + 0, "BOB\0", 4), 0);
  EXPECT_EQ(std::memcmp(b + 24, "MLNORVEL\0", 9), 0);
  EXPECT_EQ(std::memcmp(b + 48, "GATE\0", 5), 0);
  EXPECT_EQ(std::memcmp(b + 72, "GATE!BOB\0", 9), 0);
  // The rest of the route field has to be zero, so no leftover memory ends up in the record.
  for (int i = 72 + 9; i < 312; ++i) ASSERT_EQ(b[i], 0) << i;
  EXPECT_TRUE(e.MatchesTarget("MLNORVEL", "BOB"));
  EXPECT_TRUE(e.MatchesOwner("MLNORVEL", "GATE"));
  EXPECT_FALSE(e.MatchesOwner("MLNORVEL", "BOB"));
}

// next_write comes first and next_read second, each with its low byte first: E7 03 reads as
// 0x03E7, which is 999.
TEST(Records, CounterIsTwoLittleEndianWords) {
  QueueCounter c{0x0302, 0x0001};
  auto bytes = c.Encode();
  EXPECT_EQ(Hex(bytes.data(), 4), "02 03 01 00");
  const std::uint8_t raw[4] = {0xE7, 0x03, 0x10, 0x00};
  QueueCounter d = QueueCounter::Decode(raw);
  EXPECT_EQ(d.next_write, 999);
  EXPECT_EQ(d.next_read, 16);
}

struct NumberCase {
  unsigned number;
  const char* numbered;
  const char* taken;
};

// A taken name replaces the hundreds digit with a letter, A for 0 up to J for 9, so 537 becomes
// F37 and stays distinct from the numbered name.
TEST(QueueNames, NumberedAndTakenNames) {
  const NumberCase cases[] = {
      {0, "Q.000", "Q.A00"},   {1, "Q.001", "Q.A01"},   {100, "Q.100", "Q.B00"},
      {537, "Q.537", "Q.F37"}, {998, "Q.998", "Q.J98"}, {999, "Q.999", "Q.J99"},
  };
  // The formatters turn 999 into a name without complaint, although ParseQueueFileName refuses it;
  // keeping numbers in range is up to their callers.
  for (const auto& c : cases) {
    EXPECT_EQ(NumberedFileName("Q", c.number), c.numbered);
    EXPECT_EQ(TakenFileName("Q", c.number), c.taken);
  }
  EXPECT_EQ(CounterFileName("SALES001"), "SALES001.CNT");
}

TEST(QueueNames, ParseTable) {
  struct Case {
    const char* name;
    bool ok;
    QueueFileKind kind;
    unsigned number;
    const char* queue;
  } cases[] = {
      {"SALES001.CNT", true, QueueFileKind::Counter, 0, "SALES001"},
      {"sales001.cnt", true, QueueFileKind::Counter, 0, "SALES001"},
      {"SALES001.537", true, QueueFileKind::Numbered, 537, "SALES001"},
      {"SALES001.F37", true, QueueFileKind::Taken, 537, "SALES001"},
      {"SALES001.J98", true, QueueFileKind::Taken, 998, "SALES001"},
      {"SALES001.999", false, QueueFileKind::Numbered, 0, ""},   // numbers end at 998
      {"SALES001.K00", false, QueueFileKind::Taken, 0, ""},
      {"SALES001.5X7", false, QueueFileKind::Numbered, 0, ""},
      {"NAMES.DAT", false, QueueFileKind::Counter, 0, ""},
      {"TOOLONGQUEUE.001", false, QueueFileKind::Numbered, 0, ""},
      {"AB$%12#!", false, QueueFileKind::Numbered, 0, ""},
  };
  for (const auto& c : cases) {
    auto parsed = ParseQueueFileName(c.name);
    // This must be an ASSERT, as the lines below dereference the result. For refused names the
    // other columns of the table are not compared.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(parsed->kind, c.kind) << c.name;
    EXPECT_EQ(parsed->number, c.number) << c.name;
    // The queue name comes back in upper case, even for sales001.cnt.
    EXPECT_EQ(parsed->queue, c.queue) << c.name;
  }
}

TEST(QueueNames, ValidNames) {
  EXPECT_TRUE(IsValidQueueName("SALES001"));
  EXPECT_TRUE(IsValidQueueName("Q"));
  EXPECT_FALSE(IsValidQueueName(""));
  // Nine characters are one too many for a queue name.
  EXPECT_FALSE(IsValidQueueName("SALES0012"));
  EXPECT_FALSE(IsValidQueueName("A.B"));
  EXPECT_FALSE(IsValidQueueName("A\\B"));
  // A plain mailroom name may have an extension, which a queue name may not, but nothing that
  // could lead out of the directory: no drive, separator or double dot.
  EXPECT_TRUE(IsPlainMailroomName("SALES001.A00"));
  for (const char* bad : {"", ".", "..", "..\\X", "C:X", "\\X", "A\\B.A00", "A/B", "X..Y",
                          "ABCDEFGHIJKLM"})
    EXPECT_FALSE(IsPlainMailroomName(bad)) << bad;
}

TEST(TempNames, AcceptedCharacterSetExactly) {
  std::string accepted;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end. Comparing the whole collected string catches a character wrongly let in as well as
  // one left out.
  for (int c = 0; c < 256; ++c)
    if (IsAcceptedNameChar(static_cast<unsigned char>(c))) accepted += static_cast<char>(c);
  EXPECT_EQ(accepted,
            "!#$%'()0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_{}~");
}

// A clock that never moves makes the generated characters repeatable.
std::uint32_t FixedClock41() { return 0x41; }

TEST(TempNames, GeneratorWorkedByHand) {
  // state 0 -> 0x41 ('A'); then 0x82 (rejected, 2); then 0xC3 -> 0x43 ('C').
  TempNameGenerator g(&FixedClock41);
  EXPECT_EQ(g.NextChar(), 'A');
  EXPECT_EQ(g.NextChar(), 'C');
  // The state keeps its full value, 3 * 0x41 = 0xC3; only the character drawn from it is cut to
  // seven bits.
  EXPECT_EQ(g.state(), 0xC3u);
  std::string name = g.NextName();
  EXPECT_EQ(name.size(), 8u);
  for (char c : name) EXPECT_TRUE(IsAcceptedNameChar(static_cast<unsigned char>(c))) << c;
}

// Senders forked from one process write at the same moments: each goes
// its own way from the fork on, or all but one would find every name taken.
TEST(TempNames, AForkedProcessGoesItsOwnWay) {
  // With a fixed clock and a state copied by the fork, parent and child would draw the same name
  // unless something else sets them apart.
  TempNameGenerator g(&FixedClock41);
  g.NextName();
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string n = g.NextName();
    // _exit ends the child here, without running the parent's exit handlers or returning into the
    // remaining tests.
    _exit(::write(pipeFds[1], n.data(), n.size()) == static_cast<ssize_t>(n.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  const std::string mine = g.NextName();
  char theirs[8] = {};
  // The parent has closed its own write end, so a child that dies early gives a short read and not
  // a hang.
  EXPECT_EQ(::read(pipeFds[0], theirs, sizeof theirs), 8);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_NE(mine, std::string(theirs, 8));
}

// Bracketed groups count only in front of the path, and a group resets the attributes when it
// begins with a capital N: [NOW] does, [n] does not. A backslash is added when the path lacks one,
// and a group left open is an error.
TEST(StartText, Table) {
  struct Case {
    const char* text;
    bool reset;
    const char* mailroom;
    std::int16_t error;
  } cases[] = {
      {"[N]F:\\MAIL", true, "F:\\MAIL\\", 0},
      {"[X][N]F:\\MAIL\\", true, "F:\\MAIL\\", 0},
      {"[X]F:\\MAIL", false, "F:\\MAIL\\", 0},
      {"[n]F:\\MAIL", false, "F:\\MAIL\\", 0},
      {"[NOW]F:\\MAIL", true, "F:\\MAIL\\", 0},
      {"", false, "\\", 0},
      {"[N]", true, "\\", 0},
      {"F:\\MAIL[N]", false, "F:\\MAIL[N]\\", 0},
      {"[N", false, "", kErrOptionGroup},
      {"[X][N F:\\MAIL", false, "", kErrOptionGroup},
  };
  for (const auto& c : cases) {
    StartText t = ParseStartText(c.text);
    EXPECT_EQ(t.error, c.error) << c.text;
    EXPECT_EQ(t.reset_attributes, c.reset) << c.text;
    // On an error only the code and the reset flag are compared.
    if (c.error == 0) {
      EXPECT_EQ(t.mailroom, c.mailroom) << c.text;
    }
  }
}

TEST(StartText, PathLengthLimitCountsTheFinalBackslash) {
  std::string path126 = "F:\\" + std::string(123, 'A');   // 126 characters, 127 with '\'
  EXPECT_EQ(ParseStartText(path126.c_str()).error, 0);
  EXPECT_EQ(ParseStartText(path126.c_str()).mailroom.size(), 127u);
  std::string path127 = path126 + "B";
  EXPECT_EQ(ParseStartText(path127.c_str()).error, kErrPathTooLong);
  // Already 127 characters long with its own backslash, so none is added and it still fits.
  std::string with = path126 + "\\";
  EXPECT_EQ(ParseStartText(with.c_str()).error, 0);
  std::string grouped = "[N]" + path126;   // groups do not count
  EXPECT_EQ(ParseStartText(grouped.c_str()).error, 0);
}

TEST(ErrorTexts, Table) {
  struct Case {
    std::int16_t code;
    const char* text;
  } cases[] = {
      {-10000, "File NAMES.DAT not found in M:\\MAIL\\"},
      {-10001, "Internal Dispatcher error: -10001"},
      {-10002, "Internal Dispatcher error: -10002"},
      {-10003, "Too many messages waiting for recipient."},
      {-10004, "Internal Dispatcher error: -10004"},
      {-10005, "Message Queue files out of order. Missing 17"},
      {-10009, "Error creating mailroom count file. Call Admin."},
      {-10010, "File NWCALLS.DLL not found."},
      {-1240, "Error accessing a mailroom file. Call Admin"},
      {-1250, "NAMES.DAT file in use, try again later."},
      {-1260, "NAMES.DAT file in use, try again later."},
      {-1220, "Internal Dispatcher error: -1220"},
      {0, "Internal Dispatcher error: 0"},
  };
  // One set of arguments serves all rows: the path shows up only in the text for -10000 and the 17
  // only in that for -10005. Codes without a text of their own get the general line with the
  // number.
  for (const auto& c : cases) EXPECT_EQ(DetailText(c.code, "M:\\MAIL\\", 17), c.text) << c.code;
}

TEST(ErrorTexts, RefusalsSayWhatIsWrong) {
  for (std::int16_t code : {kErrOptionGroup, kErrPathTooLong, kErrNameTooLong, kErrRouteTooLong,
                            kErrBadFileName, kErrBadQueueName, kErrHandleNotOpen}) {
    // Finding the general line here would mean that a refusal has no text of its own.
    std::string text = DetailText(code, "", 0);
    EXPECT_EQ(text.find("Internal Dispatcher error"), std::string::npos) << code;
  }
  // Only the telling detail is looked for, so the wording around it can change freely.
  EXPECT_NE(DetailText(kErrOptionGroup, "", 0).find("]"), std::string::npos);
  EXPECT_NE(DetailText(kErrPathTooLong, "", 0).find("127"), std::string::npos);
}

TEST(ErrorTexts, Os2Mapping) {
  struct Case {
    int os2;
    std::int16_t code;
  } cases[] = {{0, 0},        {112, -1210}, {2, -1220},  {110, -1220}, {5, -1240},
               {33, -1250},   {32, -1260},  {3, -1270},  {80, -1290},  {123, -1200},
               {1000, -1200}};
  // Several system errors may share one code, as 2 and 110 do, and 1000 falls back to -1200.
  for (const auto& c : cases) EXPECT_EQ(FileCodeFromOs2(c.os2), c.code) << c.os2;
}

TEST(Text, UpperCasesOnlyAsciiLetters) {
  // The backquote and the brace sit just before a and just after z, so a range that is one too
  // wide shows up. The space after \xE9 ends the escape, which would otherwise take in the 1 as
  // another hex digit.
  char s[] = "abz{`AZ\xE9 1";
  UpperInPlace(s);
  EXPECT_STREQ(s, "ABZ{`AZ\xE9 1");
  // The terminator needs a place too: 23 characters fit a field of 24, and 24 do not.
  EXPECT_TRUE(FitsField("12345678901234567890123", 24));
  EXPECT_FALSE(FitsField("123456789012345678901234", 24));
}
