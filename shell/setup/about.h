// The About box (dialog 31): version, pool size and how much of it is used.
#pragma once
#include <cstdint>

#include "ui/dialog/dialog.h"

constexpr int kAboutFigureSize = 12;

// The pool size in KiB followed by "K", and the whole percentage in use:
// used KiB x 100 / pool KiB, each KiB figure rounded down.
void AboutFigures(uint32_t poolBytes, uint32_t usedBytes, char size[kAboutFigureSize],
                  char percent[kAboutFigureSize]);

int16_t AboutHandler(UiEvent* ev);
void CmdAbout(UiEvent* ev);
