// What the OS/2 view of a host file shows: packed last-write date and
// time in local time, and attribute bits.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace plat::detail {

// Date: year-1900, month, day, 0 from the high byte down; time: hours,
// minutes, seconds, hundredths.
void PackStamp(const struct timespec& when, std::uint32_t& date, std::uint32_t& time);
// False when a field is out of range.
bool UnpackStamp(std::uint32_t date, std::uint32_t time, struct timespec& when);

// Read-only is a missing owner write bit, hidden a leading '.', system
// anything that is neither a regular file nor a directory.
unsigned AttributesOf(const std::string& hostName, const struct stat& st);

}  // namespace plat::detail
