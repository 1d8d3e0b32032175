/*
 * Ties Orvel names to Unix accounts. Bind and Unbind insist on root, read the target file into a
 * list, change the list and write it back as a whole; a file found untrusted stops them before any
 * write. Both pass the name through BindingName first, so that it compares equal to the stored
 * form. BindingsView works the other way round: it reads the files of BindingsPaths once, when
 * constructed, and answers from that copy, so a later change needs a new view.
 */
#include "tools/quayadm/bindings_admin.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "dispatcher/text.h"

namespace quayadm {

namespace {

// The bindings now in the target, or why they cannot be rewritten.
Outcome ReadTarget(std::vector<plat::Binding>& bindings) {
  const plat::BindingsFile f = plat::ReadBindings(BindingsTarget());
  if (f.state == plat::BindingsState::kUntrusted)
    return {false, f.path + " " + f.problem + ": mend or remove it by hand first"};
  bindings = f.bindings;
  return {};
}

// WriteBindings gives an empty string for success, otherwise the reason, which becomes the message
// in place of `done`.
Outcome Write(const std::vector<plat::Binding>& bindings, const std::string& done) {
  if (std::string failed = plat::WriteBindings(BindingsTarget(), bindings); !failed.empty()) return {false, failed};
  return {true, done};
}

}  // namespace

std::string BindingsTarget() {
  const char* extra = std::getenv(plat::kBindingsEnv);
  // A variable that is set but empty counts as unset.
  return extra && *extra ? extra : plat::kBindingsFile;
}

Outcome CanBind(const std::string& unixUser) {
  // Root is tested first, so that another caller learns the real obstacle before any detail about
  // the account or the file.
  if (::geteuid() != 0) return {false, "binding a name needs root: " + BindingsTarget() + " must be root's alone"};
  if (!::getpwnam(unixUser.c_str())) return {false, "there is no Unix user " + unixUser};
  std::vector<plat::Binding> bindings;
  return ReadTarget(bindings);
}

Outcome Bind(const std::string& nameIn, const std::string& unixUser) {
  if (Outcome can = CanBind(unixUser); !can.ok) return can;
  std::vector<plat::Binding> bindings;
  if (Outcome read = ReadTarget(bindings); !read.ok) return read;
  const std::string name = plat::BindingName(nameIn);
  std::string was;
  // A name already bound keeps its entry and only the account changes. Rebinding from anna to bea
  // leaves `was` as anna, and the message ends in "(was anna)"; a name not found leaves `was`
  // empty and gets a new entry.
  for (plat::Binding& b : bindings)
    if (b.name == name) was = std::exchange(b.unixUser, unixUser);
  if (was.empty()) bindings.push_back({unixUser, name});
  return Write(bindings, name + " logs in only as the Unix user " + unixUser +
                             (was.empty() || was == unixUser ? "" : " (was " + was + ")"));
}

Outcome Unbind(const std::string& nameIn) {
  if (::geteuid() != 0) return {false, "unbinding a name needs root: " + BindingsTarget() + " must be root's alone"};
  std::vector<plat::Binding> bindings;
  if (Outcome read = ReadTarget(bindings); !read.ok) return read;
  const std::string name = plat::BindingName(nameIn);
  const auto before = bindings.size();
  std::erase_if(bindings, [&](const plat::Binding& b) { return b.name == name; });
  if (bindings.size() == before) return {false, name + " is not bound in " + BindingsTarget()};
  return Write(bindings, name + " is no longer bound to a Unix user");
}

Outcome BindAddedUser(const std::string& name, const std::string& unixUser) {
  std::string account = unixUser;
  if (account.empty())
    for (char c : name) account += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Outcome bound = Bind(name, account);
  // The registration was made before this call and stays, so the message must say that only the
  // binding failed.
  if (!bound.ok) bound.message = quay::Upper(name) + " is added but not bound: " + bound.message;
  return bound;
}

Outcome BindCommand(const std::vector<std::string>& words, const std::string& app, const Registry& registry) {
  // The registry is not asked here, so the binding of a name already removed can still be taken
  // away.
  if (words[0] == "unbind") return Unbind(words[1]);
  std::vector<quay::NameEntry> entries;
  if (Outcome listed = registry.List(entries); !listed.ok) return listed;
  const std::string user = quay::Upper(words[1]), application = quay::Upper(app);
  bool registered = false;
  for (const auto& e : entries) registered = registered || e.Matches(application.c_str(), user.c_str());
  if (!registered) return {false, user + " is not registered for " + application};
  return Bind(user, words[2]);
}

BindingsView::BindingsView() {
  for (const std::string& path : plat::BindingsPaths()) files_.push_back(plat::ReadBindings(path));
}

std::string BindingsView::UnixUserOf(const std::string& nameIn) const {
  const std::string name = plat::BindingName(nameIn);
  std::string users;
  for (const auto& f : files_)
    for (const auto& b : f.bindings)
      if (b.name == name && users.find(b.unixUser) == std::string::npos)
        users += (users.empty() ? "" : ",") + b.unixUser;
  return users;
}

std::vector<std::string> BindingsView::Lines(const std::vector<quay::NameEntry>& entries) const {
  std::vector<std::string> lines, seen;
  for (const auto& e : entries) {
    const std::string user = UnixUserOf(e.user());
    // A user registered for two applications has two entries but gets one line.
    if (user.empty() || std::find(seen.begin(), seen.end(), e.user()) != seen.end()) continue;
    seen.push_back(e.user());
    lines.push_back(e.user() + " logs in only as the Unix user " + user);
  }
  return lines;
}

std::vector<std::string> BindingsView::Problems() const {
  std::vector<std::string> problems;
  for (const auto& f : files_)
    if (f.state == plat::BindingsState::kUntrusted)
      problems.push_back("the binding file " + f.path + " " + f.problem +
                         ": the client logs in no name until it is mended or removed");
  return problems;
}

}  // namespace quayadm
