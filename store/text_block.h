// Text held in a movable block: the record's text fields and bodies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/mem/mem.h"

// A new block holding the n bytes and a NUL; 0 when memory ran out.
MemHandle TextBlockNew(const char* text, std::size_t n);
inline MemHandle TextBlockNew(const std::string& text) { return TextBlockNew(text.data(), text.size()); }
// The block's text up to its NUL, never beyond the block nor beyond
// `limit` bytes: a block read from a stored message may lack its NUL.
std::string TextBlockRead(MemHandle h, std::size_t limit = SIZE_MAX);
