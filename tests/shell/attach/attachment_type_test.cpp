/*
 * Drives ChooseAttachmentType through its dialog with scripted keys and a types file written by
 * SetUp. The keys of a case are queued before the call, because the call returns only when the
 * dialog has ended. Result 1 comes with the chosen type in the caller's buffer, result 0 with an
 * empty string.
 */
#include "shell/attach/attachment_type.h"

#include <gtest/gtest.h>

#include "platform/term/console.h"
#include "tests/shell/shell_fixture.h"
#include "ui/controls/controls.h"
#include "ui/dialog/dialog.h"
#include "ui/input/input.h"
#include "ui/table/table.h"

namespace {

class AttachmentType : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    plat::SetConsole(&console_);
    InputReset();
    ASSERT_GE(ControlsRegister(), 0);
    DialogTableInstall();
    DlgSetHandler(kDlgAttachmentType, AttachmentTypeHandler);
    // Blank lines are left out and long ones cut to ten characters; the
    // list is sorted.
    types_ = Write("TYPES.TXT", "TEXT\r\n\r\nSPREADSHEET-1995\r\nIMAGE\nARCHIVE\r\n");
  }
  void TearDown() override {
    CtlRegistryReset();
    CtlTypesReset();
    plat::SetConsole(nullptr);
    ShellFixture::TearDown();
  }
  plat::MemoryConsole console_;
  std::string types_;
};

TEST_F(AttachmentType, KeysChooseATypeOrNone) {
  // Sorted, the list is ARCHIVE, IMAGE, SPREADSHEE, TEXT: two Downs reach the third entry, and a
  // fourth Down stays on the last.
  const struct { std::vector<KeyCode> keys; int16_t result; const char* type; } cases[] = {
      {{kKeyEnter}, 1, "ARCHIVE"},
      {{kKeyDown, kKeyDown, kKeyF10}, 1, "SPREADSHEE"},
      {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter}, 1, "TEXT"},
      {{kKeyDown, kKeyEsc}, 0, ""},
  };
  for (const auto& c : cases) {
    for (KeyCode k : c.keys) InputScriptKey(k);
    // Starting from junk shows that Esc empties the buffer rather than leaving it alone.
    char type[kAttachmentTypeSize] = "junk";
    EXPECT_EQ(ChooseAttachmentType(types_.c_str(), type), c.result);
    EXPECT_STREQ(type, c.type);
    EXPECT_EQ(KbdPoll(), 0) << "keys left over";
  }
}

TEST_F(AttachmentType, MissingFileEndsAtOnceWithoutAType) {
  char type[kAttachmentTypeSize] = "junk";
  EXPECT_EQ(ChooseAttachmentType("T:\\NO-SUCH.TXT", type), 0);
  EXPECT_STREQ(type, "");
}

}  // namespace
