/*
 * Checks which names count as printer or serial ports and where the bytes written to them go: onto
 * the end of a file, into a shell command, or into lp when a printer port has no mapping. Mappings
 * come from ORVEL_DEVICES, a comma-separated list of NAME=target in which a leading | marks a
 * command. Each test sets it before opening a port, and the fixture clears it before and after.
 * Most tests send their bytes through Print, which opens, writes and closes, because a command's
 * failure may show only at the close.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/fs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

using fstest::DriveMap;
using fstest::TempTree;
namespace os2 = plat::os2;
using plat::Disposition;

class Devices : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("ORVEL_DEVICES"); }
  void TearDown() override { unsetenv("ORVEL_DEVICES"); }
  // Closes the handle even when the write failed, then reports the write's code before the
  // close's. The close code matters for piped ports, where it carries the command's failure.
  int Print(const std::string& device, const std::string& bytes) {
    plat::FileHandle h = 0;
    if (int rc = plat::FileOpenHost(device, 0x21, Disposition::OpenExisting, 0, h)) return rc;
    std::uint32_t done = 0;
    int rc = plat::FileWriteHost(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()), done);
    int closeRc = plat::FileCloseHost(h);
    return rc ? rc : closeRc;
  }
  TempTree tree;
  // Must stay below tree: members are initialised in the order they are declared, and this one
  // reads tree.root().
  DriveMap drives{"C=/,T=" + tree.root()};
};

TEST_F(Devices, NamesInAnyCaseWithOrWithoutADirectory) {
  for (const char* n : {"PRN", "lpt1", "LPT2", "Lpt3", "COM1", "com2", "T:\\MAIL\\LPT1", "C:/tmp/prn", "LPT1:", "C:PRN"})
    EXPECT_TRUE(plat::IsDeviceName(n)) << n;
  // The last part of the path must be the whole port name: PRN.TXT has an extension, and in
  // T:\LPT1\X the port is only a directory. LPT goes up to 3 and COM up to 2.
  for (const char* n : {"LPT4", "COM3", "PRN.TXT", "LPT", "T:\\LPT1\\X", "NUL", "CON"})
    EXPECT_FALSE(plat::IsDeviceName(n)) << n;
}

TEST_F(Devices, FileTargetIsAppendedTo) {
  setenv("ORVEL_DEVICES", ("LPT2=" + tree.host("printer.out")).c_str(), 1);
  ASSERT_EQ(Print("LPT2", "first\r\n"), os2::kOk);
  // The directory before the port name is ignored, and this second open adds to the file instead
  // of emptying it.
  ASSERT_EQ(Print("T:\\ANY\\lpt2", "second\f"), os2::kOk);
  EXPECT_EQ(tree.Read("printer.out"), "first\r\nsecond\f");
  unsigned a = 99;
  EXPECT_EQ(plat::FileGetAttributes("LPT2", a), os2::kOk);
}

TEST_F(Devices, CommandTargetReceivesTheBytesOnStandardInput) {
  std::string out = tree.host("cmd.out");
  setenv("ORVEL_DEVICES", ("COM1=/dev/null,LPT1=|cat > '" + out + "'").c_str(), 1);
  std::string bytes;
  // 200000 bytes are more than a Linux pipe holds by default (64 KiB), so the write has to keep
  // going while the command reads.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('a' + i % 26);
  ASSERT_EQ(Print("LPT1", bytes), os2::kOk);
  // Reading the file straight away works only if the close waits for the command to finish.
  EXPECT_EQ(tree.Read("cmd.out"), bytes);
}

TEST_F(Devices, PrnIsLpt1UnlessMappedOnItsOwn) {
  setenv("ORVEL_DEVICES", ("LPT1=" + tree.host("lpt1.out")).c_str(), 1);
  ASSERT_EQ(Print("prn", "via lpt1"), os2::kOk);
  // With an entry of its own PRN no longer follows LPT1, so lpt1.out must keep just the first
  // text.
  setenv("ORVEL_DEVICES", ("LPT1=" + tree.host("lpt1.out") + ",PRN=" + tree.host("prn.out")).c_str(), 1);
  ASSERT_EQ(Print("PRN", "own"), os2::kOk);
  EXPECT_EQ(tree.Read("lpt1.out"), "via lpt1");
  EXPECT_EQ(tree.Read("prn.out"), "own");
}

TEST_F(Devices, UnmappedDevicesCannotBeOpenedAndAreNeverFiles) {
  setenv("ORVEL_DEVICES", ("LPT1=" + tree.host("x.out")).c_str(), 1);
  plat::FileHandle h = 0;
  EXPECT_EQ(plat::FileOpenHost("COM2", 0x21, Disposition::OpenExisting, 0, h), os2::kFileNotFound);
  // A create on a mapped drive would leave a file in the tree if the name were taken for an
  // ordinary one; the Exists check below would find it.
  EXPECT_EQ(plat::FileOpenHost("T:\\COM2", 0x12, Disposition::CreateOrTruncate, 0, h), os2::kFileNotFound);
  EXPECT_FALSE(tree.Exists("COM2"));
  unsigned a = 0;
  EXPECT_EQ(plat::FileGetAttributes("COM2", a), os2::kFileNotFound);
  // Printers are written, never read.
  EXPECT_EQ(plat::FileOpenHost("LPT1", 0x20, Disposition::OpenExisting, 0, h), os2::kAccessDenied);
  EXPECT_EQ(plat::FileDeleteHost("LPT1"), os2::kAccessDenied);
}

TEST_F(Devices, ACommandThatGoesAwayFailsTheWriteButNotTheProgram) {
  setenv("ORVEL_DEVICES", "LPT3=|exit 3", 1);
  plat::FileHandle h = 0;
  ASSERT_EQ(plat::FileOpenHost("LPT3", 0x21, Disposition::OpenExisting, 0, h), os2::kOk);
  // The first blocks may still fit into the pipe before the command exits, so up to 200 of them,
  // about 13 MB, are offered until one is refused.
  std::string block(65536, 'x');
  int rc = os2::kOk;
  std::uint32_t done = 0;
  // Sooner or later the closed pipe refuses; without SIGPIPE taking us down.
  for (int i = 0; i < 200 && rc == os2::kOk; ++i) rc = plat::FileWriteHost(h, block.data(), 65536, done);
  EXPECT_EQ(rc, os2::kBrokenPipe);
  EXPECT_EQ(plat::FileCloseHost(h), os2::kOther);  // the command failed
}

// Unmapped printer ports reach the CUPS client on PATH: here a stand-in
// lp that keeps its arguments and what it was given.
class LpFallback : public Devices {
 protected:
  void SetUp() override {
    Devices::SetUp();
    const char* path = std::getenv("PATH");
    // Copied into a string because the setenv below may invalidate the pointer that getenv gave.
    savedPath_ = path ? path : "";
    tree.Dir("bin");
    // The arguments are overwritten on every run, but the input is appended, so a test that prints
    // more than once must empty lp.out in between.
    InstallLp("printf '%s' \"$*\" > '" + tree.host("lp.args") + "'; cat >> '" + tree.host("lp.out") + "'");
    setenv("PATH", ("/nonexistent:" + tree.host("bin") + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    Devices::TearDown();
  }
  void InstallLp(const std::string& body) {
    tree.File("bin/lp", "#!/bin/sh\n" + body + "\n");
    chmod(tree.host("bin/lp").c_str(), 0755);
  }
  std::string savedPath_;
};

TEST_F(LpFallback, UnmappedPrinterPortsPipeToLpWithItsDefaultQueue) {
  for (const char* port : {"LPT1", "lpt2:", "LPT3", "PRN"}) {
    tree.File("lp.out", "");
    ASSERT_EQ(Print(port, std::string("to ") + port), os2::kOk) << port;
    EXPECT_EQ(tree.Read("lp.out"), std::string("to ") + port);
    EXPECT_EQ(tree.Read("lp.args"), "") << "no destination named";
  }
  unsigned a = 0;
  EXPECT_EQ(plat::FileGetAttributes("LPT1", a), os2::kOk);
}

TEST_F(LpFallback, AMappingWinsAndSerialPortsNeedOne) {
  setenv("ORVEL_DEVICES", ("LPT2=" + tree.host("lpt2.out")).c_str(), 1);
  ASSERT_EQ(Print("LPT2", "mapped"), os2::kOk);
  EXPECT_EQ(tree.Read("lpt2.out"), "mapped");
  EXPECT_FALSE(tree.Exists("lp.out"));
  plat::FileHandle h = 0;
  for (const char* com : {"COM1", "COM2"})
    EXPECT_EQ(plat::FileOpenHost(com, 0x21, Disposition::OpenExisting, 0, h), os2::kFileNotFound) << com;
}

TEST_F(LpFallback, ANamedQueueIsAnLpCommandMapping) {
  setenv("ORVEL_DEVICES", ("LPT1=|" + tree.host("bin/lp") + " -d office").c_str(), 1);
  ASSERT_EQ(Print("LPT1", "queued"), os2::kOk);
  EXPECT_EQ(tree.Read("lp.args"), "-d office");
  EXPECT_EQ(tree.Read("lp.out"), "queued");
}

TEST_F(LpFallback, LpRefusingTheJobFailsTheClose) {
  // Reads all its input before failing, so the write succeeds and only the exit status, seen at
  // the close, tells that the job was lost.
  InstallLp("cat > /dev/null; exit 1");  // as lp does for an unknown queue
  EXPECT_EQ(Print("LPT1", "lost"), os2::kOther);
}

TEST_F(LpFallback, WithoutLpThePortCannotBeOpened) {
  setenv("PATH", "/nonexistent", 1);
  plat::FileHandle h = 0;
  EXPECT_EQ(plat::FileOpenHost("LPT1", 0x21, Disposition::OpenExisting, 0, h), os2::kFileNotFound);
  unsigned a = 0;
  EXPECT_EQ(plat::FileGetAttributes("PRN", a), os2::kFileNotFound);
}

}  // namespace
