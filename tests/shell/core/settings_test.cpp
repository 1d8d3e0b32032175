/*
 * Checks how lines of MAIL.INI become fields of gSettings and how the file is written back. A test
 * hands single lines with their numbers to ApplySettingsLine, or a whole file to ReadSettingsFile;
 * warnings arrive through RecordMessage in ShownMessages, where code, text and extra are compared.
 * gSettings and ShownMessages carry over from one line to the next, so the order of lines within a
 * test matters and several tests clear them between cases. RewriteMailIni goes the other way and
 * changes one key in the file that gSettingsPath names.
 */
#include "shell/core/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "tests/shell/shell_fixture.h"
#include "ui/msgbox/msgbox.h"
#include "ui/screen/screen.h"

// Stores gMsgText as it stands at the time of the call, so the tests can compare the finished
// sentence with its line number. A null extra becomes an empty string, because a std::string must
// not be built from null.
int16_t RecordMessage(int16_t code, const char* extra) {
  ShownMessages().push_back({code, extra ? extra : "", gMsgText});
  return code;
}

namespace {

class Settings_ : public ShellFixture {};

TEST(SettingKeys, SortedAndComplete) {
  // The order is strict, so a key listed twice fails just as one out of place does.
  for (int i = 1; i < kSettingKeyCount; ++i)
    EXPECT_LT(std::strcmp(kSettingKeys[i - 1].key, kSettingKeys[i].key), 0) << kSettingKeys[i].key;
  struct { const char* key; int kind; } expected[] = {
      {"YOURS", 1}, {"THEIRS", 2}, {"GROUP", 3}, {"INCOMING_ACTION", 16}, {"USEPUBLIC", 28},
      {"COLOR", 29}, {"MSDOSPRINTER", 30}, {"INCOMING_BEEP", 38}, {"AUXTHEIRS", 4},
      {"AUXGROUP", 5}, {"MAILBOXPATH", 7}, {"PROTECTED", 8}, {"VAR1", 10}, {"VAR4", 13},
      {"DATA", 14}, {"NOTES", 23}, {"OS2_DISPATCHER", 53}, {"USERS_DIR", 42},
      {"POSTSCRIPT_TRL", 51}, {"SCREEN_SPEED", 41}, {"WHOLEPOPUP", 46},
      {"TEXT_FILES", 60}, {"PRINTER_CHARSET", 61},
  };
  for (const auto& e : expected) {
    const SettingKey* k = FindSettingKey(e.key);
    ASSERT_NE(k, nullptr) << e.key;
    EXPECT_EQ(k->kind, e.kind) << e.key;
  }
  // The lookup is exact, in case and in blanks. Lower-case keys in a file work because
  // ApplySettingsLine raises them to capitals before it looks them up.
  EXPECT_EQ(FindSettingKey("SCREEN_SPEED "), nullptr);
  EXPECT_EQ(FindSettingKey("screen_speed"), nullptr);
}

// Each case: the lines given (numbered from 1), then what must hold.
TEST_F(Settings_, ValueKinds) {
  ApplySettingsLine("SCREEN_SPEED=5", 1);
  EXPECT_EQ(gSettings.screenSpeed, 5);
  ApplySettingsLine("SCREEN_SPEED = 9", 2);  // the key holds a blank: matches nothing
  EXPECT_EQ(gSettings.screenSpeed, 5);
  EXPECT_TRUE(ShownMessages().empty());

  ApplySettingsLine("ERROR_LEVEL=1", 3);
  EXPECT_EQ(gSettings.errorLevel, 3);
  ApplySettingsLine("ERROR_LEVEL=7", 4);
  EXPECT_EQ(gSettings.errorLevel, 7);
  ApplySettingsLine("ERROR_LEVEL=11", 5);
  EXPECT_EQ(gSettings.errorLevel, 7);
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].code, -11010);
  EXPECT_EQ(ShownMessages()[0].text, "Illegal value in MAIL.INI on line 5");

  // The file counts classes from 1 and the handling word from 0, so CLASS=2 is stored as 1.
  // CLASS=4 is refused and that 1 stays.
  ApplySettingsLine("CLASS=2", 6);
  EXPECT_EQ(gSettings.defaultHandling & kHandlingClassMask, 1);
  ApplySettingsLine("CLASS=4", 7);
  EXPECT_EQ(gSettings.defaultHandling & kHandlingClassMask, 1);
  EXPECT_EQ(ShownMessages().back().text, "Illegal value in MAIL.INI on line 7");

  ShownMessages().clear();
  ApplySettingsLine("POPUP_DELAY=-1", 8);
  EXPECT_EQ(gSettings.popupDelay, 0);
  ASSERT_EQ(ShownMessages().size(), 1u);
  ApplySettingsLine("  popup_delay=  3600\t ", 9);
  EXPECT_EQ(gSettings.popupDelay, 3600);

  // The VAR keys gather the digits and skip everything else: "1,000" gives 1000 and "x4y2" gives
  // 42. REPEAT is stricter and refuses such a value.
  ApplySettingsLine("VAR1=1,000", 10);
  EXPECT_EQ(gSettings.var[0], 1000);
  ApplySettingsLine("VAR4=x4y2", 11);
  EXPECT_EQ(gSettings.var[3], 42);

  ApplySettingsLine("PROTECTED=yes", 12);
  EXPECT_TRUE(gSettings.protectedMode);
  // The digit 1 does not count as yes: here yes, true, Y and T turn a flag on, while 1 and an
  // empty value turn it off.
  ApplySettingsLine("PROTECTED=1", 13);
  EXPECT_FALSE(gSettings.protectedMode);
  ApplySettingsLine("WARN_DELETE=true", 14);
  EXPECT_TRUE(gSettings.warnDelete);
  ApplySettingsLine("WARN_DELETE", 15);  // no "=": empty value, flag off
  EXPECT_FALSE(gSettings.warnDelete);

  ApplySettingsLine("BULK_SERVER=a very long bulk server name indeed", 16);
  EXPECT_EQ(gSettings.bulkServer, "A VERY LONG BULK SERVER");
  ApplySettingsLine("; COLOR=2", 17);
  EXPECT_EQ(gSettings.color, 0);
  ApplySettingsLine("AUTO_CERTIFIED=Y", 18);
  ApplySettingsLine("AUTO_PRIORITY=T", 19);
  // The 1 is still the class from CLASS=2 above. The AUTO_ flags add their bits to the same word
  // without touching the class bits.
  EXPECT_EQ(gSettings.defaultHandling, 1 | kHandlingCertified | kHandlingPriority);
}

