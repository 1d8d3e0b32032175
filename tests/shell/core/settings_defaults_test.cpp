// A new installation gets exactly the documented defaults: reset, read an
// empty MAIL.INI, then compare every key's effect with the table.
#include <gtest/gtest.h>

#include <string>

#include "shell/core/settings.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Every key's effect compared with the documented default.
void ExpectDefaults() {
  const Settings& s = gSettings;
  struct Flag {
    const char* key;
    bool actual, expected;
  };
  const Flag flags[] = {
      {"AUTO_CERTIFIED", s.autoCertified, false}, {"AUTO_ENCRYPT", s.autoEncrypt, false},
      {"AUTO_PRIORITY", s.autoPriority, false},   {"AUTO_SELF", s.autoSelf, false},
      {"COMPRESS_ROUTES", s.compressRoutes, true}, {"PRINT_POSTSCRIPT", s.printPostscript, false},
      {"PROTECTED", s.protectedMode, true},       {"SHARE_INI", s.shareIni, false},
      {"USEPUBLIC", s.usePublic, true},           {"WARN_DELETE", s.warnDelete, true},
      {"WHOLEPOPUP", s.wholePopup, false},
  };
  for (const Flag& f : flags) EXPECT_EQ(f.actual, f.expected) << f.key;

  struct Number {
    const char* key;
    long actual, expected;
  };
  const Number numbers[] = {
      {"BULK_COUNT", s.bulkCount, 0},       {"COLOR", s.color, 0},
      {"ERROR_LEVEL", s.errorLevel, 3},     {"INCOMING_BEEP", s.incomingBeep, 0},
      {"PAGE_LENGTH", static_cast<long>(s.pageLength), 60},
      {"POPUP_DELAY", s.popupDelay, 0},     {"REPEAT", s.repeat, 1},
      {"SCREEN_SPEED", s.screenSpeed, 1},   {"VAR1", s.var[0], 0},
      {"VAR2", s.var[1], 0},                {"VAR3", s.var[2], 0},
      {"VAR4", s.var[3], 0},
      // CLASS and the AUTO_ flags build it; none set: 1st class, no options.
      {"default handling", s.defaultHandling, 0},
      {"INCOMING_ACTION", s.incomingAction, kIncomingBeep},
      {"NOTES", TuneLength(), 0},
  };
  for (const Number& n : numbers) EXPECT_EQ(n.actual, n.expected) << n.key;

  struct Text {
    const char* key;
    std::string actual, expected;
  };
  const Text texts[] = {
      {"ATTACHMENT_TYPES", s.attachmentTypes, ""}, {"BULK_SERVER", s.bulkServer, ""},
      {"DATA", s.data, ""},                        {"MAILBOXPATH", s.mailboxPath, ""},
      {"MSDOSPRINTER", s.msdosPrinter, "lpt1"},    {"OS2_DISPATCHER", s.os2Dispatcher, ""},
      {"POSTSCRIPT_HDR", s.postscriptHdr, ""},     {"POSTSCRIPT_TRL", s.postscriptTrl, ""},
      {"USERS_DIR", s.usersDir, ""},
  };
  for (const Text& t : texts) EXPECT_EQ(t.actual, t.expected) << t.key;
  for (int slot = 0; slot < kNamesSlotCount; ++slot) EXPECT_EQ(NamesFilePath(slot), "") << "names slot " << slot;
}

class SettingsDefaults : public ShellFixture {};

TEST_F(SettingsDefaults, EveryKeyStartsAtItsDefault) {
  // A settings file that names no key at all, as a first installation has.
  ASSERT_EQ(ReadSettingsFile(Write("MAIL.INI", "; nothing set\r\n").c_str()), 0);
  EXPECT_TRUE(ShownMessages().empty());
  ExpectDefaults();
}

// A reset that forgot one key would carry a user's setting into the next
// login's settings.
TEST_F(SettingsDefaults, ResetUndoesEveryKey) {
  const std::string all =
      "AUTO_CERTIFIED=Y\r\nAUTO_ENCRYPT=Y\r\nAUTO_PRIORITY=Y\r\nAUTO_SELF=Y\r\nCOMPRESS_ROUTES=N\r\n"
      "PRINT_POSTSCRIPT=Y\r\nPROTECTED=N\r\nSHARE_INI=Y\r\nUSEPUBLIC=N\r\nWARN_DELETE=N\r\nWHOLEPOPUP=Y\r\n"
      "BULK_COUNT=7\r\nCOLOR=1\r\nERROR_LEVEL=9\r\nINCOMING_BEEP=2\r\nPAGE_LENGTH=10\r\nPOPUP_DELAY=5\r\n"
      "REPEAT=4\r\nSCREEN_SPEED=3\r\nVAR1=1\r\nVAR2=2\r\nVAR3=3\r\nVAR4=4\r\nCLASS=3\r\n"
      "INCOMING_ACTION=POPUP\r\nNOTES=1000,2\r\nATTACHMENT_TYPES=T.TXT\r\nBULK_SERVER=HUB\r\nDATA=X\r\n"
      "MAILBOXPATH=T:\\BOX\r\nMSDOSPRINTER=LPT2\r\nOS2_DISPATCHER=Q.SO\r\nPOSTSCRIPT_HDR=H\r\n"
      "POSTSCRIPT_TRL=T\r\nUSERS_DIR=T:\\U\r\nYOURS=T:\\A.NMY\r\nTHEIRS=T:\\B.NMT\r\nGROUP=T:\\C.NMG\r\n"
      "AUXTHEIRS=T:\\D.NMT\r\nAUXGROUP=T:\\E.NMG\r\n";
  for (const char* name : {"A.NMY", "B.NMT", "C.NMG", "D.NMT", "E.NMG", "BOX/x", "U/x"}) Write(name, "");
  ASSERT_EQ(ReadSettingsFile(Write("MAIL.INI", all).c_str()), 0);
  ASSERT_FALSE(gSettings.warnDelete);
  ASSERT_EQ(gSettings.repeat, 4);
  SettingsReset();
  ExpectDefaults();
}

}  // namespace
