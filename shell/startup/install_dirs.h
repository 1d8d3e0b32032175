// The client's own data directory (the help file, default data) and
// library directory (quaynet.so).  They are tried only after every
// candidate the settings rules give (the start directory, the variable,
// the program's directory, a setting).
//
// The build tree has the installed layout (bin/, lib/orvel/, share/orvel/
// under the build directory), so one rule serves both trees: first the
// directory relative to the running program (bin/../share/orvel,
// bin/../lib/orvel), which keeps an installed tree relocatable
// (cmake --install --prefix anywhere), then the absolute directory of the
// configured install prefix.  The directories are given by compile
// definitions from the top-level CMakeLists.txt.
#pragma once
#include <string>
#include <vector>

// kConfig: where an installation keeps its ORVELSYS.INI, <prefix>/etc/orvel
// beside the program's tree, then the configured one, then /etc/orvel.
enum class OrvelDir { kData, kLibrary, kConfig };

// Host directories tried for the kind, in order, without duplicates.
std::vector<std::string> OrvelDirCandidates(OrvelDir dir);

// DOS path of the first existing "<directory>/<name>" among the
// candidates (the name found without regard to case), or "" when none
// holds it or none is reachable through a mapped drive.
std::string FindOrvelFile(OrvelDir dir, const char* name);
