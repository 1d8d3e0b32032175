// Walks every dialog definition against an expectation typed by hand from
// the layout document, and checks the rules the engine relies on: items
// inside their window, hot letters that reach a control, accelerators that
// press a button of their own dialog.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/table/table.h"

namespace {

// One row of expectations for a dialog. The numbers are compared field by field, while the strings
// are compared with text that the tests build from the definition, so a failure shows both
// sequences in full.
struct Expected {
  int number;
  // Screen cells, counted from 1, with right and bottom included.
  int left, top, right, bottom;
  int kind;        // 0 main, 1 pop-up, 2 form
  int firstFocus;
  int flags;
  int count;
  // One letter per item in definition order: l list, e editor, f field,
  // c check box, o option, h help viewer, b button, x output, t label,
  // n line, a accelerator, m menu bar.
  const char* types;
  const char* ids;     // ids of every item that is not a plain label/line or accelerator
  const char* keys;    // accelerators: key>button
  const char* params;  // parameter words of lists, editors, fields, options, outputs
  int menuBar;         // 0: none
};

// clang-format off
const Expected kExpected[] = {
  {0, 1,2,80,24, 0, 7, 0x06, 5, "l" "t" "ba" "m", "7 8 1", "Esc>8", "7=6", 1},
  {1, 22,8,59,14, 1, 9, 0, 9, "ft" "ft" "ba" "ba" "m", "9 10 12 11 2", "F10>12 Esc>11",
   "9=2 10=3", 2},
  {2, 23,6,53,16, 1, 13, 0, 8, "t" "lt" "ba" "ba" "m", "13 14 15 2", "F10>14 Esc>15", "13=3", 2},
  {3, 23,6,55,17, 1, 16, 0, 8, "t" "lt" "ba" "ba" "m", "16 17 18 2", "F10>17 Esc>18", "16=1", 2},
  {4, 1,2,80,24, 2, 19, 0x0E, 18, "ft" "ft" "ft" "ft" "ft" "ft" "n" "et" "ba" "m",
   "19 20 21 22 23 24 26 25 27 3", "Esc>27", "19=0 20=2 21=0 22=0 23=0 24=2 25=0", 3},
  {5, 35,13,73,23, 1, 28, 0, 22, "t" "ct" "ct" "ct" "ct" "ct" "ot" "ot" "ot" "ba" "ba" "m",
   "28 29 30 31 32 33 34 35 37 36 4", "F10>37 Esc>36", "33=0x101 34=0x1 35=0x1", 4},
  {6, 1,2,80,24, 2, 38, 0x0E, 4, "e" "ba" "m", "38 39 5", "Esc>39", "38=1", 5},
  {7, 14,5,70,23, 1, 40, 0, 16, "x" "ft" "lt" "lt" "ba" "ba" "ba" "ba" "m",
   "47 41 40 42 43 44 46 45 4", "ShiftIns>43 ShiftDel>44 F10>46 Esc>45",
   "47=2 41=0 40=3 42=3", 4},
  {8, 26,2,60,23, 1, 48, 0, 17, "t" "ft" "ft" "lt" "ba" "ba" "b" "ba" "ba" "m",
   "48 49 50 51 52 53 54 55 2", "ShiftIns>51 ShiftDel>52 Esc>54 F10>55", "48=2 49=0 50=3", 2},
  {9, 25,2,59,23, 1, 56, 0, 15, "t" "ft" "lt" "ba" "ba" "b" "ba" "ba" "m",
   "56 57 58 59 60 61 62 2", "ShiftIns>58 ShiftDel>59 Esc>61 F10>62", "56=2 57=3", 2},
  {10, 26,8,52,18, 1, 63, 0, 16, "t" "ot" "ot" "ot" "ot" "ct" "ba" "ba" "m",
   "63 64 65 66 67 68 69 2", "F10>68 Esc>69", "63=5 64=5 65=5 66=5", 2},
  {11, 13,2,69,23, 1, 71, 0, 20, "t" "ft" "ft" "ft" "lt" "lt" "ba" "ba" "ba" "ba" "m",
   "70 71 72 73 74 75 76 77 78 2", "ShiftIns>75 ShiftDel>76 Esc>77 F10>78",
   "70=2 71=2 72=0 73=3 74=3", 2},
  {12, 10,6,71,18, 1, 79, 0, 34,
   "t" "ft" "ft" "ft" "ft" "ct" "ct" "ct" "ct" "ct" "ct" "ct" "ct" "ct" "ba" "ba" "ba" "m",
   "79 80 81 82 83 86 88 84 89 91 85 87 90 92 93 94 2", "ShiftDel>92 F10>93 Esc>94",
   "79=2 80=2 81=2 82=2", 2},
  {13, 1,2,80,24, 2, 19, 0x06, 21, "et" "n" "ft" "ft" "ft" "ft" "ft" "ft" "n" "et" "ba" "m",
   "95 19 20 21 22 23 24 25 105 3", "Esc>105", "95=1 19=0 20=2 21=0 22=0 23=0 24=2 25=0", 3},
  {14, 1,2,80,24, 2, 19, 0x0E, 18, "ft" "ft" "ft" "ft" "ft" "ft" "n" "et" "ba" "m",
   "19 20 21 22 23 24 26 25 27 3", "Esc>27", "19=0 20=2 21=0 22=0 23=0 24=6 25=0", 3},
  {15, 46,6,77,23, 1, 106, 0, 12, "t" "ft" "t" "x" "lt" "ba" "ba" "m",
   "106 107 108 109 110 4", "F10>109 Esc>110", "106=2 107=0 108=3", 4},
  {16, 36,5,71,22, 1, 111, 0, 15, "t" "ft" "t" "x" "lt" "ctt" "ba" "ba" "m",
   "111 112 113 114 115 116 4", "F10>115 Esc>116", "111=2 112=0 113=3", 4},
  {17, 9,2,67,21, 1, 117, 0, 22, "t" "ft" "t" "x" "t" "x" "lt" "lt" "ba" "ba" "ba" "ba" "ba" "m",
   "117 118 119 120 121 122 123 124 125 254 4",
   "ShiftIns>122 ShiftDel>123 F10>124 Esc>125 ShiftF1>254",
   "117=2 118=0 119=0 120=3 121=2", 4},
  {18, 21,6,54,20, 1, 128, 0, 12, "t" "ft" "t" "x" "lt" "ba" "ba" "m",
   "126 127 128 129 130 2", "F10>129 Esc>130", "126=2 127=0 128=2", 2},
  {19, 21,4,54,22, 1, 132, 0, 12, "x" "ft" "t" "x" "lt" "ba" "ba" "m",
   "131 132 133 134 135 136 2", "F10>135 Esc>136", "131=2 132=2 133=0 134=1", 2},
  {20, 21,4,54,22, 1, 137, 0, 12, "t" "ft" "t" "x" "lt" "ba" "ba" "m",
   "137 138 139 140 141 2", "F10>140 Esc>141", "137=2 138=0 139=1", 2},
  {21, 17,5,64,20, 1, 142, 0, 12, "t" "ct" "lt" "lt" "ba" "ba" "m",
   "142 143 144 145 146 2", "F10>145 Esc>146", "143=0 144=0", 2},
  {22, 25,8,59,18, 1, 147, 0, 16, "t" "ct" "ct" "ct" "ct" "ct" "ba" "ba" "m",
   "147 148 149 150 151 153 152 2", "Esc>153 F10>152", "", 2},
  {23, 18,9,63,17, 1, 157, 0x08, 12, "t" "xt" "xt" "xt" "ba" "ba" "m",
   "154 155 156 158 157 2", "F10>158 Esc>157", "154=0 155=0 156=0", 2},
  {24, 27,9,51,17, 1, 159, 0x0C, 12, "t" "ot" "ot" "ot" "ba" "ba" "m",
   "159 160 161 162 163 2", "F10>162 Esc>163", "159=0x102 160=0x2 161=0x2", 2},
  {25, 40,6,75,17, 1, 164, 0, 16, "t" "ft" "ft" "ct" "ct" "ct" "ba" "ba" "m",
   "164 165 166 167 168 169 170 2", "F10>169 Esc>170", "164=2 165=3", 2},
  {26, 20,9,63,15, 1, 175, 0, 8, "t" "ft" "ba" "ba" "m", "175 176 177 2", "F10>176 Esc>177",
   "175=2", 2},
  {27, 27,8,52,18, 1, 178, 0, 16, "t" "ot" "ot" "ot" "ot" "ot" "ba" "ba" "m",
   "178 179 180 181 182 183 184 2", "F10>183 Esc>184",
   "178=0x103 179=0x3 180=0x3 181=0x3 182=0x3", 2},
  {28, 27,4,58,21, 1, 185, 0, 12, "t" "ft" "t" "x" "lt" "ba" "ba" "m",
   "185 186 187 188 189 2", "F10>188 Esc>189", "185=2 186=0 187=3", 2},
  {29, 37,4,68,21, 1, 190, 0, 12, "t" "ft" "t" "x" "lt" "ba" "ba" "m",
   "190 191 192 193 194 2", "F10>193 Esc>194", "190=2 191=0 192=3", 2},
  {30, 20,10,60,16, 1, 196, 0, 6, "t" "x" "baa" "m", "195 196 2", "F10>196 Esc>196", "195=0", 2},
  {31, 18,5,62,17, 1, 199, 0, 13, "t" "t" "x" "t" "x" "t" "x" "t" "x" "baa" "m",
   "197 198 234 256 199 2", "F10>199 Esc>199", "197=0 198=0 234=0 256=0", 2},
  {32, 18,8,62,13, 1, 201, 0, 6, "t" "ba" "ba" "m", "200 201 202 4", "F10>201 Esc>202", "", 4},
  {33, 20,5,46,16, 1, 203, 0, 8, "t" "lt" "ba" "ba" "m", "203 204 205 4", "F10>204 Esc>205",
   "203=1", 4},
  {34, 14,6,66,17, 1, 206, 0, 8, "t" "l" "ba" "b" "ba" "m", "206 207 208 209 4",
   "F10>207 Esc>209", "206=0", 4},
  {35, 3,7,33,14, 1, 171, 0, 10, "t" "ft" "ft" "ba" "ba" "m", "171 172 173 174 2",
   "F10>173 Esc>174", "171=3 172=3", 2},
  {36, 24,8,55,14, 1, 210, 0, 8, "t" "ft" "ba" "ba" "m", "210 211 212 4", "F10>211 Esc>212",
   "210=3", 4},
  {37, 8,8,34,15, 1, 214, 0, 10, "t" "ot" "ot" "ba" "ba" "m", "214 213 215 216 2",
   "F10>215 Esc>216", "214=0x104 213=0x4", 2},
  {38, 22,11,58,17, 1, 217, 0, 8, "t" "ft" "ba" "ba" "m", "217 218 219 2", "F10>218 Esc>219",
   "217=0", 2},
  {39, 2,1,55,19, 1, 220, 0, 11, "t" "h" "ba" "t" "t" "t" "ba" "ba",
   "220 222 225 221", "F1>222 F10>225 Esc>221", "220=0", 0},
  {41, 26,5,54,17, 1, 234, 0, 7, "t" "l" "ba" "ba" "m", "234 235 236 4", "F10>235 Esc>236",
   "234=1", 4},
};
// clang-format on

const std::map<std::string, int> kKeyNames = {
    {"Esc", 27},        {"F1", 2107},        {"F10", 2116},
    {"ShiftF1", 2363},  {"ShiftIns", 2386},  {"ShiftDel", 2387},
};

// Maps a control type to its letter in the expectations by using the type number as an index: 1
// gives 'l', 7 gives 'b', 12 gives 'm'. The string must follow the numbering of the control types.
// Larger numbers give '?', which no expectation contains.
char TypeLetter(uint8_t type) {
  static const char kLetters[] = "?lefcohbxtnam";
  return type <= 12 ? kLetters[type] : '?';
}

// Splits at white space. An empty string gives no words, which is how a dialog without parameter
// words is written.
std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The label as it takes up cells, without the '&' marks: "F10-&Login" is 10 bytes but 9 cells
// wide.
std::string VisibleText(const char* label) {
  std::string out;
  for (const char* p = label; *p; ++p)
    if (*p != '&') out += *p;
  return out;
}

// The letter after "&", upper-cased, or 0.
char HotLetter(const char* label) {
  // A null label, a label without '&' and one that ends in '&' all give 0, so callers can pass the
  // label field of an item unchecked.
  if (!label) return 0;
  const char* amp = std::strchr(label, '&');
  if (!amp || !amp[1]) return 0;
  // The cast matters because toupper is undefined for negative values, and label bytes above 0x7F
  // may be negative as plain char.
  return static_cast<char>(std::toupper(static_cast<unsigned char>(amp[1])));
}

// Returns the first control with the id, or null. Accelerators are passed over because their id
// field holds a key code, which can equal a control's id: in dialog 4 the Esc accelerator has id
// 27 and so has the button it presses.
const DialogItem* FindId(const DialogDef& def, uint16_t id) {
  for (int i = 0; i < def.count; ++i) {
    const DialogItem& it = def.items[i];
    if (it.type != kCtlAccelerator && it.id == id) return &it;
  }
  return nullptr;
}

// Relies on the list box, editor, field, check box, option and help viewer having consecutive type
// numbers. Buttons are outside the range, so a test that accepts them as well must say so.
bool IsFocusable(uint8_t type) { return type >= kCtlListBox && type <= kCtlHelpViewer; }

// Four zeros mark an item that has no place in the window; cells count from 1, so no visible item
// has them.
bool IsZeroRect(const DialogItem& it) {
  return it.left == 0 && it.top == 0 && it.right == 0 && it.bottom == 0;
}

// Keeps test names and failure messages short.
void PrintTo(const Expected& e, std::ostream* os) { *os << "dialog " << e.number; }

// Holds no state of its own. Each TEST_P below runs once for each row of kExpected and looks the
// definition up by the row's number.
class TableWalk : public ::testing::TestWithParam<Expected> {};

// Numbers 0 to 42 make 43 entries, and without 40 and 42 there are 41 definitions. The numbers
// just outside the range must give null. The last check makes sure that kExpected has as many rows
// as there are definitions.
TEST(DialogTable, NumbersZeroToFortyTwoWithFortyAndFortyTwoEmpty) {
  EXPECT_EQ(kDialogCount, 43);
  int present = 0;
  for (int n = 0; n < 43; ++n) {
    if (n == 40 || n == 42) {
      EXPECT_EQ(DialogTableDef(n), nullptr) << n;
    } else {
      EXPECT_NE(DialogTableDef(n), nullptr) << n;
      ++present;
    }
  }
  EXPECT_EQ(present, 41);
  EXPECT_EQ(DialogTableDef(-1), nullptr);
  EXPECT_EQ(DialogTableDef(43), nullptr);
  EXPECT_EQ(std::size(kExpected), 41u);
}

// A set keeps one copy of equal pointers, so two numbers that share a definition, or two
// definitions that share an item array, bring the size below 41.
TEST(DialogTable, EveryDefinitionIsItsOwn) {
  std::set<const DialogDef*> defs;
  std::set<const DialogItem*> items;
  for (const Expected& e : kExpected) {
    defs.insert(DialogTableDef(e.number));
    items.insert(DialogTableDef(e.number)->items);
  }
  EXPECT_EQ(defs.size(), 41u);
  EXPECT_EQ(items.size(), 41u);
}

// Checks the fields of the definition itself. The palette kind is not one of them and comes from
// its own lookup by number.
TEST_P(TableWalk, HeaderMatches) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->count, e.count);
  EXPECT_EQ(def->flags, e.flags);
  EXPECT_EQ(def->spare, 0);
  EXPECT_EQ(def->firstFocus, e.firstFocus);
  EXPECT_EQ(def->left, e.left);
  EXPECT_EQ(def->top, e.top);
  EXPECT_EQ(def->right, e.right);
  EXPECT_EQ(def->bottom, e.bottom);
  EXPECT_EQ(def->reserved, 0x0000FFFFu);
  EXPECT_EQ(DialogTablePaletteKind(e.number), e.kind);
}

