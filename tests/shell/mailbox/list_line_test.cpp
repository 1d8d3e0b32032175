#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sys/clock.h"
#include "shell/mailbox/mailbox_screen_line.h"

namespace {

IndexSummary Summary(const char* from, const char* subject, uint16_t handling, uint8_t flags, bool isNew) {
  IndexSummary s{};
  s.valid = 1;
  std::snprintf(s.fromName, sizeof s.fromName, "%s", from);
  std::snprintf(s.subject, sizeof s.subject, "%s", subject);
  s.handling = handling;
  s.flags = flags;
  s.isNew = isNew;
  s.time = plat::PackTime(13, 30, 15, 7);
  s.date = plat::PackDate(2001, 2, 1);
  return s;
}

TEST(ListLine, ColumnsByteForByte) {
  struct Case {
    IndexSummary summary;
    int32_t index;
    std::string expected;  // the 85 columns and the index
  };
  const std::string blank(85, ' ');
  auto line = [&](const std::string& left, const std::string& index) {
    std::string s = blank;
    s.replace(0, left.size(), left);
    return s + index;
  };
  const Case cases[] = {
      {Summary("BOB", "Hello", 0, 0, true), 0,
       line("1--N   BOB               Hello                           02-01-01  1:30p", "0")},
      {Summary("CAROL", "Figures", 0x20 | 0x40, kSummaryHasEnclosures, false), 17,
       line("!AC-   CAROL             Figures                         02-01-01  1:30p", "17")},
      {Summary("DAVE", "x", 2 | 0x80, 0, false), 123456,
       line("3-B-   DAVE              x                               02-01-01  1:30p", "123456")},
      {Summary("ME", "draft", 0x20, kSummaryDraft, true), 5,
       line("DRAFT  ME                draft                           02-01-01  1:30p", "5")},
      // A From name longer than 18 characters loses its tail to the Subject.
      {Summary("ABCDEFGHIJKLMNOPQRSTUVW", "Hi", 1, 0, false), 9,
       line("2---   ABCDEFGHIJKLMNOPQRHiUVW                           02-01-01  1:30p", "9")},
  };
  for (const Case& c : cases) {
    char out[kListLineSize];
    BuildListLine(c.summary, c.index, out);
    EXPECT_EQ(std::string(out), c.expected);
    EXPECT_EQ(ListLineIndex(out), c.index);
  }
}

TEST(ListLine, IndexOfALineWithoutOne) {
  EXPECT_EQ(ListLineIndex(""), -1);
  EXPECT_EQ(ListLineIndex(std::string(85, ' ').c_str()), -1);
  EXPECT_EQ(ListLineIndex((std::string(85, ' ') + "x").c_str()), -1);
}

}  // namespace
