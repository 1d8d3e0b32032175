// Wall clock in the packed forms the system uses everywhere.
#pragma once
#include <cstdint>

// Hours in bits 31-24, minutes 23-16, seconds 15-8, hundredths 7-0.
std::uint32_t ClockTime();
// Years since 1900 in bits 31-24, month 23-16, day 15-8, 0 in 7-0.
std::uint32_t ClockDate();

namespace plat {
// The dispatcher's reading of the clock: the same value as ClockTime.
std::uint32_t PackedClock();
// Tests may freeze or shift the clock; a null source restores the real one.
struct ClockReading { std::uint32_t time; std::uint32_t date; };
using ClockSource = ClockReading (*)();
void SetClockSource(ClockSource source);
void SleepMs(unsigned ms);

// The packed forms of given fields (years from 1900 up to 2155).
constexpr std::uint32_t PackTime(unsigned hours, unsigned minutes, unsigned seconds,
                                 unsigned hundredths) {
  return (hours & 0xFFu) << 24 | (minutes & 0xFFu) << 16 | (seconds & 0xFFu) << 8 |
         (hundredths & 0xFFu);
}
constexpr std::uint32_t PackDate(unsigned year, unsigned month, unsigned day) {
  return ((year - 1900u) & 0xFFu) << 24 | (month & 0xFFu) << 16 | (day & 0xFFu) << 8;
}
// A host time (seconds and nanoseconds since the epoch) as local
// wall-clock time and date, hundredths truncated.  File stamps use it too.
ClockReading PackLocal(std::int64_t seconds, long nanoseconds);
}  // namespace plat
