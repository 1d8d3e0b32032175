// Reading the lines of a text file the user keeps: a carriage return ends
// a line, and so does a line feed that does not follow one (files edited
// on this system end lines with a bare line feed); a Ctrl-Z as the file's
// last byte is dropped.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Reads the open file to its end, handing each line to onLine with at most
// `keep` characters of it.  0, or the read error.  -500 when the read
// buffer cannot be had (nothing shown).
int16_t ReadTextLines(int16_t fileHandle, int keep,
                      const std::function<void(const std::string&)>& onLine);
