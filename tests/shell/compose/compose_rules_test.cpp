// The compose rules that need no screen: reply subjects, the trail and
// the handling word of the Handling dialog and of a new message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sys/clock.h"
#include "shell/compose/compose_rules.h"

namespace {

using plat::PackDate;
using plat::PackTime;

TEST(ReplySubject, RulesAsATable) {
  struct Case {
    const char* source;
    const char* expected;
  };
  // The prefix is recognised by its three characters "Re:", without the blank, so "Re:Budget"
  // stays as it is. "Re" alone lacks the colon and gets the prefix.
  const Case cases[] = {
      {"Budget", "Re: Budget"},
      {"Re: Budget", "Re: Budget"},
      {"Re:Budget", "Re:Budget"},
      {"re: budget", "Re: re: budget"},  // the test is case-sensitive
      {"RE: Budget", "Re: RE: Budget"},
      {"", "Re: "},
      // 29 characters: "Re: " and the first 25.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ123", "Re: ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {"Re", "Re: Re"},
  };
  for (const Case& c : cases) {
    char source[30] = {};
    // The longest source, 29 characters, and its NUL just fill the 30-byte field that ReplySubject
    // is given.
    std::snprintf(source, sizeof source, "%s", c.source);
    char out[30];
    ReplySubject(source, out);
    EXPECT_EQ(std::string(out), c.expected) << c.source;
  }
}

// The result still has to end in a NUL: 4 characters of "Re: ", 25 of the source and the NUL make
// 30. The 26th to 30th x are dropped, and reading must stop at the field's end because no NUL is
// there to stop it.
TEST(ReplySubject, ASubjectWithoutItsNulStaysInsideItsField) {
  char source[30];
  std::memset(source, 'x', sizeof source);  // no NUL within the field
  char out[30];
  ReplySubject(source, out);
  EXPECT_EQ(std::string(out), "Re: " + std::string(25, 'x'));
}

TEST(Trail, LineLayoutByteForByte) {
  const std::string line =
      TrailLine(kLabelReplied, "BOB", PackDate(2024, 3, 1), PackTime(13, 30, 0, 0));
  // Label and colon take columns 0 to 14, the name 15 to 36, the date 37 to 44, a blank 45 and the
  // time 46 to 51. Sixteen blanks bring the line to 68, and CR LF makes it 70.
  const std::string expected = "Replied by    :BOB                   03-01-24  1:30p" + std::string(16, ' ') + "\r\n";
  ASSERT_EQ(line.size(), 70u);
  EXPECT_EQ(line, expected);
  // The date at column 37 covers the 23rd character of a long name.
  const std::string longName = TrailLine(kLabelOriginated, "ABCDEFGHIJKLMNOPQRSTUVW", PackDate(2001, 2, 1),
                                         PackTime(0, 5, 0, 0));
  EXPECT_EQ(longName.substr(0, 52), "Originated by :ABCDEFGHIJKLMNOPQRSTUV02-01-01 12:05a");
}

TEST(Trail, FirstReplyGetsTwoLinesAndAReplyToItAThird) {
  const uint32_t sent = PackDate(2024, 3, 1), sentAt = PackTime(9, 0, 0, 0);
  const uint32_t now = PackDate(2024, 3, 2), nowAt = PackTime(10, 15, 0, 0);
  // With an empty stored trail, the sender and date of the source message supply an "Originated
  // by" line ahead of the new one.
  const std::string two = BuildTrail({"ALICE", sent, sentAt, ""}, kLabelReplied, "BOB", now, nowAt);
  EXPECT_EQ(two, TrailLine(kLabelOriginated, "ALICE", sent, sentAt) + TrailLine(kLabelReplied, "BOB", now, nowAt));
  // The stored trail already names the originator, so only the new line is added: 3 lines of 70
  // bytes are 210.
  const std::string three = BuildTrail({"BOB", now, nowAt, two}, kLabelReplied, "ALICE", now, nowAt);
  EXPECT_EQ(three, two + TrailLine(kLabelReplied, "ALICE", now, nowAt));
  EXPECT_EQ(three.size(), 210u);
}

TEST(Trail, ForwardMarkStandsAtColumn53OfTheLastLine) {
  const uint32_t d = PackDate(2024, 3, 1), t = PackTime(9, 0, 0, 0);
  for (bool changed : {false, true}) {
    std::string trail = BuildTrail({"ALICE", d, t, ""}, kLabelForwarded, "BOB", d, t);
    ASSERT_TRUE(MarkForwardTrail(trail, changed));
    // The second line starts at 70. The mark goes into the blanks behind the time, so the longer
    // one, 11 characters, covers columns 53 to 63 and the line keeps its length and its CR LF at
    // 68.
    const std::string last = trail.substr(70);
    const std::string mark = changed ? "(CHANGED)" : "(UNCHANGED)";
    EXPECT_EQ(last.substr(53, mark.size()), mark);
    EXPECT_EQ(last.substr(0, 53), TrailLine(kLabelForwarded, "BOB", d, t).substr(0, 53));
    EXPECT_EQ(last.size(), 70u);
    EXPECT_EQ(last.substr(68), "\r\n");
  }
  std::string tooShort = "short";
  // A trail too short to hold the mark is refused and left unchanged.
  EXPECT_FALSE(MarkForwardTrail(tooShort, true));
  EXPECT_EQ(tooShort, "short");
}

TEST(Trail, AHostileStoredTrailIsCutToWholeNewestLines) {
  const uint32_t d = PackDate(2024, 3, 1), t = PackTime(9, 0, 0, 0);
  std::string huge;
  // The stored lines come to 500 times 70, or 35,000 bytes. Cutting takes the oldest from the
  // front, so U499 must still stand just before the new line.
  for (int i = 0; i < 500; ++i) huge += TrailLine(kLabelReplied, ("U" + std::to_string(i)).c_str(), d, t);
  const std::string trail = BuildTrail({"ALICE", d, t, huge}, kLabelReplied, "BOB", d, t);
  EXPECT_LE(trail.size(), kTrailMaxBytes);
  EXPECT_EQ(trail.size() % 70, 0u);
  EXPECT_EQ(trail.substr(trail.size() - 70), TrailLine(kLabelReplied, "BOB", d, t));
  EXPECT_EQ(trail.substr(trail.size() - 140, 70), TrailLine(kLabelReplied, "U499", d, t));
  // One line without any line end at all is dropped, not copied whole.
  const std::string blob(100000, 'A');
  // Once the blob is dropped nothing is left of the stored trail, so it counts as empty and the
  // "Originated by" line is written again.
  const std::string fromBlob = BuildTrail({"ALICE", d, t, blob}, kLabelReplied, "BOB", d, t);
  EXPECT_EQ(fromBlob, TrailLine(kLabelOriginated, "ALICE", d, t) + TrailLine(kLabelReplied, "BOB", d, t));
}

TEST(Handling, DialogRoundTripAsATable) {
  struct Case {
    uint16_t word;
    int16_t keep;
    HandlingChoice shown;
    uint16_t back;  // what F10 writes back
  };
  // Keeping a copy is not part of the word: the second case shows it from keep and still writes
  // back 0x0001. In the last case 0x00C9 is 0xC0 + 0x08 + 0x01, and losing 0xC0 leaves 0x0009.
  const Case cases[] = {
      {0x0000, 0, {0, false, false, false, false, false}, 0x0000},
      {0x0001, 1, {1, false, true, false, false, false}, 0x0001},
      {0x0022, 0, {2, true, false, false, false, false}, 0x0022},
      {0x003C, 0, {0, true, false, true, true, true}, 0x003C},
      // Bits the dialog does not show are cleared by F10.
      {0x00C9, 0, {1, false, false, false, true, false}, 0x0009},
  };
  for (const Case& c : cases) {
    const HandlingChoice got = HandlingChoiceOf(c.word, c.keep);
    EXPECT_EQ(got.messageClass, c.shown.messageClass) << c.word;
    EXPECT_EQ(got.priority, c.shown.priority) << c.word;
    EXPECT_EQ(got.keepCopy, c.shown.keepCopy) << c.word;
    EXPECT_EQ(got.bulk, c.shown.bulk) << c.word;
    EXPECT_EQ(got.certified, c.shown.certified) << c.word;
    EXPECT_EQ(got.encrypt, c.shown.encrypt) << c.word;
    EXPECT_EQ(HandlingWordOf(got), c.back) << c.word;
  }
}

TEST(Handling, NewMessageTakesTheDefaultWord) {
  struct Case {
    uint16_t defaults;
    bool autoSelf;
    int16_t encrypt;
    int16_t keep;
  };
  // The bit 0x0010 sets encryptMode, as in 0x0010 and 0x0032 but not in 0x0029. keepCopy follows
  // autoSelf and not the word, which is itself stored unchanged.
  const Case cases[] = {{0x0000, false, 0, 0}, {0x0010, false, 1, 0}, {0x0029, true, 0, 1}, {0x0032, true, 1, 1}};
  for (const Case& c : cases) {
    MessageRecord r;
    MessageRecordInit(r);
    ApplyDefaultHandling(r, c.defaults, c.autoSelf);
    EXPECT_EQ(r.handling, c.defaults);
    EXPECT_EQ(r.encryptMode, c.encrypt) << c.defaults;
    EXPECT_EQ(r.keepCopy, c.keep) << c.defaults;
  }
}

}  // namespace
