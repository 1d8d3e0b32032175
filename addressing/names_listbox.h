// Names tables shown in list boxes.
#pragma once
#include <cstdint>

// Adds the names of table t to the list box (a name already there is
// passed over).  withMembers (the public lists on show): each list's name
// followed by its members indented by two spaces; lists that offer names
// to choose from take the names alone.  0, or -500 when the list cannot
// grow.
int16_t NamesFillList(uint16_t listId, int t, bool withMembers = false);