TEST_P(TableWalk, ItemTypesInDefinitionOrder) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  // The two hand-typed fields are checked against each other first, so a slip in the expectation
  // is not mistaken for a fault in the table. For dialog 1 the pieces "ft" "ft" "ba" "ba" "m" join
  // to 9 letters, matching its count of 9.
  ASSERT_EQ(std::strlen(e.types), static_cast<size_t>(e.count)) << "expectation typo";
  std::string types;
  for (int i = 0; i < def->count; ++i) types += TypeLetter(def->items[i].type);
  EXPECT_EQ(types, e.types);
}

// Joins the ids in definition order and compares them as text, so a swapped pair fails as well as
// a wrong id. The menu bar counts as addressed: the 2 that ends the list of dialog 1 is its id.
TEST_P(TableWalk, AddressedIdsInOrder) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  std::string ids;
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    // An accelerator's id is a key code, and kIdNone marks items that are not addressed by id,
    // such as plain labels.
    if (it.type == kCtlAccelerator || it.id == kIdNone) continue;
    if (!ids.empty()) ids += ' ';
    ids += std::to_string(it.id);
  }
  EXPECT_EQ(ids, e.ids);
  // No id appears twice, so every operation by id finds one control.
  std::vector<std::string> words = Words(ids.c_str());
  // The set drops repeats, so the two sizes are equal only if the ids are all different.
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
}

