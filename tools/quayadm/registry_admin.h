// Administration of NAMES.DAT: creating a mailroom, adding, removing and
// listing users, and setting their passwords.  Every change is made while
// NAMES.DAT is held exclusively and is flushed before it is released.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dispatcher/records.h"
#include "dispatcher/retry.h"

namespace quayadm {

struct Outcome {
  bool ok = true;
  std::string message;   // what was done, or what went wrong
};

// Makes drive Q: the host directory for this process; the mailroom path.
std::string MapMailroom(const std::string& hostDir);

// Creates the directory when missing (group-shared, set-group-id) and an
// empty NAMES.DAT of its 1,024-byte header, both given to `group` (gid)
// unless it is empty; refuses an existing NAMES.DAT.  A failure leaves
// nothing made.
Outcome InitMailroom(const std::string& hostDir, const std::string& group = "", gid_t gid = 0);

class Registry {
 public:
  Registry(std::string mailroom, quay::RetryPolicy policy)
      : mailroom_(std::move(mailroom)), policy_(policy) {}

  Outcome List(std::vector<quay::NameEntry>& entries) const;
  // A queue name unique among the registry and the mailroom's files.
  Outcome Add(const std::string& user, const std::string& app, const std::string& password,
              std::string& queue);
  Outcome Remove(const std::string& user, const std::string& app, quay::NameEntry& removed);
  Outcome SetPassword(const std::string& user, const std::string& app, const std::string& password);
  // Whether a client has a user of this queue registered now.
  bool LoggedIn(const std::string& queue) const;

  std::string NamesPath() const { return mailroom_ + "NAMES.DAT"; }

 private:
  Outcome ReadAll(quay::FileHandle file, std::vector<quay::NameEntry>& entries) const;
  std::string mailroom_;
  quay::RetryPolicy policy_;
};

// The queue name for a new user: up to five letters and digits of the
// name, then a number, eight characters in all; none of `taken` (upper case).
std::string MakeQueueName(const std::string& user, const std::vector<std::string>& taken);

// A name the registry can hold: 1 to 23 characters, no control
// characters; a user name may not begin with '*'.
bool IsValidName(const std::string& name, bool isUser);

// Why a new user or application name is refused, or "" when it is not.
// A user name must also be one an address can name: no character the
// route syntax reads as a separator, no blank at either end.
std::string NameProblem(const std::string& name, bool isUser);
// The refusal of a new registration's names, or "" when both are fine.
std::string RegistrationProblem(const std::string& user, const std::string& app);

}  // namespace quayadm
