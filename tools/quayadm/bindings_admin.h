// quayadm bind and unbind, and the bindings that list and status show:
// an Orvel name bound to a Unix account logs in only in a client run by
// that account (platform/sys/bindings.h).  The file is root's, so these
// need root.
#pragma once
#include <string>
#include <vector>

#include "dispatcher/records.h"
#include "platform/sys/bindings.h"
#include "tools/quayadm/registry_admin.h"

namespace quayadm {

// The file bind writes: the one ORVEL_BINDINGS names when it is set, else
// /etc/orvel/bindings.
std::string BindingsTarget();

// Whether NAME could be bound to the Unix user now (root, the user exists,
// the file is sound), so that add --unix-user registers nothing it cannot bind.
Outcome CanBind(const std::string& unixUser);
// Binds NAME (replacing a binding it has) or unbinds it.
Outcome Bind(const std::string& name, const std::string& unixUser);
Outcome Unbind(const std::string& name);
// adduser's binding: to `unixUser`, or when that is empty to the name in
// lower case, as adduser chose the account.
Outcome BindAddedUser(const std::string& name, const std::string& unixUser);

// bind NAME U (for a name registered for `app`) and unbind NAME; the
// words counted already.
Outcome BindCommand(const std::vector<std::string>& words, const std::string& app, const Registry& registry);

// The bindings the client reads, as list and status show them.
class BindingsView {
 public:
  BindingsView();
  // "" when the name is bound nowhere; with several files, each account.
  std::string UnixUserOf(const std::string& name) const;
  // One line per binding of a registered name, for status.
  std::vector<std::string> Lines(const std::vector<quay::NameEntry>& entries) const;
  // A file that cannot be trusted stops every login: a problem for check.
  std::vector<std::string> Problems() const;

 private:
  std::vector<plat::BindingsFile> files_;
};

}  // namespace quayadm
