#include "addressing/names_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <unordered_set>
#include <vector>

#include "addressing/route.h"
#include "platform/fs/dosfs.h"
#include "ui/files/files.h"
#include "ui/files/report.h"
#include "ui/msgbox/msgbox.h"

int16_t (*gNamesMessage)(int16_t code, const char* extra) = MsgBox;

namespace {

constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;
constexpr const char kRoutesSection[] = "[ROUTES]";
constexpr uint32_t kReadChunk = 4096;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool AllSpaces(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Splits bytes into lines: CR ends a line and a LF right after it is
// dropped; a bare LF ends a line too (files edited here); a Ctrl-Z as the
// last byte is dropped.  At most kNamesLineKeep characters of a line are
// kept.  The sink answers false to stop.
template <class Sink>
class LineSplitter {
 public:
  explicit LineSplitter(Sink& sink) : sink_(sink) {}

  bool Feed(std::string_view bytes) {
    for (char c : bytes) {
      if (stopped_) return false;
      if (pendingCtrlZ_) {
        pendingCtrlZ_ = false;
        Add(kCtrlZ);
      }
      if (c == kCtrlZ) {
        pendingCtrlZ_ = true;
        continue;
      }
      Add(c);
    }
    return !stopped_;
  }

  void Finish() {
    if (!stopped_ && any_) End();
  }

 private:
  void End() {
    if (!sink_(std::string_view(line_))) stopped_ = true;
    line_.clear();
    any_ = false;
  }
  void Add(char c) {
    if (c == kLf) {
      if (!afterCr_) End();
      afterCr_ = false;
      return;
    }
    afterCr_ = c == kCr;
    if (afterCr_) {
      End();
      return;
    }
    any_ = true;
    if (line_.size() < static_cast<std::size_t>(kNamesLineKeep)) line_ += c;
  }

  Sink& sink_;
  std::string line_;
  bool any_ = false, afterCr_ = false, pendingCtrlZ_ = false, stopped_ = false;
};

// The entry of one address-book-style line, or a line error.
struct ParsedLine {
  NameEntry entry;
  int16_t routeError = 0;
  bool ok = false;
};

ParsedLine ParseEntryLine(std::string_view raw, int t, bool member) {
  ParsedLine out;
  const std::string line(raw);
  int pos = 0;
  RouteToken token;
  if (ReadRouteToken(line.c_str(), pos, kNameBudget, token) != 0) return out;
  const bool plain = token.kind == TokenKind::kName && token.text.find('"') == std::string::npos;
  const bool list = member && token.kind == TokenKind::kListName && token.text.size() > 1;
  if (!plain && !list) return out;
  out.entry.name = Upper(token.text);
  if (line[static_cast<std::size_t>(pos)] == ';') {
    const char* rest = line.c_str() + pos + 1;
    if (t == kTableAutoLogin) {
      int p = 0;
      RouteToken word;
      if (ReadRouteToken(rest, p, kSecondWordBudget, word) != 0) return out;
      if (word.kind == TokenKind::kName && word.text.find('"') == std::string::npos) {
        out.entry.second = Upper(word.text);
      } else if (word.kind != TokenKind::kEnd) {
        return out;
      }
    } else if (!AllSpaces(rest)) {
      RecipientTree check;
      int16_t r = check.Start();
      if (r == 0) r = ParseRoute(check, rest, false);
      if (r != 0) {
        out.routeError = r;
        return out;
      }
      out.entry.second = rest;
    }
  }
  out.ok = true;
  return out;
}

bool ValidListName(const std::string& name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kNameMax)) return false;
  for (std::size_t i = name[0] == '*' ? 1 : 0; i < name.size(); ++i)
    if (!IsNameChar(static_cast<unsigned char>(name[i]))) return false;
  return name != "*";
}

class TableReader {
 public:
  explicit TableReader(int t) : t_(t) {}

  bool operator()(std::string_view raw) {
    ++lineNo_;
    if (lineNo_ == 1) {
      const std::string upper = Upper(raw);
      routes_ = upper == kRoutesSection;
      if (!routes_ && upper != NamesSectionLine(t_)) return Fail(kNamesErrSection);
      return true;
    }
    if (raw.empty()) return false;
    if (!IsListTable(t_) || routes_) return EntryLine(raw);
    return ListLine(Upper(raw));
  }

  NamesReadResult Finish() {
    if (result_.code == 0 && lineNo_ == 0) result_.code = kNamesErrSection;
    if (result_.code == kNamesErrSection) {
      entries_.clear();
      lists_.clear();
    }
    if (int16_t r = NamesTakeLoaded(t_, std::move(entries_), std::move(lists_)); r != 0) result_.code = r;
    return result_;
  }

 private:
  bool Fail(int16_t code, int16_t routeError = 0) {
    result_.code = code;
    result_.line = lineNo_;
    result_.routeError = routeError;
    return false;
  }

