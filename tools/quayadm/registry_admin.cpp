/*
 * Creates mailrooms and edits NAMES.DAT, which it treats as a zeroed header followed by fixed-size
 * records addressed by their position. A change opens the file exclusively, reads or searches the
 * records, writes, flushes and closes, and keeps the first error code it meets on the way. Holding
 * the file from the read to the write is what keeps a record number or a newly chosen queue name
 * valid. User and application names are put into upper case before they are compared or stored.
 * Results come back as an Outcome whose message is ready to show.
 */
#include "tools/quayadm/registry_admin.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addressing/route.h"
#include "dispatcher/constants.h"
#include "dispatcher/digest.h"
#include "dispatcher/errors.h"
#include "dispatcher/login_marks.h"
#include "dispatcher/names_file.h"
#include "dispatcher/text.h"
#include "platform/fs/dosfs.h"

namespace quayadm {
namespace {

Outcome Fail(const std::string& what, std::int16_t code) {
  return {false, what + " (" + quay::DetailText(code, "", 0) + ", code " + std::to_string(code) + ")"};
}

// Gives the part of each file name before its first dot, in upper case, or the whole name when it
// has no dot. A queue with several files appears several times, which does no harm because the
// list is only searched.
std::vector<std::string> FileBaseNames(const std::string& mailroom) {
  std::vector<std::string> names;
  plat::DirSearch search;
  plat::FindEntry e;
  for (int rc = search.First(mailroom + "*.*", 0, e); rc == 0; rc = search.Next(e)) {
    std::string base = quay::Upper(e.name.substr(0, e.name.find('.')));
    names.push_back(base);
  }
  return names;
}

// The cast matters where char is signed: a byte such as 0x84 would otherwise be negative and count
// as a control character.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }

// What a character an address cannot hold in a name means there.
std::string SeparatorRole(unsigned char c) {
  switch (c) {
    case ',': return "separates the recipients of an address";
    case ':': return "separates the hops of a route";
    case '(':
    case ')': return "groups the recipients behind a hop";
    case '"': return "quotes a qualifier in an address";
    case '*': return "begins the name of a mailing list";
    case ';': return "ends a name in the names files";
    default: return "cannot be in a name of an address";
  }
}

}  // namespace

// Looser than NameProblem: a user name with a leading blank passes here but is refused there.
bool IsValidName(const std::string& name, bool isUser) {
  if (name.empty() || name.size() > 23) return false;
  if (isUser && name[0] == '*') return false;
  return std::none_of(name.begin(), name.end(), IsControl);
}

std::string NameProblem(const std::string& name, bool isUser) {
  if (name.empty()) return "it is empty";
  if (name.size() > 23) return std::to_string(name.size()) + " characters, at most 23 are allowed";
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Control characters are caught first, for users and applications alike, so that they are
    // shown as hex and never put raw into the message. Positions count from 1.
    if (IsControl(static_cast<char>(c))) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      return std::string("control character ") + hex + " at position " + std::to_string(i + 1);
    }
    if (isUser && !IsNameChar(c)) return "\"" + std::string(1, static_cast<char>(c)) + "\" " + SeparatorRole(c);
  }
  if (isUser && (name.front() == ' ' || name.back() == ' '))
    return "a blank at its start or end is dropped from an address";
  return "";
}

// Tries numbers upwards from 1 and takes the first free one. "Ann-Marie" gives the prefix ANNMA
// and then ANNMA001, or ANNMA002 if that is taken; "Al" gives AL000001. A name without any A-Z or
// 0-9 uses Q as its prefix. The result is empty when every number for the prefix is in use.
std::string MakeQueueName(const std::string& user, const std::vector<std::string>& taken) {
  std::string prefix;
  for (char c : quay::Upper(user)) {
    if (prefix.size() == 5) break;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) prefix += c;
  }
  if (prefix.empty()) prefix = "Q";
  const std::size_t width = quay::kQueueNameLength - prefix.size();
  unsigned limit = 1;
  // Ten to the power of the digits left: three digits give a limit of 1000, so 999 is the last
  // number tried and the padding below never gets a negative length.
  for (std::size_t i = 0; i < width; ++i) limit *= 10;
  for (unsigned n = 1; n < limit; ++n) {
    std::string digits = std::to_string(n);
    std::string name = prefix + std::string(width - digits.size(), '0') + digits;
    if (std::find(taken.begin(), taken.end(), name) == taken.end()) return name;
  }
  return "";
}

