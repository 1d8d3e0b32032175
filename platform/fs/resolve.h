// DOS path parsing and resolution onto the host, component by component
// without regard to case.
#pragma once
#include <sys/stat.h>

#include <string>

#include "platform/fs/drives.h"

namespace plat::detail {

struct DosPath {
  char drive = 0;          // 'A'..'Z'; the current drive when none was given
  bool absolute = false;   // a separator followed the drive part
  Components parts;        // pieces as written, "." and ".." included
};

// Splits a DOS path; refused characters give kInvalidName.
int ParseDosPath(const std::string& text, DosPath& out);

struct Resolved {
  char drive = 0;
  std::string root;        // host directory of the drive
  Components components;   // host spelling; the last one as given when missing
  bool lastExists = true;  // false when the last component is not on disk
  struct stat st {};       // of the last component, when haveStat
  bool haveStat = false;
  std::string host() const { return JoinHost(root, components); }
};

// kInvalidName, kInvalidDrive, kPathNotFound (a directory on the way is
// missing or not a directory), kAccessDenied, kFilenameExceedRange.
int Resolve(const std::string& dosPath, Resolved& out);

// The host path of a name directly inside the exact directory, spelled as
// given, without touching the disk; false for any other path.
bool ExactHostPath(const std::string& dosPath, std::string& host);

// A descriptor of the exact directory (SetExactDirectory) when dosDir names
// it, else -1; `reopen` drops the one kept and opens the name again.
int ExactDirectoryFd(const std::string& dosDir, bool reopen = false);

// Name compared as OS/2 compares: ASCII letters folded to upper case.
std::string UpperAscii(const std::string& s);

// A host name as the client sees it (code page 437), and a name the client
// gives as the host writes it (the locale's encoding).  ASCII is the same
// on both sides; a host byte that is no character stays as it was.
std::string DosNameOf(const std::string& hostName);
std::string HostNameOf(const std::string& dosName);

}  // namespace plat::detail
