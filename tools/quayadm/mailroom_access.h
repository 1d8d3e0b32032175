// Why quayadm cannot open a mailroom the user names, when the reason is a
// permission: the directory on the way that refuses, and its group.
#pragma once
#include <string>

namespace quayadm {

// "permission denied: /srv/orvel/ belongs to the group orvel (mode 2770);
// you are not in it", or "" when no permission is in the way.
std::string MailroomAccessProblem(const std::string& dir);

}  // namespace quayadm
