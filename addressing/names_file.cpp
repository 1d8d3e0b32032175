#include "addressing/names_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/fs/dosfs.h"
#include "ui/files/files.h"
#include "ui/files/report.h"
#include "ui/msgbox/msgbox.h"

int16_t (*gNamesMessage)(int16_t code, const char* extra) = MsgBox;

namespace {

constexpr uint32_t kReadChunk = 4096;

plat::HostCharset gFileCharset{plat::HostCharset::kCp437, {}};

// Reads the open file to the end of its entries.  0, or a read error.
int16_t ReadOpenFile(int t, int16_t fh, NamesReadResult& result) {
  NamesTextReader reader(t);
  std::vector<char> buffer(kReadChunk);
  // Whole, so that no character is cut between two reads.
  std::string raw;
  int16_t failure = 0;
  for (;;) {
    const int32_t got = FileRead(fh, buffer.data(), kReadChunk);
    if (got < 0 && got != kFileErrEof) {
      failure = static_cast<int16_t>(got);
      break;
    }
    if (got <= 0) break;
    raw.append(buffer.data(), static_cast<std::size_t>(got));
  }
  reader.Feed(plat::HostToCp437(raw, gFileCharset).text);
  result = reader.Finish(failure == 0);
  return failure;
}

}  // namespace

void NamesSetFileCharset(const plat::HostCharset& charset) { gFileCharset = charset; }

int16_t NamesLoad(int t, const char* path) {
  if (!path || !*path || !FileExists(path)) return 1;
  const int16_t fh = FileOpen(path, kOpenReadDenyWrite);
  if (fh < 0) return 1;
  NamesReadResult result;
  int16_t failure;
  try {
    failure = ReadOpenFile(t, fh, result);
  } catch (const std::bad_alloc&) {
    FileClose(fh);
    NamesUnload(t);
    gNamesMessage(kErrNoMemory, nullptr);
    return kErrNoMemory;
  }
  FileClose(fh);
  const int16_t tableMessage = static_cast<int16_t>(kMsgBadAutoLoginFile - t);
  if (failure) {
    gNamesMessage(tableMessage, path);
    return failure;
  }
  switch (result.code) {
    case 0: return 0;
    case kMsgNamesFileLine: {
      if (result.routeError) gNamesMessage(result.routeError, nullptr);
      char text[64];
      std::snprintf(text, sizeof text, "Error in file on line %d", result.line);
      MsgSetText(text);
      gNamesMessage(kMsgNamesFileLine, path);
      return kMsgNamesFileLine;
    }
    case kErrNoMemory: gNamesMessage(kErrNoMemory, nullptr); return kErrNoMemory;
    default: gNamesMessage(tableMessage, path); return result.code;
  }
}

namespace {

int HostErrorCode(int err) { return plat::FileErrorCode(plat::OsErrorFromErrno(err)); }

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // write sets no errno for a zero count, so one is supplied for the caller, which reads
      // errno.
      if (w == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// 0 or a file error code; the old file stays whenever it fails.
int16_t ReplaceQuiet(const char* dosPath, const std::string& bytes, bool ownerOnly) {
  std::string host;
  if (int rc = plat::ResolvePath(dosPath, host)) return plat::FileErrorCode(rc);
  const std::size_t slash = host.rfind('/');
  // rename works only within one file system, hence the target's own directory: "a/b" gives "a",
  // "/b" gives "/", "b" gives ".".
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
  std::string temp = dir + "/.names.XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back(0);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return static_cast<int16_t>(HostErrorCode(errno));
  temp = name.data();
  mode_t mode = 0600;
  // The rename puts a new file in place, so the old one's permission bits have to be copied. With
  // no old file the umask applies: 022 gives 0644.
  if (!ownerOnly) {
    struct stat st {};
    if (stat(host.c_str(), &st) == 0) {
      mode = st.st_mode & 0777;
    } else {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
  }
  // fsync comes before the rename so that the final name never refers to data not yet flushed. The
  // chain stops at the first failure, whose errno is saved before close or unlink can change it.
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), host.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return static_cast<int16_t>(HostErrorCode(err));
  }
  // The rename itself reaches the disk with the directory.
  if (int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    // Failure here is not reported: the new file is already in place under its name.
    fsync(dfd);
    close(dfd);
  }
  return 0;
}

int16_t WriteNamesFile(const char* path, const std::string& bytes, bool ownerOnly) {
  if (!path || !*path) return kFileErrNotFound;
  const int16_t r = files_detail::ReportNamed(path, [&] { return ReplaceQuiet(path, bytes, ownerOnly); });
  return r < 0 ? r : 0;
}

}  // namespace

int16_t NamesSave(int t, const char* path) {
  std::string text;
  try {
    text = NamesFileText(t);
  } catch (const std::bad_alloc&) {
    gNamesMessage(kErrNoMemory, nullptr);
    return kErrNoMemory;
  }
  const int16_t r = WriteNamesFile(path, plat::Cp437ToHost(text, gFileCharset).text, t == kTableAutoLogin);
  if (r == 0) NamesSetModified(t, false);
  return r;
}

int16_t NamesCreateEmptyFile(int t, const char* path) {
  return WriteNamesFile(path, std::string(NamesSectionLine(t)) + "\r\n", t == kTableAutoLogin);
}

void NamesLoadAll(const std::string (&paths)[kNamesTableCount], bool usePublic) {
  for (int t = 0; t < kNamesTableCount; ++t) {
    if ((t == kTableAuxTheirs || t == kTableAuxGroup) && !usePublic) continue;
    if (!paths[t].empty()) NamesLoad(t, paths[t].c_str());
  }
  for (int t : {kTableGroup, kTableAuxGroup}) {
    if (NamesCheckLists(t)) continue;
    gNamesMessage(kMsgListsCycle, nullptr);
    NamesUnload(t);
  }
}
