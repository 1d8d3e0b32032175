/*
 * Converts host file metadata to and from the packed form that OS/2 callers see. Stamps pass
 * through local time in both directions, so a round trip holds only within one time zone, and
 * precision drops to hundredths of a second. Attributes are derived afresh from the mode bits and
 * the name.
 */
#include "platform/fs/fileinfo.h"

#include <ctime>

#include "platform/fs/dosfs.h"

namespace plat::detail {

void PackStamp(const struct timespec& when, std::uint32_t& date, std::uint32_t& time) {
  struct tm tm {};
  time_t secs = when.tv_sec;
  localtime_r(&secs, &tm);
  // 15 March 2024 has tm_year 124 and tm_mon 2, and packs as 0x7C030F00.
  date = (static_cast<std::uint32_t>(tm.tm_year & 0xFF) << 24) | (static_cast<std::uint32_t>(tm.tm_mon + 1) << 16) |
         (static_cast<std::uint32_t>(tm.tm_mday) << 8);
  time = (static_cast<std::uint32_t>(tm.tm_hour) << 24) | (static_cast<std::uint32_t>(tm.tm_min) << 16) |
         (static_cast<std::uint32_t>(tm.tm_sec) << 8) | static_cast<std::uint32_t>(when.tv_nsec / 10000000);
}

bool UnpackStamp(std::uint32_t date, std::uint32_t time, struct timespec& when) {
  struct tm tm {};
  tm.tm_year = static_cast<int>(date >> 24);
  tm.tm_mon = static_cast<int>((date >> 16) & 0xFF) - 1;
  tm.tm_mday = static_cast<int>((date >> 8) & 0xFF);
  tm.tm_hour = static_cast<int>(time >> 24);
  tm.tm_min = static_cast<int>((time >> 16) & 0xFF);
  tm.tm_sec = static_cast<int>((time >> 8) & 0xFF);
  int hundredths = static_cast<int>(time & 0xFF);
  // Months are stored from 1, so an all-zero date yields tm_mon -1 and is refused here, before
  // mktime could normalise it into some other date.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59 || hundredths > 99)
    return false;
  // The packed form carries no daylight saving flag, so the C library works it out.
  tm.tm_isdst = -1;
  time_t secs = mktime(&tm);
  if (secs == static_cast<time_t>(-1)) return false;
  when.tv_sec = secs;
  when.tv_nsec = static_cast<long>(hundredths) * 10000000L;
  return true;
}

unsigned AttributesOf(const std::string& hostName, const struct stat& st) {
  unsigned a = attr::kNormal;
  if (S_ISDIR(st.st_mode)) a |= attr::kDirectory;
  else if (!S_ISREG(st.st_mode)) a |= attr::kSystem;
  if ((st.st_mode & S_IWUSR) == 0 && !S_ISDIR(st.st_mode)) a |= attr::kReadOnly;
  if (!hostName.empty() && hostName[0] == '.') a |= attr::kHidden;
  return a;
}

}  // namespace plat::detail