// TEXT_FILES and PRINTER_CHARSET: CP437 keeps the old bytes, nothing (or
// LOCALE) is the locale's encoding, another name one iconv knows.
TEST_F(Settings_, TextFilesAndPrinterCharsets) {
  EXPECT_EQ(TextFilesCharset().kind, plat::LocaleCharset().kind);
  EXPECT_EQ(PrinterCharset().kind, plat::LocaleCharset().kind);
  ApplySettingsLine("text_files=cp437", 1);
  EXPECT_EQ(TextFilesCharset().kind, plat::HostCharset::kCp437);
  EXPECT_EQ(PrinterCharset().kind, plat::LocaleCharset().kind);  // each on its own
  // IBM437 is another name for code page 437 and gives the same kind as CP437.
  ApplySettingsLine("PRINTER_CHARSET=IBM437", 2);
  EXPECT_EQ(PrinterCharset().kind, plat::HostCharset::kCp437);
  ApplySettingsLine("PRINTER_CHARSET=iso-8859-15", 3);
  EXPECT_EQ(PrinterCharset().kind, plat::HostCharset::kOther);
  EXPECT_EQ(PrinterCharset().name, "ISO-8859-15");
  ApplySettingsLine("TEXT_FILES=LOCALE", 4);
  EXPECT_EQ(TextFilesCharset().kind, plat::LocaleCharset().kind);
  EXPECT_TRUE(ShownMessages().empty());
}

