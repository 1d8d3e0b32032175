// Terminal sequences through the decoder and KbdPoll to KeyCodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/term/console.h"
#include "ui/input/input.h"

namespace {

// Pushes raw terminal bytes into a plat::MemoryConsole and checks the KeyCode that KbdPoll makes
// of them. Each fixture installs its own console before a test and withdraws it afterwards, so
// bytes left by one test cannot reach the next. In the expected codes the high byte holds the
// modifiers, 0x01 Shift, 0x02 Ctrl and 0x04 Alt, and 0x08 marks a key that typed no character,
// such as F1 or Alt-X. KbdPoll answers 0 when no key waits, so a zero poll after the expected key
// shows that the sequence left nothing behind.
struct KeyCase {
  const char* name;
  std::string bytes;
  KeyCode expected;
  // Passed on to PushBytes, because the same bytes can mean different keys: ESC [23~ is 0x0885
  // when this is false and 0x093B when it is true.
  bool linux = false;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// KeyCase. Without it a failing parameter would be printed as raw object bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Makes a mismatch read like the table, 0x0C58 instead of 3160. Six characters and the terminator
// fit the eight bytes; snprintf would cut a longer value short rather than overrun.
std::string Hex(KeyCode c) {
  char b[8];
  std::snprintf(b, sizeof b, "0x%04X", c);
  return b;
}

class KeyTable : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override { plat::SetConsole(&con_); }
  // The installed pointer refers to a member of this fixture, so it is withdrawn before con_ is
  // destroyed.
  void TearDown() override { plat::SetConsole(nullptr); }
  plat::MemoryConsole con_;
};

TEST_P(KeyTable, SequenceGivesKeyCode) {
  const KeyCase& c = GetParam();
  con_.PushBytes(c.bytes, c.linux);
  EXPECT_EQ(Hex(KbdPoll()), Hex(c.expected)) << c.name;
  // A decoder that stopped early would return the unread tail as further keys, for example a '~'
  // after F5.
  EXPECT_EQ(KbdPoll(), 0) << c.name << ": one key only";
}

// Must stay ahead of kCases, whose initialisation uses it: within one source file such objects are
// initialised in order of definition. Joining it as a string also keeps the hex escape apart from
// the next letter, since in "\x1ba" the a would count as one more hex digit.
const std::string E = "\x1b";

// clang-format off
const KeyCase kCases[] = {
    // plain keys
    {"Enter", "\r", 0x000D}, {"Tab", "\t", 0x0009}, {"Esc", E, 0x001B},
    {"Backspace DEL", "\x7f", 0x0008}, {"Backspace BS", "\x08", 0x0008},
    {"a", "a", 0x0061}, {"Shift-A", "A", 0x0141}, {"space", " ", 0x0020},
    {"digit 7", "7", 0x0037}, {"star is shifted", "*", 0x012A},
    {"e acute in UTF-8", "\xc3\xa9", 0x0082},
    // Ctrl letters
    {"Ctrl-A", "\x01", 0x0201}, {"Ctrl-V", "\x16", 0x0216},
    {"Ctrl-S", "\x13", 0x0213}, {"Ctrl-C", "\x03", 0x0203},
    {"Ctrl-X", "\x18", 0x0218}, {"Ctrl-Z", "\x1a", 0x021A},
    {"Ctrl-J", "\n", 0x020A},
    // Alt letters, with and without Shift
    {"Alt-X", E + "x", 0x0C58}, {"Alt-Shift-X", E + "X", 0x0D58},
    {"Alt-S", E + "s", 0x0C53}, {"Alt-P", E + "p", 0x0C50},
    {"Alt-Q", E + "q", 0x0C51}, {"Alt-Z", E + "z", 0x0C5A},
    {"Alt-A", E + "a", 0x0C41}, {"Alt-M", E + "m", 0x0C4D},
    {"Alt-1", E + "1", 0x0C31}, {"Alt-9", E + "9", 0x0C39},
    {"Alt-0", E + "0", 0x0C30}, {"Alt-minus", E + "-", 0x0C2D},
    {"Alt-equals", E + "=", 0x0C3D}, {"Ctrl-Alt-X", E + "\x18", 0x0E58},
    // function keys, xterm forms
    {"F1", E + "OP", 0x083B}, {"F2", E + "OQ", 0x083C},
    {"F3", E + "OR", 0x083D}, {"F4", E + "OS", 0x083E},
    {"F5", E + "[15~", 0x083F}, {"F6", E + "[17~", 0x0840},
    {"F7", E + "[18~", 0x0841}, {"F8", E + "[19~", 0x0842},
    {"F9", E + "[20~", 0x0843}, {"F10", E + "[21~", 0x0844},
    {"Shift-F1", E + "[1;2P", 0x093B}, {"Shift-F4", E + "[1;2S", 0x093E},
    {"Shift-F10", E + "[21;2~", 0x0944}, {"Ctrl-F10", E + "[21;5~", 0x0A44},
    {"Alt-F10", E + "[21;3~", 0x0C44}, {"Ctrl-F1", E + "[1;5P", 0x0A3B},
    {"Alt-F1", E + "[1;3P", 0x0C3B}, {"Shift-F5", E + "[15;2~", 0x093F},
    {"old xterm Shift-F1", E + "O2P", 0x093B},
    {"rxvt F1", E + "[11~", 0x083B}, {"kitty F3", E + "[13~", 0x083D},
    // navigation, xterm and application cursor forms
    {"Up", E + "[A", 0x0848}, {"Down", E + "[B", 0x0850},
    {"Right", E + "[C", 0x084D}, {"Left", E + "[D", 0x084B},
    {"Up app", E + "OA", 0x0848}, {"Left app", E + "OD", 0x084B},
    {"Home", E + "[H", 0x0847}, {"End", E + "[F", 0x084F},
    {"Home app", E + "OH", 0x0847}, {"End app", E + "OF", 0x084F},
    {"Home tmux", E + "[1~", 0x0847}, {"End tmux", E + "[4~", 0x084F},
    {"Home rxvt", E + "[7~", 0x0847}, {"End rxvt", E + "[8~", 0x084F},
    {"Ins", E + "[2~", 0x0852}, {"Del", E + "[3~", 0x0853},
    {"PgUp", E + "[5~", 0x0849}, {"PgDn", E + "[6~", 0x0851},
    {"Shift-Ins", E + "[2;2~", 0x0952}, {"Shift-Del", E + "[3;2~", 0x0953},
    {"Shift-Up", E + "[1;2A", 0x0948}, {"Shift-Down", E + "[1;2B", 0x0950},
    {"Shift-Right", E + "[1;2C", 0x094D}, {"Shift-Home", E + "[1;2H", 0x0947},
    {"Ctrl-Left", E + "[1;5D", 0x0A4B}, {"Ctrl-Right", E + "[1;5C", 0x0A4D},
    {"Ctrl-Home", E + "[1;5H", 0x0A47}, {"Ctrl-End", E + "[1;5F", 0x0A4F},
    {"Ctrl-PgUp", E + "[5;5~", 0x0A49}, {"Ctrl-PgDn", E + "[6;5~", 0x0A51},
    {"Ctrl-Up keeps its own scan", E + "[1;5A", 0x0A8D},
    {"Ctrl-Del keeps its own scan", E + "[3;5~", 0x0A93},
    {"rxvt Shift-Up", E + "[a", 0x0948}, {"rxvt Ctrl-Left", E + "Od", 0x0A4B},
    {"rxvt Shift-Del", E + "[3$", 0x0953}, {"rxvt Ctrl-Home", E + "[7^", 0x0A47},
    {"Alt-Up, ESC prefix", E + E + "[A", 0x0C98},
    // Tab, Shift-Tab
    {"Shift-Tab", E + "[Z", 0x090F},
    // keypad in application mode
    {"keypad plus", E + "Ok", 0x084E}, {"keypad minus", E + "Om", 0x084A},
    {"keypad 7 with NumLock", E + "Ow", 0x0847},
    {"keypad 5 stays a digit", E + "Ou", 0x0035},
    {"keypad dot", E + "On", 0x0853}, {"keypad enter", E + "OM", 0x000D},
    {"keypad star", E + "Oj", 0x002A},
    // modifyOtherKeys and the kitty protocol
    {"Ctrl-I mok", E + "[27;5;105~", 0x0209}, {"Ctrl-M mok", E + "[27;5;109~", 0x020D},
    {"Ctrl-H mok", E + "[27;5;104~", 0x0208}, {"Shift-Tab mok", E + "[27;2;9~", 0x090F},
    {"Ctrl-I kitty", E + "[105;5u", 0x0209}, {"Ctrl-M kitty", E + "[109;5u", 0x020D},
    {"Ctrl-H kitty", E + "[104;5u", 0x0208}, {"Esc kitty", E + "[27u", 0x001B},
    {"Alt-X kitty", E + "[120;3u", 0x0C58}, {"Shift-Space kitty", E + "[32;2u", 0x0120},
    {"Shift-Backspace kitty", E + "[127;2u", 0x0108},
    {"kitty keypad minus", E + "[57412u", 0x084A}, {"kitty keypad plus", E + "[57413u", 0x084E},
    {"kitty keypad 7", E + "[57406u", 0x0847},
    {"kitty event type ignored", E + "[97;5:1u", 0x0201},
    // the Linux console
    {"linux F1", E + "[[A", 0x083B, true}, {"linux F5", E + "[[E", 0x083F, true},
    {"linux F10", E + "[21~", 0x0844, true},
    {"linux Shift-F1", E + "[23~", 0x093B, true}, {"linux Shift-F2", E + "[24~", 0x093C, true},
    {"linux Shift-F3", E + "[25~", 0x093D, true}, {"linux Shift-F5", E + "[28~", 0x093F, true},
    {"linux Shift-F10", E + "[34~", 0x0944, true},
    {"linux Home", E + "[1~", 0x0847, true}, {"linux End", E + "[4~", 0x084F, true},
    {"linux keypad plus", E + "Ol", 0x084E, true}, {"linux keypad minus", E + "OS", 0x084A, true},
    {"xterm F11 (same bytes as linux Shift-F1)", E + "[23~", 0x0885},
};
// clang-format on

class KeyFormsTable : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetConsole(&con_); }
  void TearDown() override { plat::SetConsole(nullptr); }
  // One console serves both settings, since the Linux flag goes with each PushBytes call and not
  // with the console.
  plat::MemoryConsole con_;
};

