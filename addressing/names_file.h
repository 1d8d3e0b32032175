// Names files on disk: loading a table from its file, saving it, and the
// start-up load of every table.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "addressing/names_tables.h"
#include "addressing/names_text.h"
#include "platform/text/charset.h"

// Messages go through here (tests see them instead of a box).
extern int16_t (*gNamesMessage)(int16_t code, const char* extra);

// The charset names files are read and written in (the text files' one);
// code page 437 bytes as they are until set.
void NamesSetFileCharset(const plat::HostCharset& charset);

// Loads table t from a DOS path.  No path, no file or a failed open leave
// the table as it is (answer 1); otherwise the table holds what the file
// gives and every failure has been shown.  0, or the failure's code.
int16_t NamesLoad(int t, const char* path);

// Replaces the file with the table's text: a temporary file in the same
// directory is written, flushed and renamed over the old one, so a failed
// write keeps the old file (the file error is reported and answered).
// The auto-login list is created owner-only.  Clears the modified flag.
int16_t NamesSave(int t, const char* path);

// Writes a file holding only the table's section line.
int16_t NamesCreateEmptyFile(int t, const char* path);

// Start-up: tables 0 to 4 from their paths ("" = none; 3 and 4 only with
// usePublic), then the cycle check of both list tables; a table that
// fails it is shown -10104 and unloaded.
void NamesLoadAll(const std::string (&paths)[kNamesTableCount], bool usePublic);
