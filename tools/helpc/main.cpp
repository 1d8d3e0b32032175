// orvelhelpc -o ORVELVIO.HLP SOURCE...: compiles the help source.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "helpfile/help_file.h"
#include "tools/helpc/help_compiler.h"

int main(int argc, char** argv) {
  std::string output;
  std::vector<helpc::SourceFile> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A repeated -o replaces the earlier one. Whatever this branch does not take is a source, kept
    // in command-line order.
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::cerr << arg << ": cannot be read\n";
      return 1;
    }
    // An empty source sets failbit on text, because nothing is inserted; str() still gives an
    // empty string, so the file goes to the compiler as a source without lines.
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({arg, text.str()});
  }
  if (output.empty() || sources.empty()) {
    std::cerr << "usage: orvelhelpc -o ORVELVIO.HLP SOURCE...\n";
    return 2;
  }
  const helpc::Result r = helpc::Compile(sources, kHelpTextWidth);
  for (const std::string& e : r.errors) std::cerr << e << "\n";
  // No file has been opened for writing yet, so a source with errors leaves an earlier help file
  // as it was.
  if (!r.errors.empty()) return 1;
  // Written beside the target and renamed, so a failed build never leaves half a file.
  const std::string partial = output + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    if (!out) {
      std::cerr << partial << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(partial.c_str(), output.c_str()) != 0) {
    std::cerr << output << ": cannot be written\n";
    return 1;
  }
  return 0;
}
