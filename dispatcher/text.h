// Name handling shared by the entry points: in-place upper-casing and the
// bounded copies into fixed record fields.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

namespace quay {

// Only a..z change; every other byte stays.
void UpperInPlace(char* text);
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string Upper(const std::string& text);

// True when `text` (NUL-terminated) fits a field of `fieldSize` bytes with
// its terminator.
bool FitsField(const char* text, std::size_t fieldSize);

// Copies at most fieldSize-1 bytes and a terminator; the rest of the field
// is zero-filled so records never carry stray memory.
void CopyField(char* field, std::size_t fieldSize, const char* text);

// The NUL-terminated text inside a field (never reads past the field).
std::string FieldText(const char* field, std::size_t fieldSize);

}  // namespace quay
