// quayadm: administration of an Orvel mailroom.
#include <grp.h>
#include <sys/stat.h>
#include <limits.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "dispatcher/quaynet.h"
#include "dispatcher/app_name.h"
#include "dispatcher/errors.h"
#include "dispatcher/names_file.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/retry.h"
#include "dispatcher/text.h"
#include "shell/core/version.h"
#include "tools/quayadm/bindings_admin.h"
#include "tools/quayadm/mailroom_access.h"
#include "tools/quayadm/probe.h"
#include "tools/quayadm/queue_report.h"
#include "tools/quayadm/registry_admin.h"
#include "tools/quayadm/repair.h"
#include "tools/quayadm/users_admin.h"

namespace {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;   // check found problems, or repair left some
constexpr int kExitUsage = 2;
// The command could not do its work, as when the mailroom cannot be found. Problems found by
// looking, in a mailroom or a probed directory, give 1 instead, so a script can tell the two
// apart.
constexpr int kExitFailed = 3;


// Printed on the standard output by --help; a usage error only points to it. It states limits and
// defaults that this file does not set itself, such as 600 seconds for --taken-age and 23
// characters for a user name, so a change to those needs one here too.
const char* kUsage =
    "NAME\n"
    "    quayadm - administer an Orvel mailroom\n"
    "\n"
    "SYNOPSIS\n"
    "    quayadm init DIR [--group GROUP]\n"
    "    quayadm probe DIR [--peer DIR2]\n"
    "    quayadm -m DIR add USER [--unix-user U] [--app APP] [--password | --password-stdin]\n"
    "    quayadm -m DIR remove USER [--app APP] [--delete-messages]\n"
    "    quayadm -m DIR adduser USER [--unix-user U] [--app APP] [--password | --password-stdin]\n"
    "    quayadm -m DIR deluser USER [--app APP] [--delete-messages] [--purge [--yes]]\n"
    "    quayadm -m DIR list\n"
    "    quayadm -m DIR passwd USER [--app APP] [--password-stdin]\n"
    "    quayadm -m DIR bind USER UNIXUSER [--app APP]\n"
    "    quayadm -m DIR unbind USER\n"
    "    quayadm -m DIR route add OWNER TARGET ROUTE [--app APP]\n"
    "    quayadm -m DIR route list\n"
    "    quayadm -m DIR route delete OWNER [--app APP]\n"
    "    quayadm -m DIR status\n"
    "    quayadm -m DIR check\n"
    "    quayadm -m DIR repair [--taken-age SECONDS] [--temp-age SECONDS]\n"
    "                          [--restore-set-aside] [--delete-set-aside]\n"
    "\n"
    "DESCRIPTION\n"
    "    The mailroom is the directory that the workstations share.  init creates it\n"
    "    with an empty NAMES.DAT and makes it a group directory: every member of its\n"
    "    group may send and receive mail there.  --group gives it that group (one\n"
    "    of yours; for another, nothing is made) instead of your own.\n"
    "\n"
    "    probe tries, from this host, what a mailroom relies on in DIR: byte-range\n"
    "    locks seen by another opener, rename without replace, link counts, fsync of\n"
    "    a directory, O_TMPFILE and user extended attributes; with --peer, DIR2 being\n"
    "    the same directory through another mount of the share, also locks, renames\n"
    "    and contents seen across mounts.  One line per property, what the dispatcher\n"
    "    does where one is missing, and \"safe for a mailroom\" or what makes it\n"
    "    unsafe (exit status 1).  init runs the local part first and refuses an\n"
    "    unsafe directory.\n"
    "\n"
    "    add registers a user for an application (MLNORVEL unless --app is given) and\n"
    "    gives the user a queue name of its own; --unix-user U binds it to U as\n"
    "    bind does.  --password asks for a password without echoing it,\n"
    "    --password-stdin reads it from the first line of the standard input.\n"
    "    Without either the password is empty.  passwd sets a new password in the\n"
    "    same ways (asking unless --password-stdin is given).  Asking needs a\n"
    "    terminal: without one it is a usage error.  A user name has 1 to 23\n"
    "    characters, none that an address reads as something else\n"
    "    (, : ( ) \" * ; ? / \\) and no blank at either end.\n"
    "\n"
    "    bind ties the name to a Unix account: the client then logs in as that name\n"
    "    only when the account runs it, whatever password is typed.  Any member of\n"
    "    the mailroom's group can read the passwords out of NAMES.DAT; a binding\n"
    "    is what keeps the others out.  It is kept in /etc/orvel/bindings, which\n"
    "    only root may write, so bind, unbind and add --unix-user U need root.\n"
    "    unbind removes the binding.  list and status show the bindings; a\n"
    "    binding file that is not root's alone lets no name log in, and check\n"
    "    reports it.\n"
    "\n"
    "    remove refuses a user whose queue still holds messages unless\n"
    "    --delete-messages is given, which deletes them.  It warns when a client has\n"
    "    the user logged in: that client's later sends fail.\n"
    "\n"
    "    adduser does all of adding a user to a group mailroom set up as README says\n"
    "    (an ORVELSYS.INI beside the mailroom or in /etc/orvel naming it, USERS_DIR\n"
    "    and MAILBOXPATH of the mailroom's group): puts the Unix user U (the name in\n"
    "    lower case unless --unix-user is given) in the group, registers the name,\n"
    "    binds it to U (as bind does) and makes the user's folder with NAME.TXT and\n"
    "    mail.ini, the user's own.  It needs root, and refuses a layout that\n"
    "    differs, naming what is missing.\n"
    "    deluser removes the registration as remove does; --purge also deletes the\n"
    "    user's folder and mailbox after listing them (asking, unless --yes).\n"
    "\n"
    "    route add appends an alternate route to TARGET set by OWNER; route delete\n"
    "    removes every route of OWNER.\n"
    "\n"
    "    status shows each queue: its counter W/R (W the number the next message\n"
    "    sent gets, R the number of the next one read), waiting, taken and\n"
    "    temporary files and its gaps.  check lists the problems, NAMES.DAT's own\n"
    "    among them.  repair makes a read-only counter writable, rebuilds one that\n"
    "    cannot be right, closes gaps in the numbering, queues numbered files the\n"
    "    counter does not cover, requeues taken files that nobody is receiving and\n"
    "    that were taken at least --taken-age seconds ago (600 by default), removes\n"
    "    the counters of empty queues, restores ROUTES.DAT from an orphaned\n"
    "    ROUTES.TMP and, only with --temp-age, removes temporary files of failed\n"
    "    sends of at least that age.  Every change is reported.\n"
    "\n"
    "    A queue's file that can be no message or counter (a directory, a FIFO, a\n"
    "    symbolic link, a message file that is read-only or that its reader may not\n"
    "    open) would stop the queue: a receive or a send sets it aside in the folder\n"
    "    DAMAGED of the mailroom (as NAME, or NAME.1 and up when that is taken) and\n"
    "    the queue moves on; repair does the same.  check and status list what is\n"
    "    set aside.  repair --restore-set-aside queues each set-aside message file\n"
    "    again as the newest of its queue (made readable and writable for the group\n"
    "    where it may); --delete-set-aside removes what is set aside (after any\n"
    "    restore: what could not be restored).\n"
    "\n"
    "OPTIONS\n"
    "    -m, --mailroom DIR   the mailroom directory (default: $ORVEL_MAILROOM)\n"
    "    -h, --help           this text\n"
    "    --version            the version\n"
    "\n"
    "EXIT STATUS\n"
    "    0 success; 1 check found problems or repair left some; 2 usage error;\n"
    "    3 the operation failed.\n";

// Returns the exit code, so that a caller can report and leave in one statement.
int Usage(const std::string& message) {
  std::cerr << "quayadm: " << message << "\n"
            << "Try 'quayadm --help' for more information.\n";
  return kExitUsage;
}

// What Parse gathers and Run reads. words[0] is the command and the rest are its operands. Options
// are stored whatever the command is: Run refuses a stray --group or --peer, while others, such as
// --yes with list, simply have no effect.
struct Args {
  std::vector<std::string> words;
  std::string mailroom;
  std::string app = kAppName;
  bool ask_password = false;
  bool password_stdin = false;
  bool delete_messages = false;
  std::string unix_user;
  bool purge = false;
  bool yes = false;
  quayadm::RepairOptions repair;
  std::string group;
  std::string peer;
  bool help = false;
  bool version = false;
};

// Takes the text only when strtoll consumes all of it: "600" gives 600, "10m" stops at the m and
// is refused, and so is "-1". The test for empty text is needed because strtoll would otherwise
// give 0 with nothing left over. `out` is untouched on failure.
bool ParseSeconds(const std::string& text, std::int64_t& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end || v < 0) return false;
  out = v;
  return true;
}