// Test names may hold only letters, digits and underscores and must not repeat, so the lambda
// replaces other characters and adds the row's index: Shift-A, the seventh row, becomes Shift_A_6.
INSTANTIATE_TEST_SUITE_P(AllKeys, KeyTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n;
                           for (char ch : std::string(info.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n + "_" + std::to_string(info.index);
                         });

// One table: every form of every key that no other key sends gives the
// same code on the Linux console and everywhere else.  Only the forms that
// mean another key there (keypad in application mode, Shift-F1/F2) differ.
TEST_F(KeyFormsTable, EveryTerminalsFormsAtOnce) {
  const struct {
    const char* form;
    std::string bytes;
    KeyCode expected;
  } forms[] = {
      {"F1 Linux", E + "[[A", 0x083B},   {"F1 rxvt", E + "[11~", 0x083B},  {"F1 xterm CSI", E + "[1;1P", 0x083B},
      {"F2 rxvt", E + "[12~", 0x083C},   {"F3 Linux", E + "[[C", 0x083D},  {"F3 rxvt", E + "[13~", 0x083D},
      {"F4 rxvt", E + "[14~", 0x083E},   {"F5 Linux", E + "[[E", 0x083F},  {"F5 xterm", E + "[15~", 0x083F},
      {"F6", E + "[17~", 0x0840},        {"F10", E + "[21~", 0x0844},
      {"Shift-F1 xterm", E + "[1;2P", 0x093B}, {"Shift-F3 rxvt/Linux", E + "[25~", 0x093D},
      {"Shift-F10 xterm", E + "[21;2~", 0x0944}, {"Ctrl-F1 rxvt", E + "[11^", 0x0A3B},
      {"Home VT220", E + "[1~", 0x0847}, {"Home rxvt", E + "[7~", 0x0847}, {"Home xterm", E + "[H", 0x0847},
      {"Home xterm SS3", E + "OH", 0x0847}, {"End VT220", E + "[4~", 0x084F}, {"End rxvt", E + "[8~", 0x084F},
      {"End xterm", E + "[F", 0x084F},  {"Up", E + "[A", 0x0848},         {"Up SS3", E + "OA", 0x0848},
      {"Del", E + "[3~", 0x0853},      {"Shift-Del rxvt", E + "[3$", 0x0953},
      {"Ctrl-Left xterm", E + "[1;5D", 0x0A4B}, {"Ctrl-Left rxvt", E + "Od", 0x0A4B},
      {"keypad minus xterm", E + "Om", 0x084A}, {"keypad plus xterm", E + "Ok", 0x084E},
  };
  for (const auto& f : forms) {
    // The same bytes are pushed twice, first as from an ordinary terminal and then as from the
    // Linux console. Each push is read to the end before the next, so that no key is credited to
    // the wrong setting.
    for (const bool linuxConsole : {false, true}) {
      con_.PushBytes(f.bytes, linuxConsole);
      EXPECT_EQ(Hex(KbdPoll()), Hex(f.expected)) << f.form << (linuxConsole ? " on the console" : "");
      EXPECT_EQ(KbdPoll(), 0) << f.form;
    }
  }
  // The console's own meanings of the few forms that collide.
  const struct {
    const char* form;
    std::string bytes;
    // elsewhere goes with a false flag and console with a true one; in these rows the two differ.
    KeyCode elsewhere, console;
  } collisions[] = {
      {"ESC O S", E + "OS", 0x083E, 0x084A},  // F4 / keypad minus
      {"ESC O l", E + "Ol", 0x002C, 0x084E},  // keypad comma / keypad plus
      {"CSI 23~", E + "[23~", 0x0885, 0x093B},  // F11 / Shift-F1
  };
  for (const auto& c : collisions) {
    con_.PushBytes(c.bytes, false);
    EXPECT_EQ(Hex(KbdPoll()), Hex(c.elsewhere)) << c.form;
    con_.PushBytes(c.bytes, true);
    EXPECT_EQ(Hex(KbdPoll()), Hex(c.console)) << c.form;
  }
  // Num Lock on the console's keypad is no key (elsewhere the bytes are F1).
  con_.PushBytes(E + "OP", true);
  // Zero here has to mean that the bytes were consumed without a key, not left waiting, because
  // the next push must give F1 at once.
  EXPECT_EQ(KbdPoll(), 0);
  con_.PushBytes(E + "OP", false);
  EXPECT_EQ(Hex(KbdPoll()), Hex(0x083B));
}

class KeyStream : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetConsole(&con_); }
  void TearDown() override { plat::SetConsole(nullptr); }
  plat::MemoryConsole con_;
};

