// Draws every dialog into the memory console through the engine and
// compares the screen, cell by cell (character and attribute), with the
// checked-in fixtures in golden/.  The fixtures are readable: the screen as
// UTF-8 text, then an attribute map with a legend.
//
// Regenerate after a deliberate change, then look at the result:
//   ORVEL_REGEN_GOLDEN=1 ./table_golden_test
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/term/console.h"
#include "platform/term/keydecode.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/mem/mem.h"
#include "ui/screen/screen.h"
#include "ui/table/table.h"

#ifndef ORVEL_GOLDEN_DIR
#error "ORVEL_GOLDEN_DIR must name the fixture folder"
#endif

namespace {

using Screen = std::vector<std::vector<plat::Cell>>;

constexpr int kRows = plat::kConsoleRows;
constexpr int kCols = plat::kConsoleCols;

// The screen as the handler saw it on EvInit: window and items drawn, no
// focus given yet.
Screen gSnapshot;
// Cleared in SetUp and set by the handler. gSnapshot keeps the cells of the previous case, so this
// flag is what tells a fresh snapshot from a stale one.
bool gSnapped = false;

// Copies the whole console during EvInit, because the comparison happens after DlgRun has returned
// and the screen need not show the dialog by then. It answers 1 for EvInit and 0 for other events.
int16_t SnapshotAndEnd(UiEvent* ev) {
  if (ev->op != EvInit) return 0;
  gSnapshot.assign(kRows, std::vector<plat::Cell>(kCols));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) gSnapshot[r][c] = plat::Con().At(r, c);
  gSnapped = true;
  return 1;
}

// Writes one code point as one to three bytes, which covers values up to 0xFFFF and so the glyphs
// of code page 437. For example 0x2500 becomes E2 94 80: the top 4 bits, the middle 6 and the low
// 6.
void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Gives one element per code point, so the size of the result is the width of a row in cells,
// whatever number of bytes its glyphs take.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = s[i];
    // The lead byte tells how many bytes follow: 0xE2 lies between 0xE0 and 0xF0, so two more
    // belong to it, and its low 4 bits start the value.
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // The check against the size keeps a sequence cut off at the end of the row from reading past
    // the string.
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// Code page 437 byte of each glyph the fixtures use (byte 0 is told apart
// in the attribute map).
const std::map<char32_t, uint8_t>& GlyphBytes() {
  // Built on the first call and reused, since Parse looks up a glyph for each cell.
  static const std::map<char32_t, uint8_t> map = [] {
    std::map<char32_t, uint8_t> m;
    // Counting down lets the lowest byte win if several bytes give the same code point, as a later
    // assignment overwrites an earlier one. Byte 0 is left out: Parse recovers it from the
    // lower-case letter instead.
    for (int b = 255; b >= 1; --b) m[plat::Cp437ToUnicode(static_cast<uint8_t>(b))] = b;
    return m;
  }();
  return map;
}

// Turns a screen into the fixture text that Parse reads back. Attributes get their letters in the
// order they first appear, reading row by row, so the same screen and title give the same text and
// a regenerated fixture differs only where the drawing does.
std::string Render(const Screen& s, const std::string& title) {
  std::string out = "# " + title + ", drawn into the memory console.\n";
  out += "# Rows end at '|'. In the attribute map a lower-case letter marks a cell\n";
  out += "# holding byte 0 (shown as a blank above).\n";
  out += "screen:\n";
  for (const auto& row : s) {
    for (const plat::Cell& cell : row) AppendUtf8(&out, plat::Cp437ToUnicode(cell.ch));
    out += "|\n";
  }
  std::map<uint8_t, char> letters;
  std::vector<uint8_t> order;
  for (const auto& row : s)
    for (const plat::Cell& cell : row)
      if (!letters.count(cell.attr)) {
        // The right side is evaluated before the new key is inserted (C++17), so the first
        // attribute gets 'A', the second 'B'. A screen may use at most 26 attributes, because the
        // lower-case mark for byte 0 needs the letters 'A' to 'Z'.
        letters[cell.attr] = static_cast<char>('A' + letters.size());
        order.push_back(cell.attr);
      }
  out += "attributes:";
  char hex[8];
  for (uint8_t a : order) {
    // An entry such as " A=1F" takes five characters and the terminator, which fits in the 8
    // bytes.
    std::snprintf(hex, sizeof hex, " %c=%02X", letters[a], a);
    out += hex;
  }
  out += "\n";
  for (const auto& row : s) {
    for (const plat::Cell& cell : row) {
      const char l = letters[cell.attr];
      out += cell.ch == 0 ? static_cast<char>(l - 'A' + 'a') : l;
    }
    out += "|\n";
  }
  return out;
}