// Rebuilds text such as "F10>12 Esc>11" from the accelerators: the id is the key code and the
// parameter is the id of the button it presses. The rules that hold for all accelerators are
// checked on the way.
TEST_P(TableWalk, AcceleratorsPressButtonsOfTheirOwnDialog) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  std::string keys;
  std::set<uint16_t> seen;
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    if (it.type != kCtlAccelerator) continue;
    // A key code missing from kKeyNames stays "?" and fails the comparison with the expected text.
    std::string name = "?";
    for (const auto& [n, code] : kKeyNames)
      if (code == it.id) name = n;
    if (!keys.empty()) keys += ' ';
    keys += name + ">" + std::to_string(it.param);
    // The second part of insert's result is false if the code was already in the set, that is, if
    // one key has two accelerators in this dialog.
    EXPECT_TRUE(seen.insert(it.id).second) << "key " << it.id << " twice";
    EXPECT_TRUE(IsZeroRect(it)) << "accelerator " << it.id << " has a rectangle";
    EXPECT_EQ(it.label, nullptr);
    const DialogItem* target = FindId(*def, it.param);
    // ASSERT and not EXPECT, because the next line reads through the pointer.
    ASSERT_NE(target, nullptr) << "accelerator " << it.id << " names no item";
    EXPECT_EQ(target->type, kCtlButton) << "accelerator " << it.id;
  }
  EXPECT_EQ(keys, e.keys);
}

