// The Search Mail dialog through the real program.
#include <map>

#include "platform/sys/clock.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "tests/support/e2e_fixture.h"
#include "tests/support/e2e_texts.h"
#include "ui/msgbox/codes.h"

namespace screens_test {
namespace {

using e2e::Key;

class SearchE2E : public ScreensE2E {
 protected:
  void SetUp() override {
    Install({{"ALICE", "", ""}});
    auto at = [](const char* from, const char* subject, uint16_t handling, int year) {
      SeedMessage m = Msg(from, subject);
      m.handling = handling;
      m.date = plat::PackDate(year, 6, 15);
      return m;
    };
    Seed("ALICE", {at("A", "first class 90", 0, 1990), at("B", "second class 91", 1, 1991),
                   at("C", "third class 90", 2, 1990), at("D", "came by cc 90", 1 | 0x40, 1990),
                   at("E", "came by bcc 89", 1 | 0x80, 1989)});
    Redate({{"first class 90", 1990}, {"second class 91", 1991}, {"third class 90", 1990},
            {"came by cc 90", 1990}, {"came by bcc 89", 1989}});
    StartAs("ALICE");
  }

  // Writing a message stamps it with today; the summaries get their years here.
  void Redate(const std::map<std::string, int>& years) {
    MailboxSlot* box = OpenMailbox("ALICE", (mailboxes_ + "/").c_str());
    ASSERT_NE(box, nullptr);
    IndexSummary s;
    std::vector<std::pair<int32_t, IndexSummary>> found;
    for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
      found.push_back({i, s});
    for (auto& [index, summary] : found) {
      summary.date = plat::PackDate(years.at(summary.subject), 6, 15);
      box->currentIndex = index;
      ASSERT_EQ(WriteSummary(box, summary), 0);
    }
    MailboxClose(box, false);
  }
  // The text of a dialog field from window column `left` to `right` on `row`.
  std::string FieldText(int left, int right, int row) {
    std::string out;
    for (int col = left; col <= right; ++col) {
      const char32_t c = term_.CellChar(9 + col, 5 + row);
      if (c > U' ' && c < 0x7F) out += static_cast<char>(c);
    }
    return out;
  }

  void OpenSearch() {
    term_.Ctrl('s');
    ASSERT_TRUE(WaitFor("F10-Search")) << Screen();
  }
  void RunSearch() {
    term_.Press(Key::kF10);
    ASSERT_TRUE(WaitGone("F10-Search")) << Screen();
    Settle();
  }
  // Subjects listed, top to bottom.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (const char* s : {"first class 90", "second class 91", "third class 90", "came by cc 90", "came by bcc 89"})
      if (RowOf(s) > 0) out.push_back(s);
    return out;
  }
  bool Searched() { return Row(25).find("Mailbox: ALICE (SEARCHED)") != std::string::npos; }
  // The check mark of a box of the dialog at window column `col`, row `row`.
  bool Checked(int col, int row) { return term_.CellChar(10 + col, 5 + row) == U'Y'; }
};

TEST_F(SearchE2E, ClassesOptionsAndDatesFilterTheList) {
  ASSERT_EQ(Listed().size(), 5u);
  EXPECT_FALSE(Searched());

  OpenSearch();
  term_.Alt('2');
  RunSearch();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"second class 91", "came by cc 90", "came by bcc 89"}));
  EXPECT_TRUE(Searched()) << Row(25);

  // The class boxes exclude each other; opening shows what is searched.
  OpenSearch();
  EXPECT_TRUE(Checked(53, 9)) << Screen();
  term_.Alt('3');
  Settle();
  EXPECT_TRUE(Checked(53, 10));
  EXPECT_FALSE(Checked(53, 9));
  term_.Alt('1');
  Settle();
  EXPECT_TRUE(Checked(53, 8));
  EXPECT_FALSE(Checked(53, 10));
  term_.Alt('1');  // none: the class no longer counts
  term_.Alt('b');
  RunSearch();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"came by cc 90", "came by bcc 89"}));

  OpenSearch();
  term_.Alt('b');
  term_.Alt('d');
  term_.Type("1-1-90");
  term_.Alt('e');
  term_.Type("12/31/90");
  RunSearch();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"first class 90", "third class 90", "came by cc 90"}));

  // Subject text anywhere, whatever its case; the sender's whole name.
  OpenSearch();
  term_.Alt('d');
  term_.Press(Key::kPadMinus);
  term_.Alt('e');
  term_.Press(Key::kPadMinus);
  term_.Alt('j');
  term_.Type("cc");
  RunSearch();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"came by cc 90", "came by bcc 89"}));
  OpenSearch();
  term_.Alt('n');
  term_.Type("E");
  RunSearch();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"came by bcc 89"}));
}

TEST_F(SearchE2E, ABadDateKeepsTheDialogOnThatFieldAndCancelKeepsTheCriteria) {
  OpenSearch();
  term_.Alt('2');
  RunSearch();
  ASSERT_EQ(Listed().size(), 3u);

  OpenSearch();
  term_.Alt('2');  // off
  term_.Alt('e');
  term_.Type("13-1-90");
  term_.Press(Key::kF10);
  ASSERT_TRUE(WaitFor(e2e_texts::MessageText(kMsgBadDate))) << Screen();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitGone(e2e_texts::MessageText(kMsgBadDate))) << Screen();
  EXPECT_NE(Screen().find("F10-Search"), std::string::npos);
  // The focus is on Date End: what is typed lands there.
  term_.Press(Key::kPadMinus);
  term_.Type("7");
  Settle();
  EXPECT_EQ(FieldText(49, 58, 6), "7") << Screen();
  EXPECT_EQ(FieldText(49, 58, 4), "") << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Search")) << Screen();
  Settle();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"second class 91", "came by cc 90", "came by bcc 89"}));
  EXPECT_TRUE(Searched());

  // Reset shows the defaults but changes nothing until Search.
  OpenSearch();
  term_.Press(Key::kDel, e2e::kShift);
  Settle();
  EXPECT_FALSE(Checked(53, 9)) << Screen();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitGone("F10-Search"));
  Settle();
  EXPECT_TRUE(Searched());
  OpenSearch();
  EXPECT_TRUE(Checked(53, 9)) << Screen();
  term_.Press(Key::kDel, e2e::kShift);
  RunSearch();
  EXPECT_EQ(Listed().size(), 5u);
  EXPECT_FALSE(Searched()) << Row(25);
}

}  // namespace
}  // namespace screens_test