// Parses a fixture back into cells; an empty screen and a message on error.
Screen Parse(const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> screenRows, attrRows;
  std::string legend;
  // 0 before the first heading, 1 for screen rows, 2 for attribute rows.
  int section = 0;
  while (std::getline(in, line)) {
    if (line.rfind("#", 0) == 0) continue;
    if (line == "screen:") { section = 1; continue; }
    if (line.rfind("attributes:", 0) == 0) { section = 2; legend = line.substr(11); continue; }
    // The end mark protects trailing blanks: a row whose end was stripped is reported here and not
    // taken for a shorter one.
    if (line.empty() || line.back() != '|') { *error = "row without '|': " + line; return {}; }
    line.pop_back();
    (section == 1 ? screenRows : attrRows).push_back(line);
  }
  // Counting both blocks first makes the indexing by row below valid.
  if (screenRows.size() != kRows || attrRows.size() != kRows) {
    *error = "fixture needs 25 screen rows and 25 attribute rows";
    return {};
  }
  std::map<char, uint8_t> attrOf;
  std::istringstream lg(legend);
  for (std::string w; lg >> w;) {
    if (w.size() != 4 || w[1] != '=') { *error = "bad legend entry " + w; return {}; }
    // The two digits after '=' are hexadecimal: "B=1F" gives attribute 0x1F to the letter 'B'.
    attrOf[w[0]] = static_cast<uint8_t>(std::stoi(w.substr(2), nullptr, 16));
  }
  Screen s(kRows, std::vector<plat::Cell>(kCols));
  for (int r = 0; r < kRows; ++r) {
    const std::vector<char32_t> glyphs = DecodeUtf8(screenRows[r]);
    // The screen row is measured in decoded glyphs, since line-drawing characters take several
    // bytes each; the attribute row is plain letters and is measured in bytes.
    if (glyphs.size() != kCols || attrRows[r].size() != kCols) {
      *error = "row " + std::to_string(r + 1) + " is not 80 cells wide";
      return {};
    }
    for (int c = 0; c < kCols; ++c) {
      const char l = attrRows[r][c];
      // A lower-case letter stands for the same attribute as its capital, with byte 0 in the cell:
      // 'c' looks up 'C' and the blank in the screen block is not used as the character.
      const bool nul = l >= 'a' && l <= 'z';
      const char upper = nul ? static_cast<char>(l - 'a' + 'A') : l;
      if (!attrOf.count(upper)) { *error = std::string("letter not in legend: ") + l; return {}; }
      auto g = GlyphBytes().find(glyphs[c]);
      if (g == GlyphBytes().end()) { *error = "glyph outside code page 437"; return {}; }
      s[r][c].attr = attrOf[upper];
      s[r][c].ch = nul ? 0 : g->second;
    }
  }
  return s;
}

// The number selects the dialog, the fixture file and the test name. The name goes only into the
// title line, which Parse skips as a comment.
struct Case {
  int number;
  const char* name;
};