// Compares the parameter words as two maps from id to value, so a missing item, an extra one and a
// different value all fail. Types with a fixed rule for the parameter are checked in the switch
// and do not enter the map.
TEST_P(TableWalk, ParameterWords) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  std::map<uint16_t, long> want;
  for (const std::string& w : Words(e.params)) {
    size_t eq = w.find('=');
    ASSERT_NE(eq, std::string::npos) << w;
    // Base 0 lets the expectations mix notations: "9=2" is read as decimal and "33=0x101" as
    // hexadecimal.
    want[std::stoi(w.substr(0, eq))] = std::strtol(w.c_str() + eq + 1, nullptr, 0);
  }
  std::map<uint16_t, long> got;
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    switch (it.type) {
      case kCtlListBox: case kCtlEditor: case kCtlTextField: case kCtlOption:
      case kCtlHelpViewer: case kCtlOutput:
        got[it.id] = it.param;
        break;
      case kCtlCheckBox: case kCtlLine: case kCtlMenuBar:
        EXPECT_EQ(it.param, 0) << "item " << it.id;
        break;
      case kCtlButton:
        EXPECT_EQ(it.param, it.id) << "a button's parameter is its own id";
        break;
      // Labels and accelerators end up here, as their parameter is the id of another item and has
      // tests of its own.
      default:
        break;
    }
  }
  EXPECT_EQ(got, want);
}

