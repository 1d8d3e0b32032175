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
}  // namespace plat
