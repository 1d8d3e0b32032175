/*
 * The priority bit overrides either setting, but depth still gates both: above 0 beeps, exactly 1
 * pops up.
 */
#include "delivery/alert.h"

#include "store/record.h"

AlertDecision DecideAlert(bool beepSetting, bool popupSetting, std::uint16_t handling, int depth) {
  const bool priority = handling & kHandlingPriority;
  AlertDecision d;
  d.beep = (beepSetting || priority) && depth > 0;
  d.popup = (popupSetting || priority) && depth == 1;
  return d;
}
