// DOS device names as the printer stand-in: each maps through
// ORVEL_DEVICES to a command fed on its standard input or a file appended
// to; an unmapped printer port (PRN, LPT1-LPT3) feeds `lp` from PATH.
#pragma once
#include <string>

#include "platform/fs/handles.h"

namespace plat::detail {

// Opens the device named by the last component of a DOS path (which
// IsDeviceName accepted).  Devices are written, never read.
int DeviceOpen(const std::string& dosPath, unsigned openMode, OpenFile& out);
// True when the device has somewhere to write to.
bool DeviceMapped(const std::string& dosPath);
// Closes a device and waits for its command; kOther when it failed.
int DeviceClose(const OpenFile& file);

}  // namespace plat::detail
