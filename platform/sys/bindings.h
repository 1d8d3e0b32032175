// Orvel names bound to Unix accounts.  The mailroom is writable by every
// member of its group, so a binding there could be rewritten by anyone it
// is meant to stop; the file lives under /etc/orvel, root's alone, and a
// copy that root does not own, or that others may write, binds nothing
// and lets no name in.
//
// One binding a line: the Unix user, one space, the Orvel name (which may
// hold spaces).  Empty lines and lines starting with '#' are skipped.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace plat {

constexpr char kBindingsFile[] = "/etc/orvel/bindings";
// A second file, read as well as the first.  It can only bind more, never
// loosen a binding of the first, so whoever sets it harms only themselves;
// tests run their own installation through it.
constexpr char kBindingsEnv[] = "ORVEL_BINDINGS";

struct Binding {
  std::string unixUser;
  std::string name;  // upper case
};

enum class BindingsState {
  kAbsent,     // no file: nothing is bound
  kTrusted,
  kUntrusted,  // present but not root's alone, unreadable or malformed
};

struct BindingsFile {
  BindingsState state = BindingsState::kAbsent;
  std::string path;
  std::string problem;  // why it is untrusted
  std::vector<Binding> bindings;
};

// Reads one file, checking the file and its directory after opening
// (no symbolic link is followed at the last step).
BindingsFile ReadBindings(const std::string& path);

// The system file, then the one kBindingsEnv names when it is set.
std::vector<std::string> BindingsPaths();

// The name as the dispatcher compares it: a-z in upper case.
std::string BindingName(const std::string& name);

enum class LoginVerdict {
  kAllowed,        // not bound, or bound to `uid`
  kOtherAccount,   // bound to another Unix account (or to one that is gone)
  kUntrustedFile,  // a binding file cannot be trusted: no name logs in
};

// Every file of `files` that binds `name` must bind it to `uid`.
LoginVerdict MayLogIn(const std::vector<BindingsFile>& files, const std::string& name, uid_t uid);
// The same for the files of BindingsPaths() and the real user of this process.
LoginVerdict MayLogIn(const std::string& name);

// Writes the bindings into `path` as a new file of mode 0644 put in place
// by rename; "" or what failed.
std::string WriteBindings(const std::string& path, const std::vector<Binding>& bindings);

}  // namespace plat
