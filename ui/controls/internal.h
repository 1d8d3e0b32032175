// Registration of each control type, called by ControlsRegister.
#pragma once
#include "ui/dialog/dialog.h"

namespace controls_detail {
// Each answers 0 or -500 (the type table could not grow).
int16_t RegisterList();
int16_t RegisterField();
int16_t RegisterToggles();  // check box and option button
int16_t RegisterButton();
int16_t RegisterStatic();   // output field, label, line

// Item of the current dialog with that id and type, or null.
DialogItem* CurrentItem(uint16_t id, uint8_t type);
// Key with the Shift and extended bits ignored, as toggles compare keys.
inline uint16_t ToggleKey(int16_t key) { return static_cast<uint16_t>(key) & 0xF6FF; }
}  // namespace controls_detail
