// Text entering the editor from outside.  The editor keeps line ends as
// CR LF pairs only, so the cursor can always step over one as a unit; a
// lone CR or LF becomes a pair.  Text set or inserted by a caller also
// loses every other byte below 32 (TAB among them); a paste keeps them.
#pragma once
#include <cstdint>

namespace editor {

enum class Incoming { kCallerText, kPaste };

// Bytes the cleaned form of s[0..n) takes.
int CleanLength(const uint8_t* s, int n, Incoming kind);
// Writes the cleaned form to out (CleanLength bytes); returns the count.
int Clean(const uint8_t* s, int n, Incoming kind, uint8_t* out);
// Whether the cleaned form equals the input (no copy needed).
bool IsClean(const uint8_t* s, int n, Incoming kind);

}  // namespace editor
