/*
 * Checks the search filter that decides which stored messages a list shows, and the date parser
 * that feeds it. Nearly every filter test starts from kDefaultCriteria, sets one kind of condition
 * and passes a hand-built summary to MatchCriteria, which answers 1 or 0. The parser returns dates
 * packed as year minus 1900, month, day and a low byte of zero, so two dates compare as plain
 * integers, and the range test feeds its results straight into the criteria.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/criteria.h"

namespace {

// The defaults describe a message that most tests can use unchanged: 0x5A060F00 is 15 June 1990
// (0x5A = 90, month 6, day 15). Both strings are copied without a length check, so they must fit
// the summary's fixed fields.
IndexSummary Summary(std::uint16_t handling, std::uint8_t flags = 0, std::uint16_t isNew = 0,
                     std::uint32_t date = 0x5A060F00, const char* from = "ALICE",
                     const char* subject = "Budget review") {
  IndexSummary s{};
  s.valid = 1;
  s.handling = handling;
  s.flags = flags;
  s.isNew = isNew;
  s.date = date;
  std::strcpy(s.fromName, from);
  std::strcpy(s.subject, subject);
  return s;
}

// 0xFFFFFFFE is the value ParseDate gives for empty text, so an empty date box and an untouched
// criteria mean the same: no limit on that side.
TEST(Criteria, DefaultsAreNotSearched) {
  EXPECT_EQ(kDefaultCriteria.dateBegin, 0xFFFFFFFEu);
  EXPECT_EQ(kDefaultCriteria.dateEnd, 0xFFFFFFFEu);
  EXPECT_FALSE(CriteriaSearched(kDefaultCriteria));
  EXPECT_EQ(MatchCriteria(Summary(1), kDefaultCriteria), 1);
}

TEST(Criteria, EachFieldMakesTheCriteriaSearched) {
  // Each call changes a fresh copy of the defaults, so a true result can come only from the one
  // field the lambda sets.
  auto with = [](auto change) {
    SearchCriteria c = kDefaultCriteria;
    change(c);
    return CriteriaSearched(c);
  };
  EXPECT_TRUE(with([](SearchCriteria& c) { c.newOnly = 1; }));
  EXPECT_TRUE(with([](SearchCriteria& c) { c.classChosen = 1; }));
  EXPECT_TRUE(with([](SearchCriteria& c) { c.flagBits = 2; }));
  EXPECT_TRUE(with([](SearchCriteria& c) { c.optionBits = 0x10; }));
  EXPECT_TRUE(with([](SearchCriteria& c) { c.dateBegin = 0x5A010100; }));
  EXPECT_TRUE(with([](SearchCriteria& c) { c.dateEnd = 0x5A010100; }));
  EXPECT_TRUE(with([](SearchCriteria& c) { std::strcpy(c.name, "A"); }));
  EXPECT_TRUE(with([](SearchCriteria& c) { std::strcpy(c.subject, "A"); }));
  // Class bits alone, with no class chosen, do not count.
  EXPECT_FALSE(with([](SearchCriteria& c) { c.optionBits = 2; }));
}

TEST(Criteria, ChosenClassMustEqual) {
  SearchCriteria c = kDefaultCriteria;
  c.classChosen = 1;
  // The class values start at 0, so zero cannot mean "no class"; classChosen carries that instead.
  // The match compares only the class part: handling 0x21 has an extra option bit and still counts
  // as class 1.
  c.optionBits = 1;  // 2nd class
  EXPECT_TRUE(CriteriaSearched(c));
  EXPECT_EQ(MatchCriteria(Summary(1), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(0x21), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(0), c), 0);
  EXPECT_EQ(MatchCriteria(Summary(2), c), 0);
  c.classChosen = 0;  // the class bits are then ignored
  EXPECT_EQ(MatchCriteria(Summary(2), c), 1);
}

TEST(Criteria, CcOrBlindCcBothMatchTheCopyOption) {
  SearchCriteria c = kDefaultCriteria;
  // Unlike the other option bits, these two are alternatives: 0x41 carries only 0x40 and 0x81 only
  // 0x80, and either one is enough.
  c.optionBits = 0xC0;
  EXPECT_EQ(MatchCriteria(Summary(0x41), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(0x81), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(0x01), c), 0);
}

TEST(Criteria, EveryOptionBitMustBeSet) {
  SearchCriteria c = kDefaultCriteria;
  c.optionBits = 0x30;  // encrypt and priority
  EXPECT_EQ(MatchCriteria(Summary(0x31), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(0x11), c), 0);
  EXPECT_EQ(MatchCriteria(Summary(0x21), c), 0);
}

TEST(Criteria, FlagBitsAndNew) {
  SearchCriteria c = kDefaultCriteria;
  // Every requested flag must be present and extra ones do no harm: 7 & 3 is 3 and matches, 1 & 3
  // is 1 and does not.
  c.flagBits = 3;
  EXPECT_EQ(MatchCriteria(Summary(1, 7), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(1, 1), c), 0);
  c = kDefaultCriteria;
  c.newOnly = 1;
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 1), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0), c), 0);
}

TEST(Criteria, DateRangeIsInclusiveAndIgnoresTheLowByte) {
  SearchCriteria c = kDefaultCriteria;
  c.dateBegin = ParseDate("1-1-90");
  c.dateEnd = ParseDate("12-31-90");
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0x5A010100), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0x5A0C1F00), c), 1);
  // Compared whole, 0x5A0C1F7F would be above the end date 0x5A0C1F00 and the last day would drop
  // out, so the low byte has to be left out of the comparison.
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0x5A0C1F7F), c), 1);  // stray low byte
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0x590C1F00), c), 0);  // 12-31-89
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0x5B010100), c), 0);  // 1-1-91
}

TEST(Criteria, NameMustBeTheWholeFromName) {
  SearchCriteria c = kDefaultCriteria;
  std::strcpy(c.name, "ALICE");
  EXPECT_EQ(MatchCriteria(Summary(1), c), 1);
  // The date of 0 does not matter here, because the default criteria set no date limit.
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0, "ALICEB"), c), 0);
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0, "ALIC"), c), 0);
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0, "alice"), c), 0);
}

TEST(Criteria, SubjectMatchesAnywhereWhateverTheStoredCase) {
  SearchCriteria c = kDefaultCriteria;
  // The pattern is given in upper case and spans the space in "BudGET REView", so the search works
  // on the whole subject text and not word by word.
  std::strcpy(c.subject, "GET REV");
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0, "X", "Budget review"), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0, "X", "BUDGET REVIEW"), c), 1);
  EXPECT_EQ(MatchCriteria(Summary(1, 0, 0, 0, "X", "Budget"), c), 0);
}

// Malformed text gives 0xFFFFFFFF, distinct from the 0xFFFFFFFE of empty text. No real date can
// collide with either, since the month byte is at most 12. Two-digit years below 80 belong to the
// next century: 79 becomes 179 (0xB3), while 80 stays 80 (0x50). The year has one byte, so 2155
// (255) is the last one accepted.
TEST(ParseDateTest, Forms) {
  struct Case { const char* text; std::uint32_t expected; };
  const Case cases[] = {
      {"", 0xFFFFFFFEu},
      {"12-31-90", 0x5A0C1F00u},
      {"12/31/90", 0x5A0C1F00u},
      {"12.31.90", 0x5A0C1F00u},
      {"1-1-90", 0x5A010100u},
      {"1-1-1990", 0x5A010100u},
      {"2-31-90", 0x5A021F00u},    // day not checked against the month
      // Mail of this century is found by the two-digit year the list shows.
      {"1-1-2000", 0x64010100u},
      {"1-1-00", 0x64010100u},
      {"12-25-26", 0x7E0C1900u},
      {"1-1-79", 0xB3010100u},
      {"1-1-80", 0x50010100u},
      {"12-31-99", 0x630C1F00u},
      {"1-1-2155", 0xFF010100u},
      {"1-1-2156", 0xFFFFFFFFu},
      {"1-1-1900", 0x00010100u},
      {"1 2-3 1-9 0", 0x5A0C1F00u},  // spaces inside a number are skipped
      {"13-1-90", 0xFFFFFFFFu},
      {"0-1-90", 0xFFFFFFFFu},
      {"1-32-90", 0xFFFFFFFFu},
      {"1-0-90", 0xFFFFFFFFu},
      {"12-31", 0xFFFFFFFFu},
      {"12-31-", 0xFFFFFFFFu},
      {"12", 0xFFFFFFFFu},
      {"1-1-100", 0xFFFFFFFFu},
      {"1-1-1899", 0xFFFFFFFFu},
      {"99999999999999-1-90", 0xFFFFFFFFu},
      {"1--90", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDate(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