// Options and words may come in any order, and a repeated option with a value keeps the last one.
// Whenever this returns false, `error` holds the text for Usage.
bool Parse(int argc, char** argv, Args& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Steps the loop's own index, captured by reference, so the value is not read again as an
    // argument. The next argument is taken whatever it looks like: "--app --yes" sets the
    // application to "--yes".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "-h" || arg == "--help") {
      a.help = true;
    } else if (arg == "--version") {
      a.version = true;
    } else if (arg == "--group") {
      if (!value(a.group)) return false;
    } else if (arg == "--peer") {
      if (!value(a.peer)) return false;
    } else if (arg == "-m" || arg == "--mailroom") {
      if (!value(a.mailroom)) return false;
    } else if (arg == "--app") {
      if (!value(a.app)) return false;
    } else if (arg == "--password") {
      a.ask_password = true;
    } else if (arg == "--password-stdin") {
      a.password_stdin = true;
    } else if (arg == "--delete-messages") {
      a.delete_messages = true;
    } else if (arg == "--unix-user") {
      if (!value(a.unix_user)) return false;
    } else if (arg == "--purge") {
      a.purge = true;
    } else if (arg == "--yes") {
      a.yes = true;
    } else if (arg == "--restore-set-aside") {
      a.repair.restore_set_aside = true;
    } else if (arg == "--delete-set-aside") {
      a.repair.delete_set_aside = true;
    } else if (arg == "--taken-age" || arg == "--temp-age") {
      if (!value(v)) return false;
      std::int64_t seconds = 0;
      if (!ParseSeconds(v, seconds)) {
        error = arg + " needs a number of seconds";
        return false;
      }
      if (arg == "--taken-age") a.repair.taken_age = seconds;
      else a.repair.temp_age = seconds;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // The size test above lets a lone "-" through as a word. "--" has no special meaning and
      // ends here as an unknown option.
      error = "unknown option " + arg;
      return false;
    } else {
      a.words.push_back(arg);
    }
  }
  return true;
}

