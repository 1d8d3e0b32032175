// quayadm adduser and deluser: the whole of adding or removing a user of a
// group mailroom laid out as README's "A mailroom for several Unix users"
// (the mailroom, USERS_DIR and MAILBOXPATH of one group, named by an
// ORVELSYS.INI beside the mailroom or in /etc/orvel).  A layout that
// differs is refused, naming what is missing, before anything changes.
#pragma once
#include <string>
#include <vector>

#include "tools/quayadm/registry_admin.h"

namespace quayadm {

struct GroupLayout {
  std::string systemIni;   // the ORVELSYS.INI that names the mailroom
  std::string mailroom;    // host directory, no trailing "/"
  std::string usersDir;
  std::string mailboxes;
  std::string group;
  unsigned gid = 0;
};

// The layout of the mailroom at mailroomHost (a real path); false and the
// reason in `missing` when it is not a group mailroom set up that way.
bool FindGroupLayout(const std::string& mailroomHost, GroupLayout& layout, std::string& missing);

struct AddUserRequest {
  std::string name;        // the Orvel user name
  std::string unixUser;    // "" : the name in lower case
  std::string app;
  std::string password;
};

// Puts the Unix user in the group, registers the name, makes the user's
// folder with NAME.TXT and mail.ini, all the user's.  Prints each step.
// 0, or the exit code of the failure (already reported).
int AddUser(const GroupLayout& layout, Registry& registry, const AddUserRequest& request);

// The user's folder and mailbox directories that deluser --purge deletes.
std::vector<std::string> UserFiles(const GroupLayout& layout, const std::string& name);

// Deletes them (each named as it goes); false when one could not be.
bool DeleteUserFiles(const std::vector<std::string>& paths);

}  // namespace quayadm