// Item rectangles count from 1 inside the window while the window counts in screen cells, so the
// two are checked against different limits.
TEST_P(TableWalk, RectanglesInsideTheWindow) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  // Both edges belong to the window: columns 22 to 59 of dialog 1 are 38 cells and rows 8 to 14
  // are 7.
  const int width = def->right - def->left + 1;
  const int height = def->bottom - def->top + 1;
  // The window and its lower-left shadow stay on the 80x25 screen.
  const int shadow = (def->flags & kDlgNoShadow) ? 0 : 1;
  // A window at column 1, such as dialog 0, passes only if it has the no-shadow flag, since its
  // shadow would fall into column 0.
  EXPECT_GE(def->left - shadow, 1);
  EXPECT_LE(def->right, 80);
  EXPECT_GE(def->top, 1);
  EXPECT_LE(def->bottom + shadow, 25);
  EXPECT_LT(def->left, def->right);
  EXPECT_LT(def->top, def->bottom);
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    SCOPED_TRACE("item " + std::to_string(i) + " id " + std::to_string(it.id));
    if (it.type == kCtlMenuBar) {
      // The menu bar draws on screen row 1 whatever the window.
      EXPECT_EQ(it.left, 1);
      EXPECT_EQ(it.top, 1);
      EXPECT_EQ(it.right, 80);
      EXPECT_EQ(it.bottom, 1);
      continue;
    }
    // An item without a rectangle skips the limits below, which start at 1 and would reject its
    // zeros.
    if (IsZeroRect(it)) {
      EXPECT_TRUE(it.type == kCtlButton || it.type == kCtlAccelerator)
          << "only buttons and accelerators may be invisible";
      continue;
    }
    EXPECT_NE(it.type, kCtlAccelerator);
    EXPECT_GE(it.left, 1);
    EXPECT_GE(it.top, 1);
    EXPECT_LE(it.left, it.right);
    EXPECT_LE(it.top, it.bottom);
    // An item may reach the last column: the editor of dialog 4 ends at 80 in a window 80 wide.
    // Labels have the tighter limits further down.
    EXPECT_LE(it.right, width);
    EXPECT_LE(it.bottom, height);
    if (it.label) {
      // Labels are written from the top-left cell and must end before the
      // right frame.
      const int end = it.left + static_cast<int>(VisibleText(it.label).size()) - 1;
      EXPECT_LE(end, width - 1) << VisibleText(it.label);
      EXPECT_GE(it.left, 2) << VisibleText(it.label);
    }
  }
}

