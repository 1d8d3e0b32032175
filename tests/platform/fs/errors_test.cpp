/*
 * Checks the two tables that turn a host error into the code callers see: errno to an OS/2 error
 * number, then that number to a shared file code. Each stage is tested on its own, with one row
 * for each input.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/fs/dosfs.h"

namespace {

namespace os2 = plat::os2;

TEST(ErrnoMap, EveryClassHasItsOs2Number) {
  struct Case {
    int err;
    int os2;
  };
  // Several errno values share one number, as EAGAIN, EDEADLK and ENOLCK all give a lock
  // violation, so the errno cannot be recovered from the result.
  const Case cases[] = {
      {0, os2::kOk},
      {ENOENT, os2::kFileNotFound},
      {ENOTDIR, os2::kPathNotFound},
      {ELOOP, os2::kPathNotFound},
      {EACCES, os2::kAccessDenied},
      {EPERM, os2::kAccessDenied},
      {EROFS, os2::kAccessDenied},
      {EISDIR, os2::kAccessDenied},
      {ENOTCONN, os2::kAccessDenied},   // a network mount whose client or server went
      {EBUSY, os2::kSharingViolation},
      {ETXTBSY, os2::kSharingViolation},
      {EAGAIN, os2::kLockViolation},
      {EDEADLK, os2::kLockViolation},
      {ENOLCK, os2::kLockViolation},
      {ENOSPC, os2::kDiskFull},
      {EDQUOT, os2::kDiskFull},
      {EEXIST, os2::kFileExists},
      {EMFILE, os2::kTooManyOpenFiles},
      {ENFILE, os2::kTooManyOpenFiles},
      {EBADF, os2::kInvalidHandle},
      {EINVAL, os2::kInvalidParameter},
      {EXDEV, os2::kNotSameDevice},
      {ENOTEMPTY, os2::kDirNotEmpty},
      {ENAMETOOLONG, os2::kFilenameExceedRange},
      {ENXIO, os2::kOpenFailed},
      {ENODEV, os2::kOpenFailed},
      {EPIPE, os2::kBrokenPipe},
      {EIO, os2::kOther},
      {EFBIG, os2::kOther},
      {ESTALE, os2::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::OsErrorFromErrno(c.err), c.os2) << "errno " << c.err;
}

TEST(ErrnoMap, Os2NumbersBecomeTheSharedFileCodes) {
  struct Case {
    int os2;
    int code;
  };
  // Seven numbers have a code of their own choosing, with 2 and 110 sharing -1220. The others
  // tried fall to -1200, even one as large as 1000.
  const Case cases[] = {
      {2, -1220}, {3, -1270}, {5, -1240}, {32, -1260}, {33, -1250}, {110, -1220}, {112, -1210},
      // anything else
      {4, -1200}, {6, -1200}, {15, -1200}, {80, -1200}, {87, -1200}, {123, -1200}, {145, -1200}, {1000, -1200},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::FileErrorCode(c.os2), c.code) << "OS/2 error " << c.os2;
}

}  // namespace
