// The About box (dialog 31): version, pool size and how much of it is
// used, and the installation settings file read.
#pragma once
#include <cstdint>
#include <string>

#include "ui/dialog/dialog.h"

constexpr int kAboutFigureSize = 12;

// The pool size in KiB followed by "K", and the whole percentage in use:
// used KiB x 100 / pool KiB, each KiB figure rounded down.
void AboutFigures(uint32_t poolBytes, uint32_t usedBytes, char size[kAboutFigureSize],
                  char percent[kAboutFigureSize]);

// The About box's line for the ORVELSYS.INI read: its host path, cut at
// the front to the field's 39 columns, or "none found".
std::string AboutSettingsText(const std::string& hostPath);

int16_t AboutHandler(UiEvent* ev);
void CmdAbout(UiEvent* ev);