std::string MapMailroom(const std::string& hostDir) {
  ::setenv("ORVEL_DRIVES", ("Q=" + hostDir).c_str(), 1);
  // The drive table has to be reloaded after the variable is set, or paths on Q: would not follow
  // the new mapping.
  plat::DrivesReload();
  return "Q:\\";
}

Outcome InitMailroom(const std::string& hostDir, const std::string& group, gid_t gid) {
  struct stat st {};
  // Remembered for undo, which may remove the directory only if this call made it.
  const bool existed = ::stat(hostDir.c_str(), &st) == 0;
  if (existed && !S_ISDIR(st.st_mode)) return {false, hostDir + " is not a directory"};
  const std::string names = hostDir + "/NAMES.DAT";
  if (existed && ::stat(names.c_str(), &st) == 0) return {false, names + " already exists"};
  const mode_t modeBefore = st.st_mode & 07777;
  // The umask can strip bits from this mode; the chmod further down puts them back.
  if (!existed && ::mkdir(hostDir.c_str(), 02770) != 0)
    return {false, "cannot create " + hostDir + ": " + std::strerror(errno)};
  // Becomes true only after CreateExclusive succeeds, so undo never deletes a NAMES.DAT that
  // somebody else created since the check above.
  bool created = false;
  // A failure takes back what was made, so that a retry starts afresh.
  auto undo = [&](Outcome failed) {
    // The file has to go before the directory, because rmdir removes only an empty one.
    if (created) ::unlink(names.c_str());
    if (existed) ::chmod(hostDir.c_str(), modeBefore);
    else ::rmdir(hostDir.c_str());
    failed.message += "; nothing was made";
    return failed;
  };
  // Every member of the directory's group works in the mailroom, and new
  // files take the directory's group.
  if (::stat(hostDir.c_str(), &st) == 0) ::chmod(hostDir.c_str(), (st.st_mode & 07777) | 02770);
  // From here the file is reached by its DOS path through the quay calls, while stat, chmod, chown
  // and undo keep using the host path. Both name the same file.
  const std::string dos = MapMailroom(hostDir) + "NAMES.DAT";
  quay::FileHandle file = 0;
  std::int16_t rc = quay::CreateExclusive(dos, file);
  if (rc != 0) return undo(Fail("cannot create " + names, rc));
  created = true;
  std::vector<std::uint8_t> header(quay::kNamesHeaderSize, 0);
  rc = quay::WriteAll(file, header.data(), static_cast<std::uint32_t>(header.size()));
  if (rc == 0) rc = quay::Flush(file);
  // The file is closed even after a failed write, and a close error counts only when nothing
  // failed earlier.
  std::int16_t closed = quay::CloseFile(file);
  if (rc == 0) rc = closed;
  if (rc != 0) return undo(Fail("cannot write " + names, rc));
  if (!group.empty()) {
    // An owner of -1 leaves the owner as it is and changes the group alone.
    for (const std::string& path : {hostDir, names})
      if (::chown(path.c_str(), static_cast<uid_t>(-1), gid) != 0)
        return undo({false, "cannot give " + path + " to the group " + group + ": " + std::strerror(errno)});
    // chown may clear the set-group-id bit; new files need it.
    if (::stat(hostDir.c_str(), &st) == 0) ::chmod(hostDir.c_str(), (st.st_mode & 07777) | 02770);
  }
  return {true, "created mailroom " + hostDir + " with an empty NAMES.DAT" +
                    (group.empty() ? "" : "\nthe mailroom belongs to the group " + group)};
}

