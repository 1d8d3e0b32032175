// The text of a names file: reading its bytes into a table and the text a
// table is written as.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "addressing/names_tables.h"

constexpr int kNamesLineKeep = 244;

// "[YOUR]", "[THEIR]" or "[MAILLIST]".
const char* NamesSectionLine(int t);

struct NamesReadResult {
  int16_t code = 0;       // 0, -10105 wrong section line, -10106 line error, -500
  int line = 0;           // the failing line, the section line being 1
  int16_t routeError = 0; // the route code behind a -10106, when a route failed
};

// Reads a names file piece by piece into table t (emptied at once).  A
// line keeps at most kNamesLineKeep characters however long it is.
class NamesTextReader {
 public:
  explicit NamesTextReader(int t);
  ~NamesTextReader();
  NamesTextReader(const NamesTextReader&) = delete;
  NamesTextReader& operator=(const NamesTextReader&) = delete;
  // False once the entries have ended (an empty line or an error).
  bool Feed(std::string_view bytes);
  // Puts what was read into the table; complete: the bytes reached the
  // end of the file (a last line without a line end counts).  The
  // modified flag ends cleared.
  NamesReadResult Finish(bool complete);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The whole of a file at once.  A wrong section line leaves the table
// empty; a line error keeps what came before it.
NamesReadResult NamesReadText(int t, std::string_view bytes);

// The exact bytes a save writes: section line, then the entries (or
// lists and their members), CR LF after every line.
std::string NamesFileText(int t);
