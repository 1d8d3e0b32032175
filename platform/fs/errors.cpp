/*
 * Translates host errno values into OS/2 error codes, and OS/2 codes into a smaller set of
 * negative file error codes. The two steps can be chained: ENOSPC becomes kDiskFull, which becomes
 * -1210. Both are plain switches without state.
 */
#include <cerrno>

#include "platform/fs/dosfs.h"

namespace plat {

int OsErrorFromErrno(int err) {
  switch (err) {
    case 0: return os2::kOk;
    case ENOENT: return os2::kFileNotFound;
    case ENOTDIR:
    case ELOOP: return os2::kPathNotFound;
    case EMFILE:
    case ENFILE: return os2::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    // A network share whose client or server has gone.
    case ENOTCONN: return os2::kAccessDenied;
    case EBADF: return os2::kInvalidHandle;
    case EXDEV: return os2::kNotSameDevice;
    case EBUSY:
    case ETXTBSY: return os2::kSharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK: return os2::kLockViolation;
    case EEXIST: return os2::kFileExists;
    case EINVAL: return os2::kInvalidParameter;
    case EPIPE: return os2::kBrokenPipe;
    case ENXIO:
    case ENODEV: return os2::kOpenFailed;
    case ENOSPC:
    case EDQUOT: return os2::kDiskFull;
    case ENOTEMPTY: return os2::kDirNotEmpty;
    case ENAMETOOLONG: return os2::kFilenameExceedRange;
    // Whatever has no case above, such as EIO, ends here, so the original errno cannot be
    // recovered from the result.
    default: return os2::kOther;
  }
}

std::int16_t FileErrorCode(int os2Error) {
  switch (os2Error) {
    case os2::kFileNotFound:
    case os2::kOpenFailed: return -1220;
    case os2::kPathNotFound: return -1270;
    case os2::kAccessDenied: return -1240;
    case os2::kSharingViolation: return -1260;
    case os2::kLockViolation: return -1250;
    case os2::kDiskFull: return -1210;
    // kOk has no case either, so success must be ruled out before calling.
    default: return -1200;
  }
}

}  // namespace plat
