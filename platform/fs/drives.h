// Drive table of the DOS namespace: which host directory each letter names
// and the current directory kept for each drive.
#pragma once
#include <string>
#include <vector>

namespace plat::detail {

using Components = std::vector<std::string>;  // host spelling, from the drive root

// Host directory of a drive ("" when the letter is not mapped).
std::string DriveRoot(char letter);
// Current directory of a mapped drive; false when unmapped.
bool DriveCwd(char letter, Components& out);
void SetDriveCwd(char letter, const Components& cwd);
// True when the directory is the current directory of some drive.
bool IsSomeDriveCwd(char letter, const Components& dir);

// Host path of a drive root plus components.
std::string JoinHost(const std::string& root, const Components& parts);

// Items of a comma-separated ORVEL_* setting, empty ones included.
std::vector<std::string> SplitAtCommas(const std::string& spec);
// Items of a list with another separator (PATH's ':').
std::vector<std::string> SplitOn(const std::string& spec, char separator);

}  // namespace plat::detail