  bool EntryLine(std::string_view raw) {
    ParsedLine p = ParseEntryLine(raw, t_, false);
    if (!p.ok) return Fail(kNamesErrLine, p.routeError);
    // A list file opened as routes is checked but has no lists to fill.
    if (!IsListTable(t_)) entries_.push_back(std::move(p.entry));
    return true;
  }

  bool ListLine(const std::string& line) {
    if (line[0] == '>') {
      std::string name = line.substr(1);
      name.erase(0, name.find_first_not_of(' '));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!ValidListName(name)) return Fail(kNamesErrLine);
      if (!seen_.insert(name).second) {
        current_ = nullptr;  // a second list of that name: its members go
        return true;
      }
      lists_.emplace_back();
      lists_.back().name = std::move(name);
      current_ = &lists_.back();
      return true;
    }
    if (!current_) return true;
    ParsedLine p = ParseEntryLine(line, t_, true);
    if (!p.ok) return Fail(kNamesErrLine, p.routeError);
    current_->members.push_back(std::move(p.entry));
    return true;
  }

  int t_;
  int lineNo_ = 0;
  bool routes_ = false;
  NamesReadResult result_;
  std::vector<NameEntry> entries_;
  std::vector<MailList> lists_;
  std::unordered_set<std::string> seen_;
  MailList* current_ = nullptr;
};

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

void AppendEntry(std::string& out, const NameEntry& e) {
  out += e.name;
  if (!e.second.empty()) {
    out += ';';
    out += e.second;
  }
  out += "\r\n";
}

}  // namespace

const char* NamesSectionLine(int t) {
  switch (t) {
    case kTableAutoLogin: return "[YOUR]";
    case kTableTheirs:
    case kTableAuxTheirs: return "[THEIR]";
    default: return "[MAILLIST]";
  }
}

NamesReadResult NamesReadText(int t, std::string_view bytes) {
  NamesUnload(t);
  try {
    TableReader reader(t);
    {
      LineSplitter<TableReader> split(reader);
      split.Feed(bytes);
      split.Finish();
    }
    return reader.Finish();
  } catch (const std::bad_alloc&) {
    NamesUnload(t);
    return NamesReadResult{kNamesNoMemory, 0, 0};
  }
}

std::string NamesFileText(int t) {
  std::string out;
  AppendLine(out, NamesSectionLine(t));
  const int n = NamesCount(t);
  for (int i = 0; i < n; ++i) {
    if (IsListTable(t)) {
      const MailList* l = NamesListAt(t, i);
      AppendLine(out, ">" + l->name);
      for (const NameEntry& m : l->members) AppendEntry(out, m);
    } else {
      AppendEntry(out, *NamesEntryAt(t, i));
    }
  }
  return out;
}

namespace {

// Reads the open file to the end of its entries.  0, or a read error.
int16_t ReadOpenFile(int t, int16_t fh, NamesReadResult& result) {
  NamesUnload(t);
  TableReader reader(t);
  LineSplitter<TableReader> split(reader);
  std::vector<char> buffer(kReadChunk);
  int16_t failure = 0;
  for (;;) {
    const int32_t got = FileRead(fh, buffer.data(), kReadChunk);
    if (got < 0 && got != kFileErrEof) {
      failure = static_cast<int16_t>(got);
      break;
    }
    if (got <= 0) break;
    if (!split.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) break;
  }
  if (!failure) split.Finish();
  result = reader.Finish();
  return failure;
}

}  // namespace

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
    gNamesMessage(kNamesNoMemory, nullptr);
    return kNamesNoMemory;
  }
  FileClose(fh);
  const int16_t tableMessage = static_cast<int16_t>(-11011 - t);
  if (failure) {
    gNamesMessage(tableMessage, path);
    return failure;
  }
  switch (result.code) {
    case 0: return 0;
    case kNamesErrLine: {
      if (result.routeError) gNamesMessage(result.routeError, nullptr);
      char text[64];
      std::snprintf(text, sizeof text, "Error in file on line %d", result.line);
      MsgSetText(text);
      gNamesMessage(kNamesErrLine, path);
      return kNamesErrLine;
    }
    case kNamesNoMemory: gNamesMessage(kNamesNoMemory, nullptr); return kNamesNoMemory;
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
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash == 0 ? 1 : slash);
  std::string temp = dir + "/.names.XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back(0);
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return static_cast<int16_t>(HostErrorCode(errno));
  temp = name.data();
  mode_t mode = 0600;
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
    gNamesMessage(kNamesNoMemory, nullptr);
    return kNamesNoMemory;
  }
  const int16_t r = WriteNamesFile(path, text, t == kTableAutoLogin);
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
    gNamesMessage(kNamesErrCycle, nullptr);
    NamesUnload(t);
  }
}
