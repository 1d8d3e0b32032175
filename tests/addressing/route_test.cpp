/*
 * Checks how recipient text becomes a tree of hops and names, and how that tree is turned back
 * into route texts. The tree tests call Start, set the list bits, parse, and then compare either
 * the Dump of the root's children or the texts drained through NextRouteText. Bits must be set
 * before a parse because they mark the nodes it makes. Further groups cover the canonical
 * spelling, lookups in address books and mailing lists, and the delivery log those lookups write
 * to.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addressing/route.h"
#include "tests/support/names_fixture.h"

namespace {

using namestest::NamesFixture;

// name/bits, children in tree order in parentheses.
std::string Dump(const RecipientNode* first) {
  // A null first node gives an empty string, which is what the cases for empty input expect. In
  // the expected trees a later name stands before an earlier one: "S1:A, S1:B" gives
  // "S1/4(B/4,A/4)".
  std::string out;
  for (const RecipientNode* n = first; n; n = n->sibling) {
    if (!out.empty()) out += ',';
    out += n->name;
    out += '/' + std::to_string(n->bits);
    if (n->child) out += '(' + Dump(n->child) + ')';
  }
  return out;
}

// A null tree together with result 0 means the parse must succeed and leave at least one node; the
// long names use this instead of spelling out their dump.
struct ParseCase {
  const char* text;
  int16_t result;
  int errorPos;      // checked when result != 0
  const char* tree;  // checked when result == 0
};

std::string Repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

TEST(RouteParse, TextToTreeOrError) {
  // Both sides of the limit for an unquoted name: 199 characters pass and 200 are refused.
  const std::string n199 = Repeat('N', 199), n200 = Repeat('N', 200);
  // With a quoted part the limit lies elsewhere: 10 letters, two quotes and 188 characters make
  // 200 and pass, while 189 inside the quotes make 201 and fail.
  const std::string q188 = Repeat('N', 10) + "\"" + Repeat('q', 188) + "\"";
  const std::string q189 = Repeat('N', 10) + "\"" + Repeat('q', 189) + "\"";
  const std::string q190 = Repeat('N', 10) + "\"" + Repeat('q', 190) + "\"";
  // The whole text is 201 characters long and still parses, so the limit applies to a component
  // and not to the full route.
  const std::string tail199 = "A:" + n199;
  // Error positions are zero-based offsets. A missing name at the end is reported at the text
  // length, so "A," gives 2. An unclosed quote is reported at the start of its component: in "B,
  // A\"open" that is 3, the A, not the quote at 4.
  const ParseCase cases[] = {
      {"", 0, 0, ""},
      {"   ", 0, 0, ""},
      {"alice", 0, 0, "alice/4"},
      {"S1:A, S1:B", 0, 0, "S1/4(B/4,A/4)"},
      {"A  :  B", 0, 0, "A/4(B/4)"},
      {"Ann Lee", 0, 0, "Ann Lee/4"},
      {"A, A", 0, 0, "A/4"},
      {"A:B:C, A:B:D", 0, 0, "A/4(B/4(D/4,C/4))"},
      {"(A, B)", 0, 0, "B/4,A/4"},
      {"X:(A, B), C", 0, 0, "C/4,X/4(B/4,A/4)"},
      {"A:(B:(C), D)", 0, 0, "A/4(D/4,B/4(C/4))"},
      {"()", 0, 0, ""},
      {"*Team", 0, 0, "*Team/4"},
      {"H:*L", 0, 0, "H/4(*L/4)"},
      {"*L, A, H:*L, B", 0, 0, "B/4,H/4(*L/4),A/4,*L/4"},
      {"A \"x y\":B", 0, 0, "A\"x y\"/4(B/4)"},
      {"A\"a\\\"b\"", 0, 0, "A\"a\\\"b\"/4"},
      {n199.c_str(), 0, 0, nullptr},
      {tail199.c_str(), 0, 0, nullptr},
      {q188.c_str(), 0, 0, nullptr},
      {n200.c_str(), kMsgRouteTooLong, 0, nullptr},
      {q189.c_str(), kMsgRouteTooLong, 0, nullptr},
      {q190.c_str(), kMsgRouteTooLong, 0, nullptr},
      {"B, A\"open", kMsgRouteQuote, 3, nullptr},
      {"A\"x\\", kMsgRouteQuote, 0, nullptr},
      {",A", kMsgRouteSyntax, 0, nullptr},
      {"A,,B", kMsgRouteSyntax, 2, nullptr},
      {"A,", kMsgRouteSyntax, 2, nullptr},
      {"A:", kMsgRouteSyntax, 2, nullptr},
      {"A:,B", kMsgRouteSyntax, 2, nullptr},
      {";", kMsgRouteSyntax, 0, nullptr},
      {"A;B", kMsgRouteSyntax, 1, nullptr},
      {"A B;", kMsgRouteSyntax, 3, nullptr},
      {"(A", kMsgRouteSyntax, 2, nullptr},
      {"A)", kMsgRouteSyntax, 1, nullptr},
      {"A B:(C)D", kMsgRouteSyntax, 7, nullptr},
      {"A:*L:B", kMsgRouteSyntax, 4, nullptr},
      {"A?B", kMsgRouteCharacter, 1, nullptr},
      {"\tA", kMsgRouteCharacter, 0, nullptr},
      {"A, \"q\"", kMsgRouteCharacter, 3, nullptr},
      {"A\x7f", kMsgRouteCharacter, 1, nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    RecipientTree tree;
    ASSERT_EQ(tree.Start(), 0);
    tree.SetListBits(kListTo);
    // The last argument is false here, so names stay as written; the lookup tests further down
    // pass true.
    EXPECT_EQ(ParseRoute(tree, c.text, false), c.result);
    if (c.result != 0) {
      EXPECT_EQ(tree.ErrorPosition(), c.errorPos);
    } else if (c.tree) {
      EXPECT_EQ(Dump(tree.Root()->child), c.tree);
    } else {
      EXPECT_NE(tree.Root()->child, nullptr);
    }
  }
}

TEST(RouteParse, DuplicatesCountAsRecipients) {
  RecipientTree tree;
  ASSERT_EQ(tree.Start(), 0);
  tree.SetListBits(kListTo);
  // Four components are written: A twice, H and B. The count is 4 although the repeated A shares
  // one node in the tree.
  ASSERT_EQ(ParseRoute(tree, "A, A, H:B", false), 0);
  EXPECT_EQ(tree.RecipientCount(), 4);
  // Start on a used tree must drop both the nodes and the count, so one object can serve several
  // parses.
  ASSERT_EQ(tree.Start(), 0);
  EXPECT_EQ(tree.RecipientCount(), 0);
  EXPECT_EQ(tree.Root()->child, nullptr);
}

struct FieldsCase {
  const char* to;
  const char* cc;
  const char* bcc;
  const char* normalised;
};

TEST(RouteParse, FieldsMergeAndNormaliseToOneList) {
  // A name found in several lists keeps its highest bit: X in To and Cc goes from 6 to 4. A hop
  // gets the union of what is below it. In the last row A keeps 4 and B keeps 2, so H ends at 6
  // and loses the 1 that Bcc gave it.
  const FieldsCase cases[] = {
      {"X", "X", "", "X/4"},
      {"", "X", "X", "X/2"},
      {"", "", "X", "X/1"},
      {"H:A", "H:B", "H:A, C", "C/1,H/6(B/2,A/4)"},
  };
  for (const FieldsCase& c : cases) {
    RecipientTree tree;
    ASSERT_EQ(tree.Start(), 0);
    const std::pair<const char*, uint16_t> fields[] = {{c.to, kListTo}, {c.cc, kListCc}, {c.bcc, kListBcc}};
    for (auto [text, bits] : fields) {
      // The tree is not restarted between fields, so the three parses merge into it and differ
      // just in the bits they leave.
      tree.SetListBits(bits);
      ASSERT_EQ(ParseRoute(tree, text, false), 0);
    }
    tree.NormaliseListBits();
    EXPECT_EQ(Dump(tree.Root()->child), c.normalised) << c.to << " | " << c.cc << " | " << c.bcc;
  }
}

std::vector<std::string> Texts(RecipientTree& tree, uint16_t bit, bool compress) {
  std::vector<std::string> out;
  std::string text;
  // The walk uses up what it returns, so a second call for the same bit yields nothing until the
  // tree is built again.
  while (tree.NextRouteText(bit, compress, text)) {
    out.push_back(text);
    if (out.size() > 50) break;  // a walk that never ends fails here
  }
  return out;
}

struct TextsCase {
  const char* field;
  std::vector<std::string> compressed, separate;
};

TEST(RouteTexts, BothForms) {
  // The compressed form gives one text per first hop, with parentheses only where a hop has
  // several children. The separate form gives one text per final name, so "H:(A, B:(C, D)), E"
  // yields two texts in the first form and four in the second.
  const TextsCase cases[] = {
      {"S1:A, S1:B", {"S1:(B,A)"}, {"S1:B", "S1:A"}},
      {"A", {"A"}, {"A"}},
      {"A, B", {"B", "A"}, {"B", "A"}},
      {"H:(A, B:(C, D)), E", {"E", "H:(B:(D,C),A)"}, {"E", "H:B:D", "H:B:C", "H:A"}},
      {"H:A:B", {"H:A:B"}, {"H:A:B"}},
  };
  for (const TextsCase& c : cases) {
    for (bool compress : {true, false}) {
      RecipientTree tree;
      ASSERT_EQ(tree.Start(), 0);
      tree.SetListBits(kListTo);
      ASSERT_EQ(ParseRoute(tree, c.field, false), 0);
      tree.NormaliseListBits();
      EXPECT_EQ(Texts(tree, kListTo, compress), compress ? c.compressed : c.separate) << c.field;
      EXPECT_TRUE(Texts(tree, kListTo, compress).empty());
    }
  }
}

// H leads to A for To and to C for Cc, so it appears in both walks, but with the matching child
// alone. B is in both lists and is returned for To only. The three walks run on one tree, so
// draining one list must leave the others intact.
TEST(RouteTexts, EachListGetsItsOwnCopies) {
  for (bool compress : {true, false}) {
    RecipientTree tree;
    ASSERT_EQ(tree.Start(), 0);
    tree.SetListBits(kListTo);
    ASSERT_EQ(ParseRoute(tree, "H:A, B", false), 0);
    tree.SetListBits(kListCc);
    ASSERT_EQ(ParseRoute(tree, "H:C, B", false), 0);
    tree.SetListBits(kListBcc);
    ASSERT_EQ(ParseRoute(tree, "D", false), 0);
    tree.NormaliseListBits();
    EXPECT_EQ(Texts(tree, kListTo, compress), (std::vector<std::string>{"B", "H:A"}));
    EXPECT_EQ(Texts(tree, kListCc, compress), (std::vector<std::string>{"H:C"}));
    EXPECT_EQ(Texts(tree, kListBcc, compress), (std::vector<std::string>{"D"}));
  }
}

// Sending re-parses an alternate route with the rest of the old route
// handed over behind the route's last hop.
TEST(RouteTexts, HandOverSubtreeHangsBehindTheRoute) {
  RecipientTree tree;
  ASSERT_EQ(tree.Start(), 0);
  tree.SetListBits(kListTo);
  ASSERT_EQ(ParseRoute(tree, "FAR:(A, B)", false), 0);
  RecipientNode* far = tree.Root()->child;
  // Detaches the old route so that the new one is not parsed in beside it. The node is still read
  // through far afterwards, for its bits and its children.
  tree.Root()->child = nullptr;
  tree.SetListBits(far->bits);
  // Must be set before the parse, which hangs these children behind HUB2, and cleared after it so
  // that a later parse does not attach them again.
  tree.SetHandOver(far->child);
  ASSERT_EQ(ParseRoute(tree, "HUB1:HUB2", false), 0);
  tree.SetHandOver(nullptr);
  EXPECT_EQ(Dump(tree.Root()->child), "HUB1/4(HUB2/4(B/4,A/4))");
  EXPECT_EQ(Texts(tree, kListTo, true), (std::vector<std::string>{"HUB1:HUB2:(B,A)"}));
}

TEST(RouteCanonical, Table) {
  // Letters outside quotes become upper case, blanks around colons and inside parentheses go, and
  // a comma is followed by one blank. Quoted text keeps its case.
  const std::pair<const char*, const char*> cases[] = {
      {"alice, bob", "ALICE, BOB"},
      {"alice,bob", "ALICE, BOB"},
      {"hub : ann lee", "HUB:ANN LEE"},
      {"h:( a ,b )", "H:(A, B)"},
      {"*team, x\"Mixed Case\"", "*TEAM, X\"Mixed Case\""},
      {"", ""},
      {"a,,", "A, , "},  // not a route, but every token is legal
  };
  for (auto [in, want] : cases) {
    // The preset value shows that success overwrites the output even for empty input, and in the
    // second loop that a failure leaves it untouched.
    std::string out = "untouched";
    EXPECT_EQ(CanonicalRouteText(in, out), 0) << in;
    EXPECT_EQ(out, want) << in;
  }
  for (const char* bad : {"a;b", "a\"open", "a?b"}) {
    std::string out = "untouched";
    EXPECT_NE(CanonicalRouteText(bad, out), 0) << bad;
    EXPECT_EQ(out, "untouched") << bad;
  }
}

class RouteBlock : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MemInit(64 * 1024), 0); }
  void TearDown() override { MemDone(); }
  // Returns an unlocked block sized for the text and its terminator; the test that asked for it
  // frees it.
  MemHandle Block(const char* text) {
    MemHandle h = MemAlloc(static_cast<uint32_t>(std::strlen(text) + 1));
    std::memcpy(MemLock(h), text, std::strlen(text) + 1);
    MemUnlock(h);
    return h;
  }
  std::string Text(MemHandle h) {
    // The text is copied out before the unlock, so the result does not depend on the block staying
    // in place.
    std::string s(static_cast<const char*>(MemLock(h)));
    MemUnlock(h);
    return s;
  }
};

TEST_F(RouteBlock, RewritesTheBlockAndGrowsIt) {
  // Needs 6 bytes with its terminator, while "A, B, C" needs 8, so the rewrite cannot fit in the
  // original size.
  MemHandle h = Block("a,b,c");
  ASSERT_EQ(CanonicalRoute(h), 0);
  EXPECT_EQ(Text(h), "A, B, C");
  MemHandle bad = Block("a;b");
  // Unlike CanonicalRouteText, the block version returns 0 for text it cannot parse and leaves the
  // block as it was.
  ASSERT_EQ(CanonicalRoute(bad), 0);
  EXPECT_EQ(Text(bad), "a;b");
  MemFree(h);
  MemFree(bad);
}

TEST(RouteFirstComponent, UpToColonOrQuoteAtMost23) {
  EXPECT_EQ(FirstComponent("HUB:A"), "HUB");
  EXPECT_EQ(FirstComponent("BOB\"home\":X"), "BOB");
  EXPECT_EQ(FirstComponent(std::string(30, 'A').c_str()), std::string(23, 'A'));
}

// ---- lookups --------------------------------------------------------------------

class RouteLookup : public NamesFixture {
 protected:
  void SetUp() override {
    NamesFixture::SetUp();
    ASSERT_EQ(NamesReadText(kTableTheirs, "[THEIR]\r\nSALES;HUB2:SALES\r\nBARE\r\nBOB;H:BOB\r\n").code, 0);
    // BOB stands in both address books with different routes; the lookup must take H:BOB from the
    // first table.
    ASSERT_EQ(NamesReadText(kTableAuxTheirs, "[THEIR]\r\nPUB;P1:PUB\r\nBOB;OTHER:BOB\r\n").code, 0);
    // A line starting with > opens a list and the lines after it are its members. *TEAM names
    // *SUB, which is defined only in the second table, and *BOTH is defined in both.
    ASSERT_EQ(NamesReadText(kTableGroup, "[MAILLIST]\r\n>*TEAM\r\nANN\r\nSALES\r\nCAROL;C1:CAROL\r\n*SUB\r\n"
                                          ">*BOTH\r\nMINE\r\n").code, 0);
    ASSERT_EQ(NamesReadText(kTableAuxGroup, "[MAILLIST]\r\n>*SUB\r\nPUB\r\nDAN\r\n>*BOTH\r\nTHEIRS\r\n").code, 0);
  }
  std::string Parse(const char* text, int16_t want = 0) {
    RecipientTree tree;
    EXPECT_EQ(tree.Start(), 0);
    tree.SetListBits(kListTo);
    EXPECT_EQ(ParseRoute(tree, text, true), want) << text;
    return Dump(tree.Root()->child);
  }
};

TEST_F(RouteLookup, AddressBooksAndListsExpand) {
  // Lookup applies to a leading name, so SALES becomes HUB2:SALES while X:SALES and (SALES) stay
  // as written. List members are looked up too: *TEAM brings SALES in through HUB2 and, by way of
  // *SUB, PUB through P1.
  const std::pair<const char*, const char*> cases[] = {
      {"SALES", "HUB2/4(SALES/4)"},
      {"BARE", "BARE/4"},
      {"BOB", "H/4(BOB/4)"},
      {"PUB", "P1/4(PUB/4)"},
      {"NOBODY", "NOBODY/4"},
      {"X:SALES", "X/4(SALES/4)"},
      {"SALES:X", "X/4,HUB2/4(SALES/4)"},
      {"X:(SALES), SALES", "SALES/4,X/4(SALES/4)"},
      {"(SALES)", "SALES/4"},
      {"X:(A), SALES, SALES", "HUB2/4(SALES/4),SALES/4,X/4(A/4)"},
      {"*TEAM", "HUB2/4(SALES/4),C1/4(CAROL/4),ANN/4,P1/4(PUB/4),DAN/4"},
      {"H:*SUB", "H/4(P1/4(PUB/4),DAN/4)"},
      {"*BOTH", "MINE/4"},
      {"*NONE, A", "A/4"},
      {"X:*SUB, SALES", "HUB2/4(SALES/4),X/4(P1/4(PUB/4),DAN/4)"},
  };
  for (auto [text, want] : cases) EXPECT_EQ(Parse(text), want) << text;
}

TEST_F(RouteLookup, UndefinedListIsLoggedNotAnError) {
  EXPECT_EQ(Parse("*NONE, A"), "A/4");
  EXPECT_EQ(DeliveryLogTexts(LOG_ERROR), (std::vector<std::string>{"*NONE: Not found."}));
  EXPECT_EQ(DeliveryLogLowestLevel(), LOG_ERROR);
}

// *SUB now contains *TEAM, which contains *SUB. The expansion has to stop at the repeated list and
// still give the members of both.
TEST_F(RouteLookup, ListReachingItselfStillEnds) {
  // Public lists come in without a check when switched on later.
  ASSERT_EQ(NamesReadText(kTableAuxGroup, "[MAILLIST]\r\n>*SUB\r\nDAN\r\n*SUB\r\n*TEAM\r\n").code, 0);
  EXPECT_EQ(Parse("*SUB"), "DAN/4,HUB2/4(SALES/4),C1/4(CAROL/4),ANN/4");
}

TEST(DeliveryLog, LevelsAndOrder) {
  // The log is shared by the whole process, so entries from earlier tests must go first.
  DeliveryLogClear();
  EXPECT_EQ(DeliveryLogLowestLevel(), kLogEmptyLevel);
  EXPECT_EQ(DeliveryLogAdd("A: Delivery ended.", LOG_DONE), 0);
  EXPECT_EQ(DeliveryLogAdd("B: Not found.", LOG_NOTICE), 0);
  EXPECT_EQ(DeliveryLogAdd("B: No routes available.", LOG_ERROR), 0);
  // Lower numbers are more serious. Asking for texts up to a level leaves out higher ones, so
  // LOG_NOTICE omits the LOG_DONE line while 10 returns all three. An empty log reports 11, above
  // that range.
  EXPECT_EQ(DeliveryLogLowestLevel(), 3);
  EXPECT_EQ(DeliveryLogTexts(LOG_NOTICE), (std::vector<std::string>{"B: Not found.", "B: No routes available."}));
  EXPECT_EQ(DeliveryLogTexts(10).size(), 3u);
  DeliveryLogClear();
  EXPECT_EQ(DeliveryLogCount(), 0);
  EXPECT_EQ(DeliveryLogLowestLevel(), 11);
}

}  // namespace