// A text value longer than its setting keeps the rule's cut, and says so
// with its line number; one that fits says nothing.
TEST_F(Settings_, CutTextValuesAreReported) {
  // Each field is reached through a function, so every check reads the setting as it is at that
  // moment.
  const struct {
    const char* key;
    std::size_t limit;
    const std::string& (*field)();
  } cases[] = {
      {"OS2_DISPATCHER", 71, []() -> const std::string& { return gSettings.os2Dispatcher; }},
      {"ATTACHMENT_TYPES", 71, []() -> const std::string& { return gSettings.attachmentTypes; }},
      {"DATA", 127, []() -> const std::string& { return gSettings.data; }},
      {"MSDOSPRINTER", 13, []() -> const std::string& { return gSettings.msdosPrinter; }},
      {"BULK_SERVER", 23, []() -> const std::string& { return gSettings.bulkServer; }},
  };
  int line = 1;
  for (const auto& c : cases) {
    ShownMessages().clear();
    const std::string fits(c.limit, 'A');
    ApplySettingsLine(std::string(c.key) + "=" + fits, line++);
    EXPECT_EQ(c.field(), fits) << c.key;
    EXPECT_TRUE(ShownMessages().empty()) << c.key;
    // One character over the limit: the B is lost, the field equals the value that just fitted,
    // and one message appears. The line number moves on with each call, so a message carrying an
    // earlier number would fail.
    ApplySettingsLine(std::string(c.key) + "=" + fits + "B", line);
    EXPECT_EQ(c.field(), fits) << c.key;
    ASSERT_EQ(ShownMessages().size(), 1u) << c.key;
    EXPECT_EQ(ShownMessages()[0].text, "Illegal value in MAIL.INI on line " + std::to_string(line)) << c.key;
    ++line;
  }
  ShownMessages().clear();
  // A directory is cut to 71 characters before the closing backslash is added, which makes 72 in
  // all. 72 letters are thus already one too many and bring a message, as the 80 do.
  ApplySettingsLine("USERS_DIR=" + std::string(72, 'U'), 20);
  EXPECT_EQ(gSettings.usersDir, std::string(71, 'U') + "\\");
  ApplySettingsLine("MAILBOXPATH=" + std::string(80, 'M'), 21);
  EXPECT_EQ(gSettings.mailboxPath, std::string(71, 'M') + "\\");
  ASSERT_EQ(ShownMessages().size(), 2u);
  EXPECT_EQ(ShownMessages()[1].text, "Illegal value in MAIL.INI on line 21");
}

