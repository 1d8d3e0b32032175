// Whether TERM names a terminal the full screen can run on.  Apart from
// terminal.cpp because <term.h> defines macros with everyday names.
#include <unistd.h>

#include <cstdlib>

#include "platform/term/console.h"

#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <term.h>

namespace plat {

TermOpenResult CheckTermType() {
  const char* term = std::getenv("TERM");
  if (!term || !*term) return TermOpenResult::kNoTermType;
  int err = 0;
  TERMINAL* saved = cur_term;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) {
    set_curterm(saved);
    return TermOpenResult::kUnknownTermType;
  }
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool addressable =
      cup && cup != reinterpret_cast<char*>(-1) && tigetflag(const_cast<char*>("hc")) <= 0;
  TERMINAL* probe = set_curterm(saved);
  del_curterm(probe);
  return addressable ? TermOpenResult::kOk : TermOpenResult::kNoCursorMoves;
}

}  // namespace plat
