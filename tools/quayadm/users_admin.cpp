/*
 * Adds a user to a mailroom shared by one Unix group, and finds and deletes such a user's files.
 * FindGroupLayout has to succeed first: it finds the settings file whose DATA is this mailroom,
 * checks the directories and their group bits, and fills the GroupLayout that AddUser and
 * UserFiles rely on. AddUser makes its read-only checks first, then changes the group, the
 * registry and the folder in that order; it stops at the first failure, and steps already done
 * stay done. UserFiles picks directories by the owner recorded inside them, and its list is the
 * input of DeleteUserFiles.
 */
#include "tools/quayadm/users_admin.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <tuple>

#include "dispatcher/text.h"
#include "platform/fs/dosfs.h"
#include "shell/core/user_dirs.h"
#include "store/mailbox.h"

namespace quayadm {
namespace {

namespace fs = std::filesystem;

constexpr int kExitFailed = 3;
constexpr const char kLayoutHelp[] = " (see README, \"A mailroom for several Unix users\")";

// Strips blanks and tabs at both ends, and carriage returns at the end only, so lines of a CR LF
// file come out clean after getline has removed the LF.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// KEY=value lines of a settings file, keys in upper case.
bool ReadIni(const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    // Section headers need no case of their own: a line without "=" is skipped below, so the keys
    // of all sections land in one flat list.
    if (line.empty() || line[0] == ';') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // "data= /srv/mail" becomes the pair "DATA", "/srv/mail". Repeated keys are kept in file
    // order; the reader of the list decides which one counts.
    out.emplace_back(quay::Upper(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
  return true;
}

// Resolves links and relative parts, so that two spellings of one directory compare equal as
// strings. Anything that is not an existing directory gives "".
std::string RealDir(const std::string& path) {
  char real[PATH_MAX];
  if (path.empty() || !::realpath(path.c_str(), real)) return {};
  struct stat st {};
  if (::stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return real;
}

// The etc directory beside the program's own bin: /opt/x/bin/quayadm gives /opt/x/etc/orvel.
// Returns "" when the link cannot be read, and FindGroupLayout skips empty places.
std::string ProgramEtc() {
  char exe[PATH_MAX];
  // readlink writes no NUL, so one byte is held back for the terminator set below.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  exe[n] = 0;
  return fs::path(exe).parent_path().parent_path().string() + "/etc/orvel";
}

// The primary group is tested apart because the group database need not list a user among the
// members of their primary group.
bool InGroupList(const std::string& user, gid_t primary, const struct group* g) {
  if (primary == g->gr_gid) return true;
  for (char** m = g->gr_mem; m && *m; ++m)
    if (user == *m) return true;
  return false;
}

// Runs a program found on PATH without a shell, so the arguments need no quoting. Returns its exit
// code, 127 when it could not be started, or -1 when the fork failed or a signal ended it.
int RunCommand(const std::vector<std::string>& argv) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    // _exit rather than exit: the child must not flush output buffers copied from the parent or
    // run its exit handlers.
    _exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes the file and then hands it over: the owner may read and write it, the group may read it
// (0640). An existing file is overwritten.
bool WriteOwned(const std::string& path, const std::string& text, uid_t uid, gid_t gid, std::string& error) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush brings a write error, such as a full disk, to light here; the stream is closed at
    // the end of this block, before the owner changes.
    if (!out.flush()) {
      error = "cannot write " + path;
      return false;
    }
  }
  if (::chown(path.c_str(), uid, gid) != 0 || ::chmod(path.c_str(), 0640) != 0) {
    error = "cannot give " + path + " to its user: " + std::strerror(errno);
    return false;
  }
  return true;
}

// A missing or empty file gives "", so a folder without NAME.TXT never matches a non-empty user
// name.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

bool FindGroupLayout(const std::string& mailroomHost, GroupLayout& layout, std::string& missing) {
  layout = GroupLayout{};
  layout.mailroom = mailroomHost;
  const std::string root = fs::path(mailroomHost).parent_path().string();
  // Searched in this order: beside the mailroom, beside the program, then system-wide. The first
  // file that names this mailroom wins.
  std::vector<std::string> places = {root, ProgramEtc(), "/etc/orvel"};
  std::vector<std::pair<std::string, std::string>> keys;
  std::string looked;
  for (const std::string& dir : places) {
    if (dir.empty()) continue;
    const std::string path = dir + "/ORVELSYS.INI";
    looked += (looked.empty() ? "" : ", ") + path;
    std::vector<std::pair<std::string, std::string>> found;
    if (!ReadIni(path, found)) continue;
    // A settings file for another mailroom is passed over. DATA goes through RealDir because
    // mailroomHost is a real path, and a link in the file would otherwise not match.
    for (const auto& [k, v] : found)
      if (k == "DATA" && RealDir(v) == mailroomHost) {
        layout.systemIni = path;
        keys = found;
      }
    if (!layout.systemIni.empty()) break;
  }
  if (layout.systemIni.empty()) {
    missing = "no ORVELSYS.INI with DATA=" + mailroomHost + " (looked at " + looked + ")" + kLayoutHelp;
    return false;
  }
  std::string usersDir, mailboxes;
  // When a key is repeated, the last one counts.
  for (const auto& [k, v] : keys) {
    if (k == "USERS_DIR") usersDir = v;
    if (k == "MAILBOXPATH") mailboxes = v;
  }
  // Both keys get the same two checks, set and an existing directory, and each resolved path goes
  // to its own layout field through the pointer.
  for (const auto& [key, value, out] : {std::tuple<const char*, std::string, std::string*>{"USERS_DIR", usersDir, &layout.usersDir},
                                        {"MAILBOXPATH", mailboxes, &layout.mailboxes}}) {
    if (value.empty()) {
      missing = layout.systemIni + " sets no " + key + kLayoutHelp;
      return false;
    }
    *out = RealDir(value);
    if (out->empty()) {
      missing = std::string(key) + "=" + value + " (" + layout.systemIni + ") is not a directory" + kLayoutHelp;
      return false;
    }
  }
  struct stat st {};
  // 02070 is the setgid bit (02000) plus read, write and search for the group (0070). Mode 2770
  // passes; 0770 fails for want of setgid, and 2750 for want of group write.
  if (::stat(mailroomHost.c_str(), &st) != 0 || (st.st_mode & 02070) != 02070) {
    missing = "the mailroom " + mailroomHost + " is not a group's (mode 2770; quayadm init DIR --group GROUP)";
    return false;
  }
  layout.gid = st.st_gid;
  const struct group* g = ::getgrgid(st.st_gid);
  // A group id without a name in the database is shown as its number.
  layout.group = g ? g->gr_name : std::to_string(st.st_gid);
  const struct {
    const std::string& dir;
    const char* key;
    unsigned needs;   // group permission bits the layout gives
    const char* mode;
  } dirs[] = {{layout.usersDir, "USERS_DIR", 0050, "2750"}, {layout.mailboxes, "MAILBOXPATH", 0070, "3770"}};
  for (const auto& d : dirs) {
    // Only the group's bits are compared, so 2750 passes for USERS_DIR since 2750 & 0050 is 0050.
    // The setgid and sticky digits of the mode text serve the hint in the message alone.
    if (::stat(d.dir.c_str(), &st) != 0 || st.st_gid != layout.gid || (st.st_mode & d.needs) != d.needs) {
      missing = std::string(d.key) + " " + d.dir + " is not the group " + layout.group + "'s (install -d -g " +
                layout.group + " -m " + d.mode + ")";
      return false;
    }
  }
  return true;
}

int AddUser(const GroupLayout& layout, Registry& registry, const AddUserRequest& request) {
  const std::string name = quay::Upper(request.name);
  std::string unixUser = request.unixUser;
  if (unixUser.empty()) {
    unixUser = request.name;
    std::transform(unixUser.begin(), unixUser.end(), unixUser.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  const struct passwd* pw = ::getpwnam(unixUser.c_str());
  if (!pw) {
    std::cerr << "quayadm: there is no Unix user " << unixUser << " (give --unix-user USER)\n";
    return kExitFailed;
  }
  // Copied at once, because the record getpwnam returns may be overwritten by later lookups.
  const uid_t uid = pw->pw_uid;
  const gid_t primary = pw->pw_gid;
  if (::geteuid() != 0) {
    std::cerr << "quayadm: adduser needs root: it puts " << unixUser << " in the group " << layout.group
              << " and gives the folder to " << unixUser << "\n";
    return kExitFailed;
  }
  // The folder: the first candidate free, or one already holding this name.
  std::string folder;
  for (const std::string& candidate : UserDirCandidates(name)) {
    const std::string dir = layout.usersDir + "/" + candidate;
    // Accepting a folder whose NAME.TXT already holds this name lets a returning user get the same
    // folder again; a folder of someone else moves the search to the next candidate.
    if (!fs::exists(dir) || FirstLine(dir + "/NAME.TXT") == name) {
      folder = dir;
      break;
    }
  }
  if (folder.empty()) {
    std::cerr << "quayadm: no free folder for " << name << " under " << layout.usersDir << "\n";
    return kExitFailed;
  }

  const struct group* g = ::getgrgid(layout.gid);
  if (!g || !InGroupList(unixUser, primary, g)) {
    // -a adds to the user's supplementary groups; -G alone would replace them. This comes before
    // registry.Add, so a failed usermod leaves no registered name behind.
    if (RunCommand({"usermod", "-aG", layout.group, unixUser}) != 0) {
      std::cerr << "quayadm: usermod -aG " << layout.group << " " << unixUser << " failed\n";
      return kExitFailed;
    }
    std::cout << "added the Unix user " << unixUser << " to the group " << layout.group
              << " (it counts from their next login)\n";
  }
  std::string queue;
  const Outcome added = registry.Add(name, request.app, request.password, queue);
  if (!added.ok) {
    std::cerr << "quayadm: " << added.message << "\n";
    return kExitFailed;
  }
  std::cout << added.message << "\n";

  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string error;
  // The user owns the folder and the mailroom's group may read and enter it, but not write (0750).
  if (ec || ::chown(folder.c_str(), uid, layout.gid) != 0 || ::chmod(folder.c_str(), 0750) != 0) {
    std::cerr << "quayadm: cannot make " << folder << " " << unixUser << "'s: " << std::strerror(errno) << "\n";
    return kExitFailed;
  }
  // NAME.TXT is written every time, while an existing mail.ini is left alone to keep the user's
  // settings. FirstLine drops the CR again when it reads the name back.
  if (!WriteOwned(folder + "/NAME.TXT", name + "\r\n", uid, layout.gid, error) ||
      (!fs::exists(folder + "/mail.ini") &&
       !WriteOwned(folder + "/mail.ini", "WARN_DELETE=Y\r\nINCOMING_ACTION=BEEP,POPUP\r\n", uid, layout.gid, error))) {
    std::cerr << "quayadm: " << error << "\n";
    return kExitFailed;
  }
  std::cout << "made " << folder << " (NAME.TXT, mail.ini) for " << unixUser << "; the mailbox is made under "
            << layout.mailboxes << " at the first start\n";
  return 0;
}

std::vector<std::string> UserFiles(const GroupLayout& layout, const std::string& nameIn) {
  const std::string name = quay::Upper(nameIn);
  std::vector<std::string> out;
  // Looks at every candidate and does not stop at the first match, so all folders carrying the
  // name are listed.
  for (const std::string& candidate : UserDirCandidates(name)) {
    const std::string dir = layout.usersDir + "/" + candidate;
    if (FirstLine(dir + "/NAME.TXT") == name) out.push_back(dir);
  }
  // Mailbox directories whose index names the user as its owner.
  const char* drives = std::getenv("ORVEL_DRIVES");
  // CheckMailboxDir takes a drive path, so the mailboxes directory is mapped to M: for the scan:
  // "C=/a" becomes "C=/a,M=/boxes". The reload makes the new value take effect.
  const std::string saved = drives ? drives : "";
  ::setenv("ORVEL_DRIVES", (saved + (saved.empty() ? "" : ",") + "M=" + layout.mailboxes).c_str(), 1);
  plat::DrivesReload();
  std::error_code ec;
  // With the error code given, a directory that cannot be opened yields no entries instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(layout.mailboxes, ec)) {
    char owner[64] = "";
    const std::string dir = entry.path().filename().string();
    if (entry.is_directory() && CheckMailboxDir("M:\\", dir.c_str(), owner) == 1 && quay::Upper(owner) == name)
      out.push_back(entry.path().string());
  }
  ::setenv("ORVEL_DRIVES", saved.c_str(), 1);
  // The mapping belongs to the whole process, so it must be put back before returning, or later
  // drive access would still see the temporary M:.
  plat::DrivesReload();
  return out;
}

// Removes each path with everything below it, without checking whose it is; pass only what
// UserFiles returned. A failure is reported and the remaining paths are still tried.
bool DeleteUserFiles(const std::vector<std::string>& paths) {
  bool ok = true;
  for (const std::string& p : paths) {
    std::error_code ec;
    fs::remove_all(p, ec);
    if (ec) {
      std::cerr << "quayadm: cannot delete " << p << ": " << ec.message() << "\n";
      ok = false;
    } else {
      std::cout << "deleted " << p << "\n";
    }
  }
  return ok;
}

}  // namespace quayadm