// Checks the upper-case form, since that is what Add stores, but quotes the name as it was typed.
// A bad user name is reported before the application name is looked at.
std::string RegistrationProblem(const std::string& user, const std::string& app) {
  if (const std::string why = NameProblem(quay::Upper(user), true); !why.empty())
    return "invalid user name \"" + user + "\": " + why;
  if (const std::string why = NameProblem(quay::Upper(app), false); !why.empty())
    return "invalid application name \"" + app + "\": " + why;
  return "";
}

// Leaves the handle open on success and on failure; closing it is up to the caller. After a
// failure the list may hold just the entries read so far.
Outcome Registry::ReadAll(quay::FileHandle file, std::vector<quay::NameEntry>& entries) const {
  entries.clear();
  std::int16_t rc = quay::ScanNameEntries(file, [&](int, const quay::NameEntry& e) {
    entries.push_back(e);
    return true;
  });
  if (rc != 0) return Fail("cannot read NAMES.DAT", rc);
  return {};
}

Outcome Registry::List(std::vector<quay::NameEntry>& entries) const {
  quay::FileHandle file = 0;
  std::int16_t rc = quay::OpenWithRetry(NamesPath(), quay::Access::SharedRead, policy_, file);
  if (rc != 0) return Fail("cannot open NAMES.DAT", rc);
  Outcome out = ReadAll(file, entries);
  quay::CloseFile(file);
  return out;
}

// Also false when NAMES.DAT cannot be opened, so false alone does not show that nobody is logged
// in.
bool Registry::LoggedIn(const std::string& queue) const {
  quay::FileHandle file = 0;
  if (quay::OpenWithRetry(NamesPath(), quay::Access::SharedRead, policy_, file) != 0) return false;
  const bool in = quay::LoggedInElsewhere(file, queue);
  quay::CloseFile(file);
  return in;
}

Outcome Registry::Add(const std::string& userIn, const std::string& appIn,
                      const std::string& password, std::string& queue) {
  const std::string user = quay::Upper(userIn), app = quay::Upper(appIn);
  // Bad names are turned away before the file is opened, so they never make other users wait for
  // it.
  if (const std::string refused = RegistrationProblem(userIn, appIn); !refused.empty()) return {false, refused};
  quay::FileHandle file = 0;
  std::int16_t rc = quay::OpenWithRetry(NamesPath(), quay::Access::Exclusive, policy_, file);
  if (rc != 0) return Fail("cannot open NAMES.DAT", rc);
  std::vector<quay::NameEntry> entries;
  Outcome out = ReadAll(file, entries);
  if (!out.ok) {
    quay::CloseFile(file);
    return out;
  }
  // File names count as taken too, so a new user is not given a queue name that leftover files
  // already carry, even if no record mentions it.
  std::vector<std::string> taken = FileBaseNames(mailroom_);
  for (const auto& e : entries) {
    // Matches and FindNameRecord take the application first and the user second, the reverse of
    // this class's own methods. Only the pair must be unique: one user may be registered for
    // several applications, each with its own queue.
    if (e.Matches(app.c_str(), user.c_str())) {
      quay::CloseFile(file);
      return {false, user + " is already registered for " + app};
    }
    taken.push_back(quay::Upper(e.queue()));
  }
  // The caller's queue is set before anything is written, so it means something only when the
  // Outcome is ok.
  queue = MakeQueueName(user, taken);
  if (queue.empty()) {
    quay::CloseFile(file);
    return {false, "no free queue name for " + user};
  }
  quay::NameEntry entry;
  entry.set_user(user.c_str());
  entry.set_app(app.c_str());
  entry.set_queue(queue.c_str());
  // DigestPassword is handed a writable buffer, hence the copy of the const argument.
  std::string pw = password;
  entry.set_digest(quay::DigestPassword(pw.data()));
  // Written on a record boundary, so a torn record left by a crash is
  // replaced rather than shifting every later record.
  const std::int64_t at = quay::NameEntryOffset(static_cast<int>(entries.size()));
  rc = quay::SetSize(file, static_cast<std::uint64_t>(at));
  if (rc == 0) rc = quay::SeekStart(file, at);
  if (rc == 0) rc = quay::WriteAll(file, entry.bytes.data(), quay::kNameEntrySize);
  if (rc == 0) rc = quay::Flush(file);
  std::int16_t closed = quay::CloseFile(file);
  if (rc == 0) rc = closed;
  if (rc != 0) return Fail("cannot write NAMES.DAT", rc);
  return {true, "added " + user + " (" + app + ") with queue " + queue};
}