TEST_F(KeyStream, KeysInOneReadStayInOrder) {
  // Splits into a, ESC [A, ESC x, ESC [21;5~ and CR. The decoder must end Alt-X right after the x
  // and leave the following ESC to start Ctrl-F10.
  con_.PushBytes("a\x1b[A\x1bx\x1b[21;5~\r");
  const KeyCode expected[] = {0x0061, 0x0848, 0x0C58, 0x0A44, 0x000D};
  for (KeyCode k : expected) EXPECT_EQ(Hex(KbdPoll()), Hex(k));
  EXPECT_EQ(KbdPoll(), 0);
}

// The b pushed behind the three sequences is the probe: it must be the first key out, which shows
// that each sequence was swallowed up to its last byte and no further.
TEST_F(KeyStream, UnknownSequencesLeakNoBytes) {
  // An unknown CSI, a cursor report reply and a focus report: no keys.
  con_.PushBytes("\x1b[99~\x1b[?1;2c\x1b[I" "b");
  EXPECT_EQ(KbdPoll(), 'b');
  EXPECT_EQ(KbdPoll(), 0);
}

TEST_F(KeyStream, CharactersWithoutGlyphAreTransliteratedAndCounted) {
  // The literal is split before c because c is a hex digit and would otherwise lengthen the \xac
  // escape.
  con_.PushBytes("\xe2\x82\xac" "c");  // the euro sign has no code page 437 glyph
  // As the letters typed themselves (capitals carry Shift).
  plat::MemoryConsole typed;
  // Typing EURc on a second console yields the codes to expect, 0x0145, 0x0155, 0x0152 and 0x0063,
  // without writing them down here. The bytes pushed above stay queued in con_ while the other
  // console is installed.
  plat::SetConsole(&typed);
  typed.PushBytes("EURc");
  std::vector<int> want;
  for (int k; (k = KbdPoll()) != 0;) want.push_back(k);
  plat::SetConsole(&con_);
  // Had nothing been gathered, the comparison loop below would pass without testing a single code.
  ASSERT_EQ(want.size(), 4u);
  for (int k : want) EXPECT_EQ(KbdPoll(), k);
  EXPECT_EQ(KbdPoll(), 0);
  // The count goes by replaced characters, not by letters produced: one euro sign counts 1
  // although it gives three keys. Taking the count also clears it, so the second call gives 0.
  EXPECT_EQ(con_.TakeReplacedInput(), 1u);
  EXPECT_EQ(con_.TakeReplacedInput(), 0u);
}

