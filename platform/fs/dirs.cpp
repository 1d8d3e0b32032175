/*
 * Directory operations on DOS paths: each resolves the path to a host path first, passes on any
 * resolving error, then tests the cases that need their own OS/2 error number before or after the
 * system call. Changing directory only updates the drive table; the working directory of the
 * process stays as it is.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/dosfs.h"
#include "platform/fs/resolve.h"

namespace plat {

int ChangeDir(const std::string& path) {
  detail::Resolved r;
  if (int rc = detail::Resolve(path, r)) return rc;
  if (!r.lastExists) return os2::kPathNotFound;
  struct stat st;
  const std::string host = r.host();
  if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return os2::kPathNotFound;
  if (access(host.c_str(), X_OK) != 0) return os2::kAccessDenied;
  detail::SetDriveCwd(r.drive, r.components);
  return os2::kOk;
}

int MakeDir(const std::string& path) {
  detail::Resolved r;
  if (int rc = detail::Resolve(path, r)) return rc;
  // No components means the root of a drive.
  if (r.components.empty()) return os2::kAccessDenied;
  if (r.lastExists) return os2::kFileExists;
  return mkdir(r.host().c_str(), 0777) == 0 ? os2::kOk : OsErrorFromErrno(errno);
}

int RemoveDir(const std::string& path) {
  detail::Resolved r;
  if (int rc = detail::Resolve(path, r)) return rc;
  if (!r.lastExists) return os2::kPathNotFound;
  if (r.components.empty()) return os2::kAccessDenied;
  // The host knows nothing of the drives' current directories, so rmdir alone would remove one.
  if (detail::IsSomeDriveCwd(r.drive, r.components)) return os2::kCurrentDirectory;
  if (rmdir(r.host().c_str()) == 0) return os2::kOk;
  // POSIX lets rmdir report a directory with entries as EEXIST.
  if (errno == EEXIST) return os2::kDirNotEmpty;
  if (errno == ENOTDIR) return os2::kPathNotFound;
  return OsErrorFromErrno(errno);
}

int FlushDir(const std::string& path) {
  detail::Resolved r;
  if (int rc = detail::Resolve(path, r)) return rc;
  if (!r.lastExists) return os2::kPathNotFound;
  const int fd = open(r.host().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return OsErrorFromErrno(errno);
  // Settled before close, which may overwrite errno.
  const int rc = fsync(fd) == 0 ? os2::kOk : OsErrorFromErrno(errno);
  close(fd);
  return rc;
}

}  // namespace plat
