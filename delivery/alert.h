// What an arrival sets off: the tune and the "Incoming Mail" pop-up, from
// the alert setting, the message's priority bit and the receive depth
// (the count of receives in progress, this one included; -1 is held
// during logins, so arrivals then are silent).
#pragma once
#include <cstdint>

struct AlertDecision {
  bool beep = false;
  bool popup = false;  // open the pop-up; inside an open one, no second
};

AlertDecision DecideAlert(bool beepSetting, bool popupSetting, std::uint16_t handling, int depth);