TEST_F(KeyStream, ShiftStateFollowsTheLastKey) {
  con_.PushBytes("\x1b[1;2A" "a");
  KbdPoll();
  EXPECT_EQ(KbdShiftState(), kKeyShift);
  KbdPoll();
  // The plain a carries no modifier, so the state must fall back to 0 instead of keeping Shift
  // from the arrow key.
  EXPECT_EQ(KbdShiftState(), 0);
}

TEST_F(KeyStream, FirstReadPutsTheKeyboardInBinaryMode) {
  EXPECT_FALSE(con_.BinaryInput());
  // Nothing is queued, so it is the poll itself and not an arriving key that switches the mode;
  // installing the console had left it off.
  KbdPoll();
  EXPECT_TRUE(con_.BinaryInput());
}

TEST_F(KeyStream, ScriptedKeyCodesReadBack) {
  const KeyCode codes[] = {kKeyF1, kKeyShiftF10, kKeyCtrlF10, KeyAlt('x'),
                           0x0D58, kKeyHome, kKeyPadMinus, kKeyPadPlus,
                           kKeyShiftTab, KeyCtrl('v'), 0x0141, kKeyEsc,
                           KeyAlt('1'), KeyAlt('0'), kKeyShiftDel, 0x0A93};
  // The whole list is queued before the first read, so order is checked along with the codes. A
  // scripted code has to come out of KbdPoll unchanged, whichever modifiers it carries.
  for (KeyCode c : codes) InputScriptKey(c);
  for (KeyCode c : codes) EXPECT_EQ(Hex(KbdPoll()), Hex(c));
}

}  // namespace
