// A pool, drive T: over a fresh installation and a memory console whose
// scripted keys answer the message boxes a failing bind shows.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "delivery/binding.h"
#include "tests/support/installation.h"
#include "platform/fs/dosfs.h"
#include "platform/term/console.h"
#include "ui/input/input.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVEL_DRIVES", ("C=/,T=" + inst_.Root()).c_str(), 1);
    plat::DrivesReload();
    plat::SetConsole(&console_);
    InputReset();
    ASSERT_EQ(MemInit(204800), 0);
    ASSERT_EQ(MsgReserve(), 0);
  }
  void TearDown() override {
    DispatcherStop();
    MsgRelease();
    MemDone();
    plat::SetConsole(nullptr);
    unsetenv("ORVEL_DRIVES");
    plat::DrivesReload();
  }
  // The library spelled the way a settings value arrives: upper case, DOS
  // separators, short (through a link in the installation on drive T:).
  std::string AsSetting(const std::string& hostPath) const {
    const std::string link = inst_.Link(hostPath);
    std::string s = "T:\\" + link.substr(inst_.Root().size() + 1);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  std::string MailroomText() const { return "T:\\MAILROOM"; }

  Installation inst_;
  plat::MemoryConsole console_;
};
