// Text files in both directions: messages and bodies written into a text
// file (optionally re-wrapped), and a text file read for the body editor.
#pragma once
#include <cstdint>
#include <string>

#include "platform/text/charset.h"
#include "ui/mem/mem.h"

constexpr int kSaveWrapWidth = 75;
// Insert File holds the whole file in one text block.
constexpr std::uint32_t kInsertFileLimit = 32767;

// A line longer than width + 1 characters is broken at its last space (the
// space becomes CR LF), or before its (width + 2)th character when it has
// none.  CR LF ends a line; shorter lines stay as they are.
std::string WrapText(const std::string& text, int width = kSaveWrapWidth);

// The bytes as they have always been: code page 437.
inline const plat::HostCharset kKeepCp437{plat::HostCharset::kCp437, {}};

// Writes CR LF, the text (re-wrapped when asked, then converted from code
// page 437 into `charset`) and CR LF: 0, or the first negative code (file
// errors are reported by the file layer).  `replaced` grows by the
// characters the charset could not hold (written as '?').
std::int16_t SaveText(std::int16_t handle, const char* text, bool wrap,
                      const plat::HostCharset& charset = kKeepCp437, std::size_t* replaced = nullptr);

// Opens the target of a save: created anew, or with `append` opened for
// writing at its end.  A handle, or the reported file error.
std::int16_t SaveOpenTarget(const char* path, bool append);

// What reading a text file for the editor changed.
struct InsertReport {
  std::size_t replaced = 0;  // characters transliterated or substituted, NULs
  std::size_t invalid = 0;   // bytes not valid in the charset, kept as code page 437
  bool Lossy() const { return replaced != 0 || invalid != 0; }
};

// Reads a whole text file into a new NUL-terminated block for the editor,
// converted from `charset` into code page 437; a NUL in the file becomes
// the substitute rather than ending the text.  0 with `out` set; -11049
// (shown, naming the file) for a file of kInsertFileLimit bytes or more;
// -500 (shown) when memory runs out; a file error (reported) otherwise.
std::int16_t ReadInsertFile(const char* path, MemHandle& out,
                            const plat::HostCharset& charset = kKeepCp437,
                            InsertReport* report = nullptr);