// Ranged values: digits only and within the limits, however many digits.
TEST_F(Settings_, RangedNumbersCountDigitsNotLength) {
  const struct { const char* line; bool accepted; uint16_t repeat; } cases[] = {
      {"REPEAT=0000000005", true, 5},        // leading zeros are digits
      {"REPEAT=00000000000032000", true, 32000},
      {"REPEAT=32001", false, 1},
      {"REPEAT=99999999999999999999", false, 1},  // no wrap into range
      {"REPEAT=", false, 1},
      {"REPEAT=1 2", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // No accepted case sets 1, so finding 1 afterwards shows that a refused line left the field
    // alone.
    gSettings.repeat = 1;
    ShownMessages().clear();
    ApplySettingsLine(c.line, 3);
    EXPECT_EQ(gSettings.repeat, c.repeat);
    EXPECT_EQ(ShownMessages().size(), c.accepted ? 0u : 1u);
  }
}

// COLOR picks the colour scheme the windows are drawn in.
TEST_F(Settings_, ColorSettingChangesTheScheme) {
  // The rows build on each other: COLOR=4 and COLOR=x are refused and expect the 3 that the second
  // row set. The scheme in use and the stored setting must agree after each row.
  const struct { const char* line; int scheme; bool warned; } cases[] = {
      {"COLOR=2", 2, false}, {"COLOR=3", 3, false}, {"COLOR=4", 3, true},
      {"COLOR=x", 3, true},  {"COLOR=0", 0, false}, {"COLOR=1", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ShownMessages().clear();
    ApplySettingsLine(c.line, 1);
    EXPECT_EQ(ScrScheme(), c.scheme);
    EXPECT_EQ(gSettings.color, c.scheme);
    EXPECT_EQ(ShownMessages().size(), c.warned ? 1u : 0u);
  }
  // The last row left scheme 1, so the 0 below shows that a reset reaches the screen's scheme too.
  SettingsReset();
  EXPECT_EQ(ScrScheme(), 0);
}

TEST_F(Settings_, IncomingActionLetters) {
  // Parts of words are enough: "pop" selects the popup, and "NOBEEP" switches the beep on despite
  // its first two letters.
  const struct { const char* value; uint8_t bits; } cases[] = {
      {"BEEP", kIncomingBeep},   {"POPUP", kIncomingPopup},
      {"BEEP,POPUP", kIncomingBeep | kIncomingPopup},
      {"POPUP BEEP", kIncomingBeep | kIncomingPopup},
      {"NONE", 0},               {"", 0},
      {"NOBEEP", kIncomingBeep}, {"pop", kIncomingPopup},
  };
  for (const auto& c : cases) {
    // With all bits set beforehand, each case shows that the value replaces the old one. NONE and
    // an empty value must clear every bit.
    gSettings.incomingAction = 0xFF;
    ApplySettingsLine(std::string("INCOMING_ACTION=") + c.value, 1);
    EXPECT_EQ(gSettings.incomingAction, c.bits) << c.value;
  }
}

TEST_F(Settings_, NotesAppendUpToThirtyEntriesPerLine) {
  std::string line = "NOTES=";
  // One entry more than a line may add, so the 31st has to be dropped.
  for (int i = 1; i <= 31; ++i) line += std::to_string(1000 + i) + "," + std::to_string(i) + ";";
  ApplySettingsLine(line, 1);
  EXPECT_EQ(TuneLength(), 30);
  ApplySettingsLine("NOTES=500,2;600,3", 2);
  ASSERT_EQ(TuneLength(), 32);
  // Entry i is the pair p[2 * i] and p[2 * i + 1]. The first line fills entries 0 to 29 and the
  // second goes on at 30 and 31. A pair of zeros, not counted by TuneLength, ends the tune at 32.
  // The pointer is used only between MemLock and MemUnlock.
  const auto* p = static_cast<const uint16_t*>(MemLock(gSettings.tune));
  EXPECT_EQ(p[0], 1001);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(p[2 * 29], 1030);
  EXPECT_EQ(p[2 * 30], 500);
  EXPECT_EQ(p[2 * 31 + 1], 3);
  EXPECT_EQ(p[2 * 32], 0);
  EXPECT_EQ(p[2 * 32 + 1], 0);
  MemUnlock(gSettings.tune);
}

TEST_F(Settings_, ReadFileLinesAndLaterValuesWin) {
  // CR LF lines, an over-long line, a comment, a bare-LF line and a final
  // Ctrl-Z; the line numbers of warnings count every line.
  const std::string longLine = "DATA=" + std::string(250, 'q');
  const std::string path = Write("sys/MAIL.INI",
      "COLOR=1\r\n; comment\r\n" + longLine + "\r\nCLASS=9\r\nBULK_COUNT=7\nREPEAT=4\x1a");
  ASSERT_EQ(ReadSettingsFile(path.c_str()), 0);
  EXPECT_EQ(gSettings.color, 1);
  EXPECT_EQ(gSettings.data, std::string(127, 'Q'));  // 199 characters of the line, DATA keeps 127
  ASSERT_EQ(ShownMessages().size(), 2u);
  EXPECT_EQ(ShownMessages()[0].text, "Illegal value in MAIL.INI on line 3");  // DATA was cut
  EXPECT_EQ(ShownMessages()[1].text, "Illegal value in MAIL.INI on line 4");
  EXPECT_EQ(gSettings.bulkCount, 7);
  EXPECT_EQ(gSettings.repeat, 4);

  // ORVELSYS.INI first, MAIL.INI second: the MAIL.INI value stays.
  const std::string sys = Write("sys/ORVELSYS.INI", "COLOR=2\r\nREPEAT=9\r\n");
  // Starting again from the defaults means that the values below come from the two files, with
  // MAIL.INI read last, and not from the earlier read.
  SettingsReset();
  ASSERT_EQ(ReadSettingsFile(sys.c_str()), 0);
  ASSERT_EQ(ReadSettingsFile(path.c_str()), 0);
  EXPECT_EQ(gSettings.color, 1);
  EXPECT_EQ(gSettings.repeat, 4);
  EXPECT_EQ(ReadSettingsFile("T:\\NOPE\\MAIL.INI"), -11005);
}

TEST_F(Settings_, LineOfExactly199CharactersCounts) {
  // 199 characters are used, the 200th and later are dropped.
  const std::string value(199 - 5, '7');
  const std::string path = Write("MAIL.INI", "DATA=" + value + "XYZ\r\n");
  ASSERT_EQ(ReadSettingsFile(path.c_str()), 0);
  EXPECT_EQ(gSettings.data, value.substr(0, 127));
  EXPECT_EQ(gSettings.data.find('X'), std::string::npos);
}

TEST_F(Settings_, NamesFilesAreSearched) {
  Write("home/ALICE.NMT", "x\r\n");
  Write("data/GROUP.NMG", "x\r\n");
  // The directory of this path is one of the places searched, so it has to be set before the
  // THEIRS line is applied.
  gSettingsPath = "T:\\HOME\\MAIL.INI";
  setenv("ORVELDATA", "T:\\DATA", 1);
  ApplySettingsLine("THEIRS=alice.nmt", 1);  // not in the current directory: MAIL.INI's
  ApplySettingsLine("GROUP=group.nmg", 2);   // found through ORVELDATA
  ApplySettingsLine("AUXGROUP=missing.nmg", 3);
  // The environment belongs to the whole process, so the variable is removed before a failing
  // ASSERT could end the test early.
  unsetenv("ORVELDATA");
  EXPECT_EQ(NamesFilePath(kNamesSlotTheirs), "T:\\HOME\\ALICE.NMT");
  EXPECT_EQ(NamesFilePath(kNamesSlotGroup), "T:\\DATA\\GROUP.NMG");
  // A file found nowhere leaves its slot empty, and the message carries the name in capitals.
  EXPECT_EQ(NamesFilePath(kNamesSlotAuxGroup), "");
  ASSERT_EQ(ShownMessages().size(), 1u);
  EXPECT_EQ(ShownMessages()[0].code, -11009);
  EXPECT_EQ(ShownMessages()[0].extra, "MISSING.NMG");
}

TEST_F(Settings_, RewriteReplacesEveryLineAndUpperCases) {
  const std::string longLine = "; " + std::string(230, 'c');
  const std::string path =
      Write("u/MAIL.INI", "color=1\r\n; a comment\r\nCOLOR=2\r\n" + longLine + "\r\nrepeat=3\r\n");
  gSettingsPath = path;
  ASSERT_EQ(RewriteMailIni(kKindColor, "3"), 0);
  // Both COLOR lines change, not only the one that would win on reading. The 232-character comment
  // comes back with 198: the semicolon, a blank and 196 letters.
  const std::string expected = "COLOR=3\r\n; A COMMENT\r\nCOLOR=3\r\n" +
                               ("; " + std::string(196, 'C')) + "\r\nREPEAT=3\r\n";
  EXPECT_EQ(Read("u/MAIL.INI"), expected);
  // The temporary file must be gone once the rewrite has succeeded.
  EXPECT_FALSE(HostExists("u/MAIL.INz"));

  // The file has no line for this key yet, so one is added at the end and the rest stays as it
  // was.
  ASSERT_EQ(RewriteMailIni(kKindIncomingAction, "beep,popup"), 0);
  EXPECT_EQ(Read("u/MAIL.INI"), expected + "INCOMING_ACTION=BEEP,POPUP\r\n");
}

// Settings files are the user's text: a UTF-8 value reads as code page 437
// (so a path shows readably and is found at its host bytes), an old file's
// code page 437 byte stays, and a rewritten line goes out in UTF-8.
TEST_F(Settings_, ValuesAreReadAndRewrittenInTheLocaleEncoding) {
  setenv("LC_ALL", "C.UTF-8", 1);  // before the locale is first read
  // The accented letter is C3 89 in UTF-8 and 90 in code page 437. A lone 90 is not valid UTF-8,
  // so the BULK_SERVER value keeps its byte as it is.
  const std::string path =
      Write("u/MAIL.INI", "MAILBOXPATH=C:\\HOME\\JOS\xC3\x89\r\nBULK_SERVER=S\x90RVER\r\nCOLOR=1\r\n");
  ASSERT_EQ(ReadSettingsFile(path.c_str()), 0);
  EXPECT_EQ(gSettings.mailboxPath, "C:\\HOME\\JOS\x90\\");
  EXPECT_EQ(gSettings.bulkServer, "S\x90RVER");
  gSettingsPath = path;
  ASSERT_EQ(RewriteMailIni(kKindTheirs, "C:\\JOS\x90\\A.NMT"), 0);
  // Lines already in the file come back with the bytes they had, the old 90 included. In the added
  // line the 90 goes out as C3 89.
  EXPECT_EQ(Read("u/MAIL.INI"), "MAILBOXPATH=C:\\HOME\\JOS\xC3\x89\r\nBULK_SERVER=S\x90RVER\r\nCOLOR=1\r\n"
                                "THEIRS=C:\\JOS\xC3\x89\\A.NMT\r\n");
}

TEST_F(Settings_, RewriteRespectsShareIni) {
  const std::string path = Write("MAIL.INI", "COLOR=1\r\n");
  gSettingsPath = path;
  gSettings.shareIni = true;
  // With shareIni set, the call reports success although it leaves the file alone, so a result of
  // 0 does not prove that anything was written.
  ASSERT_EQ(RewriteMailIni(kKindColor, "2"), 0);
  EXPECT_EQ(Read("MAIL.INI"), "COLOR=1\r\n");
}

TEST_F(Settings_, RewriteOfAMissingFileKeepsNothingHalfDone) {
  gSettingsPath = "T:\\GONE\\MAIL.INI";
  // The directory does not exist, and the failed rewrite must not create it.
  EXPECT_LT(RewriteMailIni(kKindColor, "2"), 0);
  EXPECT_FALSE(HostExists("GONE"));
}

}  // namespace