// There are no entries for 40 and 42, the two numbers for which the dialog table holds no
// definition.
const Case kCases[] = {
    {0, "Mailbox screen"}, {1, "Login"}, {2, "Select Names to Logout"}, {3, "Open Mailbox"},
    {4, "Create Message form"}, {5, "Handling"}, {6, "View Message form"},
    {7, "Create recipient list"}, {8, "Edit Address Book"}, {9, "Edit Mailing List"},
    {10, "Set Mail Alert"}, {11, "Add Users to Mailing List"}, {12, "Search Mail"},
    {13, "Reply form"}, {14, "Forward form"}, {15, "Insert File"}, {16, "Save Message"},
    {17, "Build Attachment List"}, {18, "Extract Attachments"}, {19, "Extract one attachment"},
    {20, "Extract multiple"}, {21, "Public Lists"}, {22, "Print Names Lists"},
    {23, "Incoming Mail"}, {24, "Set Colors"}, {25, "Set Login/Password"},
    {26, "Set Mailbox path"}, {27, "Set Printer Port"}, {28, "Address Books"},
    {29, "Mailing List File"}, {30, "New Messages"}, {31, "About box"}, {32, "Message sent"},
    {33, "Choose From"}, {34, "Delivery Status"}, {35, "Change Password"},
    {36, "Encryption Password"}, {37, "File Already Exists"}, {38, "Print"},
    {39, "ON-LINE HELP"}, {41, "Attachment Type"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << "dialog " << c.number; }

class TableGolden : public ::testing::TestWithParam<Case> {
 protected:
  // Builds the engine's state anew for each dialog: the registry is emptied before the controls
  // register, and the definitions are installed before the test sets its handler and runs the
  // dialog.
  void SetUp() override {
    plat::SetConsole(&console_);
    ASSERT_EQ(MemInit(256 * 1024), 0);
    ScrResetColours();
    CtlRegistryReset();
    ASSERT_EQ(ControlsRegister(), 0);
    DialogTableInstall();
    DlgSetCurrent(-1);
    gSnapped = false;
  }
  void TearDown() override {
    CtlTypesReset();
    CtlRegistryReset();
    MemDone();
    // The engine must let go of the console before console_ is destroyed along with the fixture.
    plat::SetConsole(nullptr);
  }
  plat::MemoryConsole console_;
};

// Pads the number to two digits, so dialog 7 is read from dialog_07.txt.
std::string FixturePath(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/dialog_%02d.txt", number);
  return std::string(ORVEL_GOLDEN_DIR) + name;
}

TEST_P(TableGolden, ScreenMatchesFixture) {
  const Case& c = GetParam();
  DlgSetHandler(c.number, SnapshotAndEnd);
  EXPECT_EQ(DlgRun(c.number), 0);
  // Stops here if no snapshot was taken, since the code below would otherwise compare the cells of
  // an earlier dialog.
  ASSERT_TRUE(gSnapped) << "the handler never saw EvInit";

  const std::string title = "Dialog " + std::to_string(c.number) + " (" + c.name + ")";
  const std::string actual = Render(gSnapshot, title);
  const std::string path = FixturePath(c.number);
  // In regeneration mode the fixture is overwritten and the test is marked skipped, so such a run
  // does not pass for a comparison.
  if (std::getenv("ORVEL_REGEN_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "no fixture " << path;
  std::stringstream buf;
  buf << file.rdbuf();
  std::string error;
  const Screen expected = Parse(buf.str(), &error);
  // Parse returns an empty screen on error, so the indexing below depends on this check.
  ASSERT_TRUE(error.empty()) << path << ": " << error;

  int differences = 0;
  std::ostringstream report;
  for (int r = 0; r < kRows; ++r)
    for (int col = 0; col < kCols; ++col) {
      const plat::Cell& e = expected[r][col];
      const plat::Cell& a = gSnapshot[r][col];
      if (e == a) continue;
      // The count goes on over the whole screen, but only the first 12 differences are listed, to
      // keep the message readable.
      if (++differences <= 12) {
        char line[96];
        std::snprintf(line, sizeof line,
                      "  column %d row %d: want %02X/%02X, got %02X/%02X\n", col + 1, r + 1,
                      e.ch, e.attr, a.ch, a.attr);
        report << line;
      }
    }
  EXPECT_EQ(differences, 0) << "cells differing from " << path << " (char/attr):\n"
                            << report.str() << "drawn:\n" << actual;
}

// Tests are named by number because GoogleTest accepts only letters, digits and underscores in a
// parameter name, and the dialog names contain blanks.
INSTANTIATE_TEST_SUITE_P(AllDialogs, TableGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Dialog" + std::to_string(info.param.number);
                         });

// The fixture format itself: rendering and parsing give back every cell,
// byte 0 and the low glyphs included.
TEST(TableGoldenFormat, RoundTripsEveryByteAndAttribute) {
  Screen s(kRows, std::vector<plat::Cell>(kCols));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      // The 2,000 cells run through the 256 bytes more than seven times, and the attribute changes
      // after each run. Cell 256 holds byte 0 with 0x18, and the last run has 7 * 0x11 + 0x07 =
      // 0x7E, so eight attributes are used.
      const int i = r * kCols + c;
      s[r][c].ch = static_cast<uint8_t>(i % 256);
      s[r][c].attr = static_cast<uint8_t>((i / 256) * 0x11 + 0x07);
    }
  std::string error;
  const Screen back = Parse(Render(s, "format check"), &error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_EQ(back, s);
}

TEST(TableGoldenFormat, RejectsAShortRow) {
  Screen s(kRows, std::vector<plat::Cell>(kCols));
  std::string text = Render(s, "short");
  // The '|' quoted in the header is followed by a quote mark and not by a newline, so the first
  // match is in the screen block.
  text.erase(text.find("|\n"), 1);  // the first screen row loses its end marker
  std::string error;
  EXPECT_TRUE(Parse(text, &error).empty());
  EXPECT_FALSE(error.empty());
}

// Installing puts each definition and its palette kind into the engine's
// table and leaves handlers and the empty entries alone.
int16_t SomeHandler(UiEvent*) { return 0; }

TEST(TableInstall, FillsTheEngineTable) {
  for (int n = 0; n < kDialogCount; ++n) {
    // Wipes definitions, palette kinds and handlers first, so that what is found below was put
    // there by DialogTableInstall.
    DlgInstall(n, nullptr, kPalettePopup);
    DlgSetHandler(n, nullptr);
  }
  // One handler is set before installing, to show that installing keeps it.
  DlgSetHandler(kDlgHandling, SomeHandler);
  DialogTableInstall();
  const int kForms[] = {4, 6, 13, 14};
  for (int n = 0; n < kDialogCount; ++n) {
    SCOPED_TRACE("dialog " + std::to_string(n));
    const DialogEntry* e = DlgEntry(n);
    ASSERT_NE(e, nullptr);
    if (n == 40 || n == 42) {
      EXPECT_EQ(e->def, nullptr);
      continue;
    }
    EXPECT_EQ(e->def, DialogTableDef(n));
    uint8_t kind = kPalettePopup;
    if (n == 0) kind = kPaletteMain;
    for (int f : kForms)
      if (f == n) kind = kPaletteForm;
    EXPECT_EQ(e->paletteKind, kind);
    EXPECT_EQ(e->handler, n == kDlgHandling ? &SomeHandler : nullptr);
  }
  // The engine's table outlives the test, so the handler is taken out again.
  DlgSetHandler(kDlgHandling, nullptr);
}

}  // namespace