// Compares each pair once by starting the inner loop after the outer item, so an item is not
// compared with itself.
TEST_P(TableWalk, ControlsDoNotOverlap) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& a = def->items[i];
    // Labels, lines, accelerators and menu bars have type numbers above kCtlOutput and are left
    // out, as are items without a rectangle.
    if (a.type > kCtlOutput || IsZeroRect(a)) continue;
    for (int j = i + 1; j < def->count; ++j) {
      const DialogItem& b = def->items[j];
      if (b.type > kCtlOutput || IsZeroRect(b)) continue;
      // Two rectangles are apart if one ends before the other begins, in columns or in rows. Edges
      // are inclusive: one ending at column 15 and one starting at 16 are apart, but sharing
      // column 15 on a common row is an overlap.
      const bool apart = a.right < b.left || b.right < a.left || a.bottom < b.top ||
                         b.bottom < a.top;
      EXPECT_TRUE(apart) << "items " << a.id << " and " << b.id << " overlap";
    }
  }
}

// Follows each hot letter to the item named by the parameter. A label's letter must lead to a
// control that takes the focus, and a button's letter must lead to the button itself.
TEST_P(TableWalk, HotLettersReachAControl) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  std::map<char, uint16_t> letters;
  bool sharedL = false;
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    const char hot = HotLetter(it.label);
    if (!hot) continue;
    SCOPED_TRACE(VisibleText(it.label));
    // isalnum has the same limit as toupper, hence the cast to unsigned char.
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(hot)));
    // The engine takes the first item with the letter; a second one is
    // unreachable.  Edit Mailing List's layout gives both "&List:" and
    // "Mailing &Lists:" the L: Alt-L reaches the list name field, the list
    // box only by Tab or mouse.
    const bool inserted = letters.emplace(hot, it.param).second;
    if (e.number == 9 && hot == 'L') {
      // emplace leaves an existing entry alone, so this holds at both places with an L only if the
      // label for field 56 comes first in the definition.
      EXPECT_EQ(letters.at('L'), 56);
      if (!inserted) sharedL = true;
    } else {
      EXPECT_TRUE(inserted) << "hot letter " << hot << " twice";
    }
    const DialogItem* target = FindId(*def, it.param);
    ASSERT_NE(target, nullptr) << "hot letter " << hot << " names no item";
    if (it.type == kCtlButton) {
      // Compares addresses: the lookup by parameter must come back to this very item.
      EXPECT_EQ(target, &it);
    } else {
      EXPECT_EQ(it.type, kCtlLabel);
      EXPECT_TRUE(IsFocusable(target->type)) << "hot letter " << hot << " -> " << it.param;
    }
  }
  // The exception has to occur in dialog 9 and nowhere else, so once the layout no longer has two
  // L labels this line fails and the special case can go.
  EXPECT_EQ(sharedL, e.number == 9);
}

