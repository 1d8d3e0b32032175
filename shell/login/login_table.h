// Names logged in with the dispatcher, in the order of login.  Kept in one
// movable block of 24-byte entries; a logout moves the last entry into the
// freed place.
#pragma once
#include <cstdint>

constexpr int kLoginEntrySize = 24;

int LoginCount();
// 1 added or already present; -500 when the table cannot grow (shown).
int16_t LoginTableAdd(const char* name);
// Removes the name (exact comparison); true when it was there.
bool LoginTableRemove(const char* name);
bool LoginTableHas(const char* name);
// Name at index 0..LoginCount()-1 into out (kLoginEntrySize bytes).
void LoginTableAt(int index, char* out);
void LoginTableClear();