// Turns an Outcome into output and an exit code: success goes to the standard output, failure to
// the standard error with the program's name in front.
int Report(const quayadm::Outcome& o) {
  (o.ok ? std::cout : std::cerr) << (o.ok ? "" : "quayadm: ") << o.message << "\n";
  return o.ok ? kExitOk : kExitFailed;
}

// An empty line is a valid, empty password; only an input that ends before giving anything fails.
// getline removes the newline but not the carriage return of a CRLF line, which would otherwise
// become part of the password.
bool ReadPasswordLine(std::string& out) {
  if (!std::getline(std::cin, out)) return false;
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool AskPassword(const char* prompt, std::string& out) {
  // Without a terminal there are no settings to change. GetPassword tests this beforehand to give
  // a better message, so a false from here normally means that the input ended.
  if (!::isatty(STDIN_FILENO)) return false;
  termios saved{};
  ::tcgetattr(STDIN_FILENO, &saved);
  termios quiet = saved;
  // Only echo is switched off. The terminal stays in line mode, so getline still receives a whole
  // line and the user can correct it while typing.
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  // The prompt goes to the standard error, so it stays visible when the standard output is
  // redirected.
  std::cerr << prompt << std::flush;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  // The result is kept instead of returned at once, because the saved settings must be restored
  // also when the input ends; otherwise the user's shell would be left without echo.
  bool ok = static_cast<bool>(std::getline(std::cin, out));
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  // The Enter that ended the line was not echoed, so the cursor is moved to a new line here.
  std::cerr << "\n";
  return ok;
}

// The password a command was asked to set for `user`; otherwise the exit
// code, the reason already told.
int GetPassword(const Args& a, bool askByDefault, const std::string& user, std::string& password) {
  password.clear();
  // --password-stdin comes before everything else: it wins when --password is given as well, and
  // it overrides the asking that passwd does by default.
  if (a.password_stdin) {
    if (ReadPasswordLine(password)) return kExitOk;
    return Report({false, "no password on the standard input"});
  }
  // Reached by add and adduser without a password option: success with the empty password left by
  // clear(). passwd sets askByDefault and so goes on to ask.
  if (!a.ask_password && !askByDefault) return kExitOk;
  const std::string who = quay::Upper(user);
  // Asking needs a terminal: the command line was not fit for this input.
  if (!::isatty(STDIN_FILENO))
    return Usage("cannot ask for the password of " + who + ": the input is not a terminal (use --password-stdin)");
  std::string again;
  if (!AskPassword(("Password for " + who + ": ").c_str(), password) ||
      !AskPassword(("Again, the password for " + who + ": ").c_str(), again))
    return Report({false, "no password given for " + who});
  // The callers ask before they change the registry, so a mistyped password leaves everything as
  // it was.
  if (password != again) return Report({false, "the passwords differ"});
  return kExitOk;
}

// Fills up to the width but never cuts. Text as long as the column or longer still gets one blank,
// so that columns do not run together: with width 4, "AB" becomes 4 characters and "ABCD" becomes
// 5.
std::string Pad(const std::string& s, std::size_t width) {
  return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

// Shared by the registry, the reading of ROUTES.DAT and repair, so that they all treat a busy file
// alike.
quay::RetryPolicy AdminPolicy() { return quay::RetryPolicy{50, 10}; }

// Needed before the _Net calls that change routes; the other commands work on the mailroom without
// it. The path is copied because _NetInitStart takes a writable char pointer.
int StartDispatcher(const std::string& mailroom) {
  std::string text = mailroom;
  if (_NetInitStart(0, 50, 0, 0, text.data()) != 0) {
    char message[256];
    _NetGetError(message);
    std::cerr << "quayadm: " << message << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

// The registered users of a queue, joined by commas. Files can be left in a queue whose user is
// gone, hence the text for no owner.
std::string Owners(const quayadm::QueueState& q) {
  std::string s;
  for (const auto& o : q.owners) s += (s.empty() ? "" : ", ") + o;
  return s.empty() ? "no registered user" : s;
}

// Serves both status and check. checkOnly leaves out the listing and adds a closing verdict, but
// the problems and the exit code are worked out the same way, so status also returns 1 when there
// is a problem.
int Status(const std::string& mailroom, const std::vector<quay::NameEntry>& entries, bool checkOnly) {
  quayadm::MailroomState state;
  std::string error;
  if (!quayadm::InspectMailroom(mailroom, entries, state, error)) {
    std::cerr << "quayadm: " << error << "\n";
    return kExitFailed;
  }
  auto problems = quayadm::Problems(state);
  // Reads the binding files now. Their problems join the mailroom's own list, so they are printed,
  // counted and reflected in the exit code like the others.
  const quayadm::BindingsView bindings;
  for (const auto& p : bindings.Problems()) problems.push_back(p);
  if (!checkOnly) {
    if (!state.queues.empty())
      std::cout << "counter W/R: W is the number the next message sent gets, R the number of the next one "
                   "to be read\n";
    for (const auto& q : state.queues) {
      std::cout << "queue " << q.queue << " (" << Owners(q) << "): ";
      // The order of the tests matters: the numbers W/R are printed only when there is a counter
      // file and it is not empty.
      if (!q.has_counter) std::cout << "no counter";
      else if (q.dead_counter) std::cout << "empty counter file";
      else std::cout << "counter " << q.counter.next_write << "/" << q.counter.next_read;
      std::cout << ", " << q.waiting.size() << " waiting, " << q.taken.size() << " taken, "
                << q.gaps.size() << " gaps, " << q.strays.size() << " outside the counter\n";
    }
    std::cout << state.temps.size() << " temporary files\n";
    std::cout << "routes: " << (state.routes_dat ? "ROUTES.DAT" : "none")
              << (state.routes_tmp ? ", ROUTES.TMP present" : "") << "\n";
    for (const auto& line : bindings.Lines(entries)) std::cout << "binding: " << line << "\n";
  }
  for (const auto& p : problems) std::cout << "problem: " << p << "\n";
  if (checkOnly)
    std::cout << (problems.empty() ? "mailroom is consistent" : std::to_string(problems.size()) + " problems found")
              << "\n";
  return problems.empty() ? kExitOk : kExitProblems;
}

// Adding and deleting go through the dispatcher's own calls, while list reads ROUTES.DAT directly.
int RouteCommand(const Args& a, const std::string& mailroom) {
  if (a.words.size() < 2) return Usage("route needs add, list or delete");
  const std::string& what = a.words[1];
  // Comes before the subcommand is looked at, so a dispatcher that cannot start is reported ahead
  // of a wrong subcommand or a missing operand.
  if (int rc = StartDispatcher(mailroom)) return rc;
  // The _Net calls take writable char pointers and `a` is const, so the application and the
  // operands are handed over as local copies.
  std::string app = a.app;
  char message[256];
  if (what == "add") {
    // The count includes "route" and "add" themselves: 2 words and 3 operands make 5.
    if (a.words.size() != 5) return Usage("route add needs OWNER TARGET ROUTE");
    std::string owner = a.words[2], target = a.words[3], route = a.words[4];
    if (_NetSetAltRoute(app.data(), owner.data(), target.data(), route.data()) != 0) {
      _NetGetError(message);
      std::cerr << "quayadm: " << message << "\n";
      return kExitFailed;
    }
    std::cout << "added a route to " << target << " for " << app << " set by " << owner << "\n";
    return kExitOk;
  }
  if (what == "delete") {
    if (a.words.size() != 3) return Usage("route delete needs OWNER");
    std::string owner = a.words[2];
    if (_NetDeleteAltRoutes(app.data(), owner.data()) != 0) {
      _NetGetError(message);
      std::cerr << "quayadm: " << message << "\n";
      return kExitFailed;
    }
    std::cout << "deleted the routes of " << owner << " for " << app << "\n";
    return kExitOk;
  }
  if (what == "list") {
    if (a.words.size() != 2) return Usage("route list takes no arguments");
    quay::FileHandle file = 0;
    std::int16_t rc = quay::OpenWithRetry(mailroom + "ROUTES.DAT", quay::Access::SharedRead, AdminPolicy(), file);
    // A mailroom without ROUTES.DAT has no alternate routes; that is an ordinary answer, not a
    // failure.
    if (rc == quay::kFerrNotFound) {
      std::cout << "no routes\n";
      return kExitOk;
    }
    if (rc != 0) {
      std::cerr << "quayadm: cannot open ROUTES.DAT (code " << rc << ")\n";
      return kExitFailed;
    }
    quay::ScanRouteEntries(file, [](int, const quay::RouteEntry& e) {
      std::cout << Pad(e.target(), 24) << Pad(e.app(), 24) << Pad(e.owner(), 24) << e.route() << "\n";
      return true;
    });
    quay::CloseFile(file);
    return kExitOk;
  }
  return Usage("unknown route command " + what);
}

// Whether this process may give its files to the group: root may, others
// only to a group of theirs.
bool MayGiveToGroup(gid_t gid) {
  // The effective group is compared separately because POSIX leaves open whether getgroups
  // includes it.
  if (::geteuid() == 0 || ::getegid() == gid) return true;
  // A size of 0 asks only for the number of groups. The second call must then return the same
  // number: if it fails, or the set has changed in between, the answer is no.
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(n > 0 ? static_cast<std::size_t>(n) : 0);
  return n > 0 && ::getgroups(n, groups.data()) == n && std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Before anything is made, so a refused init leaves nothing to retry over.
int CheckInitGroup(const std::string& group, gid_t& gid) {
  const struct group* g = ::getgrnam(group.c_str());
  if (!g) return Usage("no group named " + group);
  // Copied out at once, since getgrnam returns storage that a later call may overwrite. An unknown
  // group is a usage error (2), while a known one the user may not use is a failed operation (3).
  gid = g->gr_gid;
  if (MayGiveToGroup(gid)) return kExitOk;
  return Report({false, "cannot give the mailroom to the group " + group +
                            ": you are not a member of it; nothing was made"});
}

// The local part of probe, in DIR or, before it is made, where it will be.
int ProbeBeforeInit(const std::string& dir) {
  struct stat st {};
  std::string where = dir;
  if (::stat(where.c_str(), &st) != 0) {
    // A directory not made yet is judged by its parent, where it will be created: "/srv/orvel" is
    // tried in "/srv", "/orvel" in "/", and plain "orvel" in the current directory.
    const std::size_t slash = where.find_last_of('/');
    where = slash == std::string::npos ? "." : slash == 0 ? "/" : where.substr(0, slash);
  }
  std::vector<quayadm::Finding> findings;
  std::string error;
  // Where nothing can be tried, init itself reports why it cannot make the mailroom.
  if (!quayadm::ProbeDirectory(where, "", findings, error)) return kExitOk;
  if (quayadm::PrintFindings(findings, true)) return kExitOk;
  std::cerr << "quayadm: " << where << " cannot hold a mailroom safely (see above)\n";
  return kExitProblems;
}

// Run asks this first, so a misspelt command is a usage error even when no mailroom is given. A
// new command needs an entry here as well as a branch in Run.
bool KnownCommand(const std::string& command) {
  for (const char* known :
       {"init", "probe", "add", "remove", "list", "passwd", "route", "status", "check", "repair", "adduser", "deluser",
        "bind", "unbind"})
    if (command == known) return true;
  return false;
}

// remove (and deluser): the registration, and the queue's files when
// --delete-messages allows it.
int RemoveUser(const Args& a, const std::string& mailroom, quayadm::Registry& registry) {
  std::vector<quay::NameEntry> entries;
  std::string error;
  // deluser comes here too, with its word count already checked under its own name.
  if (a.words.size() != 2) return Usage("remove needs USER");
  quayadm::Outcome listed = registry.List(entries);
  if (!listed.ok) return Report(listed);
  // The queue is found through the registration, by user and application together. If it is still
  // empty after the loop, there is no such registration and nothing is touched.
  std::string queue;
  for (const auto& e : entries)
    if (e.Matches(quay::Upper(a.app).c_str(), quay::Upper(a.words[1]).c_str())) queue = e.queue();
  if (queue.empty()) return Report({false, quay::Upper(a.words[1]) + " is not registered for " + quay::Upper(a.app)});
  quayadm::MailroomState state;
  quayadm::InspectMailroom(mailroom, entries, state, error);
  std::vector<std::string> files;
  bool counter = false;
  for (const auto& q : state.queues) {
    // Queues in the state are compared in upper case, so the name taken from the registry is
    // brought to the same form.
    if (q.queue != quay::Upper(queue)) continue;
    // Waiting files, files outside the counter and files already taken by a receiver all count as
    // messages that removal would lose.
    for (unsigned n : q.waiting) files.push_back(quay::NumberedFileName(q.queue, n));
    for (unsigned n : q.strays) files.push_back(quay::NumberedFileName(q.queue, n));
    for (unsigned n : q.taken) files.push_back(quay::TakenFileName(q.queue, n));
    counter = q.has_counter;
  }
  // Messages are what would be lost; the counter goes with them.
  const std::size_t messages = files.size();
  // Added after the messages were counted, so a counter alone does not call for --delete-messages.
  // With 2 waiting files, 1 taken file and a counter, the message says 3 while 4 files are
  // deleted.
  if (counter) files.push_back(quay::CounterFileName(quay::Upper(queue)));
  if (messages > 0 && !a.delete_messages)
    return Report({false, quay::Upper(a.words[1]) + " still has " + std::to_string(messages) +
                              (messages == 1 ? " message" : " messages") +
                              " in the queue; give --delete-messages to delete them"});
  // Only a warning: the removal goes on.
  if (registry.LoggedIn(queue))
    std::cerr << "quayadm: warning: " << quay::Upper(a.words[1])
              << " is logged in: a client runs under this name, and once removed it can send nothing more\n";
  quay::NameEntry removed;
  // The registration goes first and the files after it, so a removal that is refused leaves the
  // queue's files in place.
  int rc = Report(registry.Remove(a.words[1], a.app, removed));
  if (rc != kExitOk) return rc;
  for (const auto& f : files) {
    // One file that cannot be deleted does not stop the others, but it makes the exit code 3,
    // although the user is already removed.
    std::int16_t d = quay::DeleteFile(mailroom + f);
    if (d == 0) std::cout << "deleted " << f << "\n";
    else std::cerr << "quayadm: cannot delete " << f << " (code " << d << ")\n", rc = kExitFailed;
  }
  return rc;
}

// adduser and deluser: the whole task for a group mailroom.
int UsersCommand(const Args& a, const std::string& mailroomHost, const std::string& mailroom,
                 quayadm::Registry& registry) {
  const std::string& command = a.words[0];
  if (a.words.size() != 2) return Usage(command + " needs USER");
  // Refused before the Unix user is put in the group.
  if (command == "adduser")
    if (const std::string refused = quayadm::RegistrationProblem(a.words[1], a.app); !refused.empty())
      return Report({false, refused});
  quayadm::GroupLayout layout;
  std::string missing;
  // Plain deluser touches only the registration and the queue, so it also works in a mailroom that
  // is not laid out for adduser. With --purge the layout is needed to find the user's folder and
  // mailbox.
  const bool needsLayout = command == "adduser" || a.purge;
  if (needsLayout && !quayadm::FindGroupLayout(mailroomHost, layout, missing))
    return Report({false, "cannot " + command + " " + quay::Upper(a.words[1]) + ": " + missing});
  if (command == "adduser") {
    // The password starts empty and is filled in by GetPassword before AddUser runs, so a failed
    // prompt changes nothing.
    quayadm::AddUserRequest request{a.words[1], a.unix_user, a.app, ""};
    if (int rc = GetPassword(a, false, a.words[1], request.password)) return rc;
    const int rc = quayadm::AddUser(layout, registry, request);
    // The binding is made last, and only for a user who was added. The account chosen when
    // --unix-user is missing is left to BindAddedUser, which takes the name in lower case.
    return rc == kExitOk ? Report(quayadm::BindAddedUser(request.name, request.unixUser)) : rc;
  }
  std::vector<std::string> files;
  if (a.purge) {
    // Listed and confirmed before the registration is removed, so that a refusal leaves the user
    // whole.
    files = quayadm::UserFiles(layout, a.words[1]);
    for (const std::string& f : files) std::cout << "will delete " << f << "\n";
    if (!files.empty() && !a.yes) {
      // Without a terminal nobody can answer, so a script must pass --yes.
      if (!::isatty(STDIN_FILENO)) return Report({false, "give --yes to delete them without being asked"});
      std::cerr << "Delete them? [y/N] " << std::flush;
      std::string answer;
      // Only y, Y and yes agree. An empty line, another word or the end of the input counts as no
      // and ends with exit code 3.
      if (!std::getline(std::cin, answer) || (answer != "y" && answer != "Y" && answer != "yes"))
        return Report({false, "nothing deleted"});
    }
  }
  // The user's own files are deleted only after RemoveUser has fully succeeded. A queue that still
  // holds messages without --delete-messages, or a queue file that cannot be deleted, therefore
  // keeps the folder and mailbox.
  if (int rc = RemoveUser(a, mailroom, registry); rc != kExitOk) return rc;
  // Without --purge the list is empty, as it is when no files were found.
  return quayadm::DeleteUserFiles(files) ? kExitOk : kExitFailed;
}

// Carries out one command. probe and init name their directory as an operand and are finished
// before a mailroom is looked for; the others need an existing one, found in the steps between.
// The caller must make sure that there is at least one word.
int Run(const Args& a) {
  const std::string& command = a.words[0];
  if (!KnownCommand(command)) return Usage("unknown command " + command);
  if (!a.group.empty() && command != "init") return Usage("--group belongs to init");
  if (!a.peer.empty() && command != "probe") return Usage("--peer belongs to probe");
  if (command == "probe") {
    if (a.words.size() != 2) return Usage("probe needs DIR");
    std::vector<quayadm::Finding> findings;
    std::string error;
    if (!quayadm::ProbeDirectory(a.words[1], a.peer, findings, error)) return Report({false, error});
    return quayadm::PrintFindings(findings, false) ? kExitOk : kExitProblems;
  }
  if (command == "init") {
    if (a.words.size() != 2) return Usage("init needs DIR");
    // Stays 0 without --group. Since 0 is also a real group, root's, the name is passed along with
    // it: an empty name tells that no group was chosen.
    gid_t gid = 0;
    if (!a.group.empty())
      if (int rc = CheckInitGroup(a.group, gid); rc != kExitOk) return rc;
    if (int rc = ProbeBeforeInit(a.words[1]); rc != kExitOk) return rc;
    // The mailroom's directory and NAMES.DAT go to the group; files made
    // later take it from the directory.
    return Report(quayadm::InitMailroom(a.words[1], a.group, gid));
  }
  // -m goes before the environment, and an empty value for either counts as not given.
  std::string dir = a.mailroom;
  if (dir.empty())
    if (const char* env = std::getenv("ORVEL_MAILROOM")) dir = env;
  if (dir.empty()) return Usage("no mailroom: give -m DIR");
  char real[PATH_MAX];
  if (!::realpath(dir.c_str(), real)) {
    // Saved first, because the system calls made while looking for a permission problem may change
    // errno.
    const int error = errno;
    const std::string denied = quayadm::MailroomAccessProblem(dir);
    std::cerr << "quayadm: " << (denied.empty() ? "cannot find the mailroom " + dir + ": " + std::strerror(error) : denied)
              << "\n";
    return kExitFailed;
  }
  // The code below appends file names such as NAMES.DAT directly to this string, so it has to end
  // in a separator.
  const std::string mailroom = quayadm::MapMailroom(real);
  // Asked before the test for NAMES.DAT: a file hidden by a permission would otherwise be reported
  // as a directory that is no mailroom.
  if (const std::string denied = quayadm::MailroomAccessProblem(real); !denied.empty()) {
    std::cerr << "quayadm: " << denied << "\n";
    return kExitFailed;
  }
  if (!quay::FileExists(mailroom + "NAMES.DAT")) {
    std::cerr << "quayadm: " << dir << " is not a mailroom (no NAMES.DAT; see quayadm init)\n";
    return kExitFailed;
  }
  quayadm::Registry registry(mailroom, AdminPolicy());
  std::vector<quay::NameEntry> entries;
  std::string error, password;
  // route works on ROUTES.DAT and the dispatcher, and leaves without using the registry.
  if (command == "route") return RouteCommand(a, mailroom);
  if (command == "add") {
    if (a.words.size() != 2) return Usage("add needs USER");
    // Refused before a password is asked for.
    if (const std::string refused = quayadm::RegistrationProblem(a.words[1], a.app); !refused.empty())
      return Report({false, refused});
    // Whether the binding can be made is settled before the registration, so that a missing Unix
    // user or the lack of root does not leave a name registered but unbound.
    if (!a.unix_user.empty())
      if (quayadm::Outcome can = quayadm::CanBind(a.unix_user); !can.ok) return Report(can);
    if (int rc = GetPassword(a, false, a.words[1], password)) return rc;
    std::string queue;
    const int rc = Report(registry.Add(a.words[1], a.app, password, queue));
    // If Bind fails all the same, the name stays registered and the exit code is 3. No binding is
    // tried when the registration failed.
    return rc == kExitOk && !a.unix_user.empty() ? Report(quayadm::Bind(a.words[1], a.unix_user)) : rc;
  }
  if (command == "passwd") {
    if (a.words.size() != 2) return Usage("passwd needs USER");
    if (int rc = GetPassword(a, true, a.words[1], password)) return rc;
    return Report(registry.SetPassword(a.words[1], a.app, password));
  }
  if (command == "remove") return RemoveUser(a, mailroom, registry);
  if (command == "bind" || command == "unbind") {
    // BindCommand indexes the words without checking, so the count must be right here: three for
    // bind, two for unbind, the command included.
    if (a.words.size() != (command == "bind" ? 3u : 2u))
      return Usage(command == "bind" ? "bind needs USER UNIXUSER" : "unbind needs USER");
    return Report(quayadm::BindCommand(a.words, a.app, registry));
  }
  // Receives both forms of the path: the resolved one to find the group's layout, the mapped one
  // for the mailroom's files.
  if (command == "adduser" || command == "deluser") return UsersCommand(a, real, mailroom, registry);
  // The commands still left, list, status, check and repair, all need the registered users.
  quayadm::Outcome listed = registry.List(entries);
  if (!listed.ok) return Report(listed);
  if (command == "list") {
    if (a.words.size() != 1) return Usage("list takes no arguments");
    const quayadm::BindingsView bindings;
    std::cout << Pad("USER", 24) << Pad("APPLICATION", 24) << Pad("QUEUE", 10) << "PASSWORD  UNIX USER\n";
    for (const auto& e : entries) {
      // The digest itself is not printed: one byte that is not zero makes the column say "set".
      bool set = false;
      for (auto b : e.digest()) set = set || b != 0;
      // The password column is padded only when an account follows, so lines without a binding
      // have no trailing blanks.
      const std::string bound = bindings.UnixUserOf(e.user());
      std::cout << Pad(e.user(), 24) << Pad(e.app(), 24) << Pad(e.queue(), 10)
                << (bound.empty() ? std::string(set ? "set" : "none") : Pad(set ? "set" : "none", 10) + bound) << "\n";
    }
    return kExitOk;
  }
  if (command == "status" || command == "check") {
    if (a.words.size() != 1) return Usage(command + " takes no arguments");
    return Status(mailroom, entries, command == "check");
  }
  if (command == "repair") {
    if (a.words.size() != 1) return Usage("repair takes no arguments");
    quayadm::RepairResult r = quayadm::RepairMailroom(mailroom, entries, a.repair, AdminPolicy());
    for (const auto& c : r.changes) std::cout << "repaired: " << c << "\n";
    for (const auto& s : r.skipped) std::cout << "left: " << s << "\n";
    if (r.changes.empty() && r.skipped.empty()) std::cout << "nothing to repair\n";
    // A failure outranks what was left undone: 3 when repair failed, else 1 when something was
    // skipped, else 0, also when there was nothing to repair.
    if (r.failed) return kExitFailed;
    return r.skipped.empty() ? kExitOk : kExitProblems;
  }
  // Reached only by a command that KnownCommand lists but no branch above handles.
  return Usage("unknown command " + command);
}

}  // namespace

// --help and --version are answered before a command is asked for, so they work without a command
// or a mailroom. A faulty option still comes first: with an unknown one, --help prints nothing but
// the usage error.
int main(int argc, char** argv) {
  Args args;
  std::string error;
  if (!Parse(argc, argv, args, error)) return Usage(error);
  if (args.help) {
    std::cout << kUsage;
    return kExitOk;
  }
  if (args.version) {
    std::cout << "quayadm " << kOrvelVersionLine << "\n";
    return kExitOk;
  }
  if (args.words.empty()) return Usage("no command given");
  return Run(args);
}