Outcome Registry::Remove(const std::string& userIn, const std::string& appIn,
                         quay::NameEntry& removed) {
  const std::string user = quay::Upper(userIn), app = quay::Upper(appIn);
  quay::FileHandle file = 0;
  std::int16_t rc = quay::OpenWithRetry(NamesPath(), quay::Access::Exclusive, policy_, file);
  if (rc != 0) return Fail("cannot open NAMES.DAT", rc);
  std::vector<quay::NameEntry> entries;
  Outcome out = ReadAll(file, entries);
  if (!out.ok) {
    quay::CloseFile(file);
    return out;
  }
  auto it = std::find_if(entries.begin(), entries.end(), [&](const quay::NameEntry& e) {
    return e.Matches(app.c_str(), user.c_str());
  });
  if (it == entries.end()) {
    quay::CloseFile(file);
    return {false, user + " is not registered for " + app};
  }
  removed = *it;
  // The place in the list doubles as the record number in the file, because ReadAll keeps every
  // entry in the order of the scan.
  const int index = static_cast<int>(it - entries.begin());
  entries.erase(it);
  // The records behind the removed one move up by one; the file is held
  // exclusively, so no lookup sees it half done.
  rc = quay::SeekStart(file, quay::NameEntryOffset(index));
  // With five records and index 1 removed, the old records 2, 3 and 4 are written to places 1, 2
  // and 3. Removing the last record writes nothing here.
  for (std::size_t i = static_cast<std::size_t>(index); rc == 0 && i < entries.size(); ++i)
    rc = quay::WriteAll(file, entries[i].bytes.data(), quay::kNameEntrySize);
  // Cuts off the last place, whose record now also stands one place lower, or is the removed one
  // itself.
  if (rc == 0)
    rc = quay::SetSize(file, static_cast<std::uint64_t>(
                                 quay::NameEntryOffset(static_cast<int>(entries.size()))));
  if (rc == 0) rc = quay::Flush(file);
  std::int16_t closed = quay::CloseFile(file);
  if (rc == 0) rc = closed;
  if (rc != 0) return Fail("cannot write NAMES.DAT", rc);
  return {true, "removed " + user + " (" + app + ")"};
}

Outcome Registry::SetPassword(const std::string& userIn, const std::string& appIn,
                              const std::string& password) {
  const std::string user = quay::Upper(userIn), app = quay::Upper(appIn);
  quay::FileHandle file = 0;
  std::int16_t rc = quay::OpenWithRetry(NamesPath(), quay::Access::Exclusive, policy_, file);
  if (rc != 0) return Fail("cannot open NAMES.DAT", rc);
  quay::NameEntry entry;
  int index = -1;
  rc = quay::FindNameRecord(file, app.c_str(), user.c_str(), entry, index);
  // A successful search with a negative index means there is no such record; a failed search skips
  // the writes below and reaches the common close and error return.
  if (rc == 0 && index < 0) {
    quay::CloseFile(file);
    return {false, user + " is not registered for " + app};
  }
  std::string pw = password;
  entry.set_digest(quay::DigestPassword(pw.data()));
  // The whole record is rewritten in its old place with just the digest changed, so no other
  // record moves.
  if (rc == 0) rc = quay::SeekStart(file, quay::NameEntryOffset(index));
  if (rc == 0) rc = quay::WriteAll(file, entry.bytes.data(), quay::kNameEntrySize);
  if (rc == 0) rc = quay::Flush(file);
  std::int16_t closed = quay::CloseFile(file);
  if (rc == 0) rc = closed;
  if (rc != 0) return Fail("cannot write NAMES.DAT", rc);
  return {true, password.empty() ? "cleared the password of " + user
                                 : "set the password of " + user};
}

}  // namespace quayadm