TEST_P(TableWalk, LabelTargetsExist) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    if (it.type != kCtlLabel) continue;
    EXPECT_NE(it.label, nullptr);
    // Parameter 0 marks a label that gives the focus to nothing, such as a heading.
    if (it.param == 0) continue;
    // Extract multiple's title names id 1, which no item has: the engine
    // then leaves the focus where it is.
    if (e.number == 20 && it.param == 1) continue;
    EXPECT_NE(FindId(*def, it.param), nullptr) << VisibleText(it.label) << " -> " << it.param;
  }
}

// The first focus must name an existing item that takes the focus or is a button. The menu bar,
// where there is one, must be single and the last item.
TEST_P(TableWalk, FirstFocusAndMenuBar) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  const DialogItem* first = FindId(*def, def->firstFocus);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsFocusable(first->type) || first->type == kCtlButton);
  int menus = 0;
  // The comparison counts as 1 or 0, so the sum is the number of menu bars.
  for (int i = 0; i < def->count; ++i) menus += def->items[i].type == kCtlMenuBar;
  // Dialog 39 is the one row with 0 here; its items end with accelerators.
  if (e.menuBar == 0) {
    EXPECT_EQ(menus, 0);
  } else {
    EXPECT_EQ(menus, 1);
    const DialogItem& last = def->items[def->count - 1];
    EXPECT_EQ(last.type, kCtlMenuBar);
    EXPECT_EQ(last.id, e.menuBar);
  }
}

// The low byte of an option's parameter is its group and bit 0x100 marks it as selected. In dialog
// 5 the words 0x101, 0x1 and 0x1 put three options into group 1 with one selected. No selection is
// allowed too, as in dialog 10, where the four options have the word 5.
TEST_P(TableWalk, OptionGroupsHoldAtMostOneSelection) {
  const Expected& e = GetParam();
  const DialogDef* def = DialogTableDef(e.number);
  ASSERT_NE(def, nullptr);
  std::map<int, int> selected;
  for (int i = 0; i < def->count; ++i) {
    const DialogItem& it = def->items[i];
    if (it.type != kCtlOption) continue;
    EXPECT_NE(it.param & 0xFF, 0) << "option " << it.id << " has no group";
    // Adds 0 as well, so a group without a selection still gets an entry in the map.
    selected[it.param & 0xFF] += (it.param & 0x100) ? 1 : 0;
  }
  for (const auto& [group, n] : selected) EXPECT_LE(n, 1) << "group " << group;
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, TableWalk, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                           return "Dialog" + std::to_string(info.param.number);
                         });

// Rectangles and label bytes of items whose look is easy to get wrong.
struct ItemSpot {
  int dialog;
  uint16_t id;     // for labels: the id of the control they focus (parameter)
  bool isLabel;
  // Cells inside the window, counted from 1, as in the definitions.
  int left, top, right, bottom;
  const char* label;  // exact bytes, or null for no label
};

