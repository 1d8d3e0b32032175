// The command dispatcher behind every menu: one row per command id, the
// outcome flag the calling screen reads afterwards, and the selection
// checks commands make on the mailbox list.
#pragma once
#include <cstdint>

#include "shell/menu/menu_items.h"
#include "ui/dialog/dialog.h"

// Outcome flag: what the screen whose handler called the dispatcher does
// next.  MenuOutcome answers for the last dispatch that finished at the
// caller's level; what commands of a screen run from a command set never
// reaches the screen that ran it.
constexpr int16_t kOutcomeStay = 0;
constexpr int16_t kOutcomeLeave = 1;  // the user asked to leave (the screen may ask first)
constexpr int16_t kOutcomeClose = 2;  // close without a question
int16_t MenuOutcome();
void MenuSetOutcome(int16_t outcome);

// A command's row.  The event already reads EvFocusRequest -3; a command
// that must put the focus elsewhere rewrites it.
using MenuCommandFn = void (*)(UiEvent* ev);
// Fills (or with null empties) the row of a command id.
void MenuSetCommand(uint16_t id, MenuCommandFn fn);
MenuCommandFn MenuCommandOf(uint16_t id);
void MenuClearCommands();

// Runs the command of an EvMenuCommand event and rewrites the event.
void MenuDispatch(UiEvent* ev);

// DlgRun for a command: a dialog that fails to run shows message -500.
int16_t MenuRunDialog(int number);

// Selection checks on a list that may mark several entries.  The
// positions marked (or the current one when none is marked) go into
// `positions` (up to `max`); the count, or a negative code after the
// message was shown.
int MenuSelectedPositions(uint16_t listId, int* positions, int max);
// At least one: the count, or -11001 (shown).
int16_t MenuCheckAtLeastOne(uint16_t listId);
// Exactly one: its position, or -11001 / -11000 (shown).
int32_t MenuCheckExactlyOne(uint16_t listId);
