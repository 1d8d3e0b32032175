// What a caller is told when the mailroom refuses a file for good: the text
// that names the cause, not a busy file to try again later.
#include "tests/support/mailroom_fixture.h"

#include <sys/stat.h>

#include "dispatcher/errors.h"

using namespace quaytest;

namespace {

const char kAccessText[] = "Error accessing a mailroom file. Call Admin";

class ErrorTextTest : public OneQueueTest {
 protected:
  // The result and text of one take of ANN's queue.
  std::string TakeAnswer() {
    if (Check() != 1) return "nothing waiting";
    char name[16] = {};
    const int16_t rc = _NetReadQueue(name);
    return rc == 0 ? std::string("took ") + name : std::to_string(LastErrorCode()) + " " + ErrorText();
  }
  std::string SendAnswer(const Bytes& payload) {
    const int16_t rc = Send("ANN00001", payload);
    return rc == 0 ? "sent" : std::to_string(LastErrorCode()) + " " + ErrorText();
  }
};

// A counter that can be no counter, where it cannot be set aside either (a
// file has the set-aside folder's name).
TEST_F(ErrorTextTest, ACounterThatCanBeNoneIsNoBusyFile) {
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
  WriteHostFile(Host("DAMAGED"), Bytes{1});
  const struct {
    const char* kind;
    int (*make)(const char*);
  } odd[] = {
      {"directory", [](const char* p) { return ::mkdir(p, 0770); }},
      {"FIFO", [](const char* p) { return ::mkfifo(p, 0660); }},
  };
  for (const auto& o : odd) {
    SCOPED_TRACE(o.kind);
    const std::string counter = Host("ANN00001.CNT");
    ::unlink(counter.c_str());
    ::rmdir(counter.c_str());
    ASSERT_EQ(o.make(counter.c_str()), 0);
    const std::string expected = std::to_string(quay::kFerrAccess) + " " + kAccessText;
    EXPECT_EQ(SendAnswer(Bytes{'b'}), expected);
    EXPECT_EQ(TakeAnswer(), expected);
  }
}

// The mailroom mounted read-only: the take cannot hold the counter.
TEST_F(ErrorTextTest, AReadOnlyMailroomIsNoBusyFile) {
  ASSERT_EQ(Send("ANN00001", Bytes{'a'}), 0) << ErrorText();
  const std::string ro = dir_ + "-ro";
  ASSERT_EQ(::mkdir(ro.c_str(), 0700), 0);
  const std::string mount = "mount --bind '" + dir_ + "' '" + ro + "' 2>/dev/null && mount -o remount,bind,ro '" + ro + "'";
  if (std::system(mount.c_str()) != 0) {
    std::system(("umount '" + ro + "' 2>/dev/null").c_str());
    ::rmdir(ro.c_str());
    GTEST_SKIP() << "no read-only bind mount here";
  }
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + ro).c_str(), 1);
  plat::DrivesReload();
  quay::ResetState();
  ASSERT_EQ(Start(), 0) << ErrorText();
  char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0) << ErrorText();
  EXPECT_EQ(TakeAnswer(), std::to_string(quay::kFerrAccess) + " " + kAccessText);
  // A logged-in process keeps NAMES.DAT open: let it go before unmounting,
  // and never leave the mount behind whatever is still open.
  _NetTerminate();
  quay::ResetState();
  if (std::system(("umount '" + ro + "'").c_str()) != 0) std::system(("umount -l '" + ro + "'").c_str());
  ::rmdir(ro.c_str());
}

}  // namespace
