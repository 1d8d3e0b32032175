/*
 * Checks opening, creating, reading, writing, renaming and deleting through the file layer, and
 * above all what its error hook gets to see. The fixture's recording hook notes the code, the
 * handle argument and the name FileNameFor finds under that argument at that moment. Its queued
 * answers then decide what follows: 0 repeats the operation, and with no answer left the hook
 * returns the code, which goes back to the caller. Quiet forms bypass the hook and store no name
 * for the handle they open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ui/files/files_fixture.h"
#include "ui/files/files.h"

namespace {

using filestest::FileLayer;
using filestest::Recorder;

// The first two flags say what the opened handle itself may do, the last two what others may still
// open while it is held.
struct ModeCase {
  uint16_t mode;
  bool reads, writes;
  bool allowsReader;  // a second open with 0x40
  bool allowsWriter;  // a second open with 0x42
};

TEST_F(FileLayer, ClientModesAndTheirTranslation) {
  tree.File("m.dat", "0123456789");
  const ModeCase cases[] = {
      {0x00, true, false, true, false},  {0x12, true, true, false, false}, {0x20, true, false, true, false},
      {0x40, true, false, true, true},   {0x42, true, true, true, true},   {0x21, false, true, true, false},
      // 0x11 means write / deny write; every other value is read-only compatible.
      {0x11, false, true, true, false},  {0x33, true, false, true, false}, {0x01, true, false, true, false},
      {0x10, true, false, true, false},  {0x22, true, false, true, false}, {0x41, true, false, true, false},
  };
  // Each row holds one handle open and tries a reader and a writer beside it. Mode 0x12, for
  // example, reads and writes but shuts both out, while 0x42 lets both in.
  for (const ModeCase& c : cases) {
    int16_t h = FileOpenQuiet("T:\\M.DAT", c.mode);
    ASSERT_GT(h, 0) << std::hex << c.mode;
    char b;
    EXPECT_EQ(FileReadQuiet(h, &b, 1) >= 0, c.reads) << std::hex << c.mode;
    EXPECT_EQ(FileWriteQuiet(h, "x", 1) >= 0, c.writes) << std::hex << c.mode;
    // A refused write must be a matter of access, not of sharing or of a bad handle.
    if (!c.writes) {
      EXPECT_EQ(FileWriteQuiet(h, "x", 1), kFileErrAccess);
    }
    int16_t r = FileOpenQuiet("T:\\M.DAT", 0x40);
    EXPECT_EQ(r > 0, c.allowsReader) << std::hex << c.mode;
    // A granted second handle is closed at once, so that the writer tried next competes with the
    // first handle alone.
    if (r > 0) FileCloseQuiet(r);
    else EXPECT_EQ(r, kFileErrSharing);
    int16_t w = FileOpenQuiet("T:\\M.DAT", 0x42);
    EXPECT_EQ(w > 0, c.allowsWriter) << std::hex << c.mode;
    if (w > 0) FileCloseQuiet(w);
    else EXPECT_EQ(w, kFileErrSharing);
    EXPECT_EQ(FileCloseQuiet(h), 0);
  }
  EXPECT_TRUE(calls().empty());  // quiet forms never report
}

TEST_F(FileLayer, CreateModeZeroIsReadWriteDenyAllAndTruncates) {
  tree.File("c.dat", "old content");
  // Mode 0 differs between the calls: FileOpen treats it as read-only, whereas a created file has
  // to be writable and is closed to everyone else.
  int16_t h = FileCreateQuiet("T:\\C.DAT", 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FileOpenQuiet("T:\\C.DAT", 0x40), kFileErrSharing);
  EXPECT_EQ(FileWriteQuiet(h, "new", 3), 3);
  // The write left the position at 3, so without going back to the start the read would find
  // nothing.
  ASSERT_EQ(FileSeekQuiet(h, 0, 0), 0);
  char buf[8] = {};
  // The buffer has room for 8 bytes, so a result of 3 shows that the 11 bytes of old content are
  // gone.
  EXPECT_EQ(FileReadQuiet(h, buf, sizeof buf), 3);
  EXPECT_EQ(FileSize(h), 3u);
  EXPECT_EQ(FileCloseQuiet(h), 0);
  EXPECT_EQ(tree.Read("c.dat"), "new");
  // A missing file and a missing directory on the way to it have separate codes.
  EXPECT_EQ(FileOpenQuiet("T:\\NONE.DAT", 0x40), kFileErrNotFound);
  EXPECT_EQ(FileOpenQuiet("T:\\NODIR\\NONE.DAT", 0x40), kFileErrNoPath);
  EXPECT_EQ(FileCreateQuiet("T:\\BAD|NAME", 0), kFileErrOther);
}

TEST_F(FileLayer, CreateAttrMakesAReadOnlyFile) {
  int16_t h = FileCreateAttr("T:\\RO.DAT", 0x01, 0x12);
  ASSERT_GT(h, 0);
  // The read-only attribute does not bind the handle that created the file; it takes effect for
  // the later open and delete.
  EXPECT_EQ(FileWriteQuiet(h, "abc", 3), 3);
  FileCloseQuiet(h);
  EXPECT_EQ(FileOpenQuiet("T:\\RO.DAT", 0x42), kFileErrAccess);
  EXPECT_EQ(FileDeleteQuiet("T:\\RO.DAT"), kFileErrAccess);
  EXPECT_EQ(tree.Read("RO.DAT"), "abc");
}

TEST_F(FileLayer, NameOperationsReportCodeTwiceAndTheNameUnderTheCode) {
  Hook();
  tree.File("there.txt", "t");
  tree.File("taken.txt", "k");
  struct Case {
    std::function<int16_t()> op;
    int16_t code;
    const char* name;
  };
  // Names are reported as they were passed in, apart from DriveSelect, which shows only the drive
  // in upper case: "q:\mail" becomes "Q:".
  const Case cases[] = {
      {[] { return FileOpen("T:\\MISSING.TXT", 0x20); }, kFileErrNotFound, "T:\\MISSING.TXT"},
      {[] { return FileCreate("T:\\NODIR\\NEW.TXT", 0); }, kFileErrNoPath, "T:\\NODIR\\NEW.TXT"},
      {[] { return FileDelete("T:\\GONE.TXT"); }, kFileErrNotFound, "T:\\GONE.TXT"},
      {[] { return FileRename("T:\\GONE.TXT", "T:\\X.TXT"); }, kFileErrNotFound, "T:\\GONE.TXT"},
      // When the target is in the way, the target is the name worth showing.
      {[] { return FileRename("T:\\THERE.TXT", "T:\\TAKEN.TXT"); }, kFileErrOther, "T:\\TAKEN.TXT"},
      {[] { return DirChange("T:\\NOWHERE"); }, kDirErrChange, "T:\\NOWHERE"},
      {[] { return DirMake("T:\\NODIR\\SUB"); }, kDirErrCreate, "T:\\NODIR\\SUB"},
      {[] { return DirRemove("T:\\NOWHERE"); }, kDirErrRemove, "T:\\NOWHERE"},
      {[] { return DriveSelect("q:\\mail"); }, kDirErrDrive, "Q:"},
  };
  for (const Case& c : cases) {
    calls().clear();
    EXPECT_EQ(c.op(), c.code) << c.name;
    ASSERT_EQ(calls().size(), 1u) << c.name;
    EXPECT_EQ(calls()[0].code, c.code);
    // No handle exists when a name operation fails, so the code doubles as the key under which the
    // hook can look up the name.
    EXPECT_EQ(calls()[0].handle, c.code);
    EXPECT_EQ(calls()[0].name, c.name);
    // The buffer starts as "x", so an empty result proves that FileNameFor wrote it. The name
    // lives only as long as the report, otherwise a later failure with the same code could show
    // it.
    char after[kPathSize] = "x";
    FileNameFor(c.code, after, sizeof after);
    EXPECT_STREQ(after, "") << "the stored name outlived the report: " << c.name;
  }
  // The refused rename must not have touched the file that was in the way.
  EXPECT_EQ(tree.Read("taken.txt"), "k");
}

TEST_F(FileLayer, HandleOperationsReportTheHandleAndFindTheOpenedName) {
  Hook();
  tree.File("r.txt", "read only here");
  int16_t h = FileOpen("T:\\R.TXT", 0x20);
  ASSERT_GT(h, 0);
  EXPECT_TRUE(calls().empty());
  // The handle was opened with 0x20, read-only, so all three calls that would change the file are
  // refused. The seek fails for another reason, a target before the start of the file.
  EXPECT_EQ(FileWrite(h, "x", 1), kFileErrAccess);
  EXPECT_EQ(FileSetSize(h, 0), kFileErrAccess);
  EXPECT_EQ(FileWriteLine(h, "line"), kFileErrAccess);
  EXPECT_EQ(FileSeek(h, -5, 0), kFileErrOther);
  ASSERT_EQ(calls().size(), 4u);
  for (const auto& c : calls()) {
    EXPECT_EQ(c.handle, h);
    EXPECT_EQ(c.name, "T:\\R.TXT");
  }
  EXPECT_EQ(calls()[0].code, kFileErrAccess);
  EXPECT_EQ(calls()[3].code, kFileErrOther);
  // Closing also forgets the name kept for the handle.
  EXPECT_EQ(FileClose(h), 0);
  char name[kPathSize] = "x";
  FileNameFor(h, name, sizeof name);
  EXPECT_STREQ(name, "");
  calls().clear();
  EXPECT_EQ(FileRead(h, name, 1), kFileErrOther);  // no longer open
  ASSERT_EQ(calls().size(), 1u);
  // A closed handle is still reported by its number, but there is no longer a name to go with it.
  EXPECT_EQ(calls()[0].handle, h);
  EXPECT_EQ(calls()[0].name, "");
  EXPECT_EQ(FileClose(h), kFileErrOther);
}

TEST_F(FileLayer, HookAnsweringZeroRepeatsTheOperation) {
  Hook();
  // Two zeros give two repeats: the open fails, fails again and fails a third time, and then the
  // empty queue makes the hook return the code. That makes three reports.
  Recorder().answers = {0, 0};
  EXPECT_EQ(FileOpen("T:\\LATER.TXT", 0x20), kFileErrNotFound);
  EXPECT_EQ(calls().size(), 3u);
  // A repeat that succeeds returns the operation's own result.
  calls().clear();
  Recorder().answers = {0};
  // The hook creates the file while the failure is being reported, so the repeat finds it and no
  // second report follows.
  Recorder().onCall = [this] { tree.File("LATER.TXT", "now here"); };
  int16_t h = FileOpen("T:\\LATER.TXT", 0x20);
  ASSERT_GT(h, 0);
  EXPECT_EQ(calls().size(), 1u);
  char name[kPathSize];
  // A successful repeat keeps the name under the new handle just as a first success would.
  FileNameFor(h, name, sizeof name);
  EXPECT_STREQ(name, "T:\\LATER.TXT");
  FileClose(h);
}

// Both opens fail with the same code, so two names compete for one key. The inner report has to
// put the outer name back when it ends.
TEST_F(FileLayer, AReportInsideAReportKeepsBothNames) {
  Hook();
  std::string inner;
  Recorder().onCall = [&] {
    Recorder().onCall = nullptr;
    EXPECT_EQ(FileOpen("T:\\INNER.TXT", 0x20), kFileErrNotFound);
    char name[kPathSize];
    FileNameFor(kFileErrNotFound, name, sizeof name);
    inner = name;  // back to the outer name after the inner report
  };
  EXPECT_EQ(FileOpen("T:\\OUTER.TXT", 0x20), kFileErrNotFound);
  ASSERT_EQ(calls().size(), 2u);
  // The recording hook stores its entry before it runs onCall, which puts the outer call first.
  EXPECT_EQ(calls()[0].name, "T:\\OUTER.TXT");
  EXPECT_EQ(calls()[1].name, "T:\\INNER.TXT");
  EXPECT_EQ(inner, "T:\\OUTER.TXT");
}

TEST_F(FileLayer, AReusedHandleNeverShowsTheOldName) {
  tree.File("a.txt", "a");
  tree.File("b.txt", "b");
  int16_t a = FileOpen("T:\\A.TXT", 0x40);
  ASSERT_GT(a, 0);
  EXPECT_EQ(FileCloseQuiet(a), 0);
  int16_t b = FileOpenQuiet("T:\\B.TXT", 0x40);
  // The test means something only if the number is really reused, hence the hard check. The quiet
  // open stores no name, so a leftover from A.TXT would show up here.
  ASSERT_EQ(b, a);
  char name[kPathSize] = "x";
  FileNameFor(b, name, sizeof name);
  EXPECT_STREQ(name, "");
  FileCloseQuiet(b);
}

TEST_F(FileLayer, FileNameForCutsToTheCallersBuffer) {
  tree.File("longname.txt", "l");
  int16_t h = FileOpen("T:\\LONGNAME.TXT", 0x40);
  ASSERT_GT(h, 0);
  char small[6];
  std::memset(small, 'x', sizeof small);
  // Six bytes hold five characters and the terminator. The fill of 'x' would expose a missing
  // terminator.
  FileNameFor(h, small, sizeof small);
  EXPECT_STREQ(small, "T:\\LO");
  FileClose(h);
}

TEST_F(FileLayer, ExistsSizeAndStamps) {
  tree.File("s.txt", "12345");
  tree.Dir("d");
  EXPECT_EQ(FileExists("T:\\S.TXT"), 1);
  // A directory counts as existing too.
  EXPECT_EQ(FileExists("T:\\D"), 1);
  EXPECT_EQ(FileExists("T:\\NOPE"), 0);
  EXPECT_EQ(FileExists("Q:\\S.TXT"), 0);
  EXPECT_EQ(FileExists(""), 0);
  int16_t h = FileOpenQuiet("T:\\S.TXT", 0x42);
  ASSERT_GT(h, 0);
  EXPECT_EQ(FileSize(h), 5u);
  const uint32_t date = (99u << 24) | (12u << 16) | (31u << 8);  // 1999-12-31
  // Hour, minute and second sit in the top three bytes, from the highest down, in the same way as
  // year, month and day in the date.
  const uint32_t time = (23u << 24) | (59u << 16) | (58u << 8) | 50u;
  FileSetDate(h, date);
  FileSetTime(h, time);
  EXPECT_EQ(FileGetDate(h), date);
  EXPECT_EQ(FileGetTime(h), time);
  // Years count from 1900, so 100 is the year 2000.
  FileSetDate(h, (100u << 24) | (1u << 16) | (1u << 8));
  EXPECT_EQ(FileGetTime(h), time);  // setting the date keeps the time
  FileCloseQuiet(h);
  // On a closed handle the queries answer 0, and none of them has a separate error code.
  EXPECT_EQ(FileSize(h), 0u);
  EXPECT_EQ(FileGetDate(h), 0u);
  EXPECT_EQ(FileGetTime(h), 0u);
}

TEST_F(FileLayer, DeleteAndRenameThroughTheLayer) {
  tree.File("old.txt", "payload");
  EXPECT_EQ(FileRenameQuiet("T:\\OLD.TXT", "T:\\NEW.TXT"), 0);
  EXPECT_EQ(tree.Read("NEW.TXT"), "payload");
  int16_t h = FileOpenQuiet("T:\\NEW.TXT", 0x40);
  // An open handle blocks deletion even when it only reads. Once it is closed the delete works,
  // and a second one finds nothing.
  EXPECT_EQ(FileDeleteQuiet("T:\\NEW.TXT"), kFileErrSharing);
  FileCloseQuiet(h);
  EXPECT_EQ(FileDeleteQuiet("T:\\NEW.TXT"), 0);
  EXPECT_EQ(FileDeleteQuiet("T:\\NEW.TXT"), kFileErrNotFound);
}

}  // namespace