// An id can appear twice, once for the control and once for the label that focuses it, like 25 in
// dialog 4; isLabel tells the two apart. Id 254 of dialog 17 is expected with four zeros and no
// label: a button that is not drawn but that ShiftF1 presses.
const ItemSpot kSpots[] = {
    {1, 12, false, 7, 6, 15, 6, "F10-&Login"},
    {1, 10, true, 4, 4, 12, 4, "&Password:"},
    {4, 25, false, 3, 9, 80, 22, nullptr},
    {4, 25, true, 3, 8, 10, 8, "&Message:"},
    {7, 42, true, 31, 6, 38, 6, "&To: List"},
    {8, 53, false, 4, 21, 15, 21, "\x11\xC4\xD9" "&Edit Name"},
    {9, 60, false, 4, 21, 16, 21, "\x11\xC4\xD9" "&Edit list"},
    {12, 91, true, 25, 10, 36, 10, "Dra&ft:"},
    {13, 95, true, 3, 1, 11, 1, "&Original:"},
    {16, 114, false, 30, 11, 32, 11, nullptr},
    {17, 123, false, 26, 18, 55, 18, "Shift-Del:&Delete File from list"},
    {17, 254, false, 0, 0, 0, 0, nullptr},
    {22, 147, false, 29, 4, 32, 4, nullptr},
    {22, 148, true, 5, 5, 28, 5, "Personal &Address Book:"},
    {32, 200, false, 11, 2, 35, 2, "Message sent successfully"},
    {34, 208, false, 17, 11, 25, 11, "&More Info"},
    {34, 209, false, 32, 11, 51, 11, "Esc-&Return to Create"},
    {39, 220, false, 3, 3, 52, 14, nullptr},
    {39, 225, false, 34, 17, 51, 17, "F10-&Previous Topic"},
};

TEST(DialogTable, SpotChecksOfRectanglesAndLabels) {
  for (const ItemSpot& s : kSpots) {
    SCOPED_TRACE("dialog " + std::to_string(s.dialog) + " id " + std::to_string(s.id));
    const DialogDef* def = DialogTableDef(s.dialog);
    ASSERT_NE(def, nullptr);
    const DialogItem* it = nullptr;
    // Takes the first match. A label is found by its parameter, the control it focuses, and other
    // items by their own id, with accelerators left out because their id is a key code.
    for (int i = 0; i < def->count && !it; ++i) {
      const DialogItem& c = def->items[i];
      if (s.isLabel ? (c.type == kCtlLabel && c.param == s.id)
                    : (c.type != kCtlAccelerator && c.id == s.id))
        it = &c;
    }
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->left, s.left);
    EXPECT_EQ(it->top, s.top);
    EXPECT_EQ(it->right, s.right);
    EXPECT_EQ(it->bottom, s.bottom);
    // A null in the table is an expectation too: the item must have no label at all, not an empty
    // one.
    if (s.label) {
      ASSERT_NE(it->label, nullptr);
      EXPECT_STREQ(it->label, s.label);
    } else {
      EXPECT_EQ(it->label, nullptr);
    }
  }
}

// Texts that focus nothing, found by their exact bytes.
TEST(DialogTable, PlainTextsByteForByte) {
  struct Plain {
    int dialog, left, top;
    const char* text;
  };
  // The column heading must stay first, because the width check after the loop reads kPlain[0].
  const Plain kPlain[] = {
      {0, 3, 2,
       " Status From              Subject                         Date     Time   "},
      {16, 24, 11, "Text:"},
      {20, 10, 2, "Extract multiple"},
      {31, 12, 2, "Malvorn Orvel for OS/2"},
      {31, 20, 8, "Used:    %"},
      {39, 4, 17, "\x18\x19-Scroll"},
      {39, 39, 16, "\x11\xC4\xD9View Topic"},
      {39, 4, 16, "Tab-Change Topic"},
  };
  for (const Plain& p : kPlain) {
    const DialogDef* def = DialogTableDef(p.dialog);
    ASSERT_NE(def, nullptr);
    // These labels focus nothing and cannot be looked up by a target, so the top-left cell
    // identifies them. The loop runs to the end, so the last label at that cell would be the one
    // compared.
    const DialogItem* found = nullptr;
    for (int i = 0; i < def->count; ++i) {
      const DialogItem& c = def->items[i];
      if (c.type == kCtlLabel && c.left == p.left && c.top == p.top) found = &c;
    }
    ASSERT_NE(found, nullptr) << p.text;
    EXPECT_STREQ(found->label, p.text);
  }
  // The column heading is 74 characters wide, starting with a blank.
  EXPECT_EQ(std::strlen(kPlain[0].text), 74u);
  // The About box's second line fits its 37 columns.
  EXPECT_LE(std::strlen(kAboutSecondLine), 37u);
  // The upper limit alone would also accept an empty text.
  EXPECT_GT(std::strlen(kAboutSecondLine), 0u);
}

}  // namespace
