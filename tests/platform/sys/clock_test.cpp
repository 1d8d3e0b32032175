// Packing of the wall clock, with frozen sources and fixed time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/sys/clock.h"

namespace {

// Sets TZ for one test and puts the old value back.
class ZoneScope {
 public:
  // The old value is copied because setenv may invalidate the pointer getenv returned. tzset makes
  // the C library take up the new zone at once.
  explicit ZoneScope(const char* zone) {
    const char* old = std::getenv("TZ");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    // An unset TZ means the system's default zone and an empty one means UTC, so a variable that
    // was missing is removed again and not set to "".
    if (hadOld_) setenv("TZ", old_.c_str(), 1); else unsetenv("TZ");
    tzset();
  }
 private:
  bool hadOld_ = false;
  std::string old_;
};

// The expected words hold one field per byte from the top: hour, minute, second and hundredths in
// time; year less 1900, month, day and zero in date. So 2023-11-14 is 0x7B0B0E00, with 0x7B = 123.
struct PackCase {
  const char* zone;
  std::int64_t seconds;
  long nanoseconds;
  std::uint32_t time;
  std::uint32_t date;
};

// Found by GoogleTest through the argument's type; without it a failing case would be shown as raw
// bytes.
void PrintTo(const PackCase& c, std::ostream* os) {
  *os << c.zone << " at " << c.seconds << " s " << c.nanoseconds << " ns";
}

class PackLocalCases : public testing::TestWithParam<PackCase> {};

TEST_P(PackLocalCases, FieldsFromTheHighByteDown) {
  const PackCase& c = GetParam();
  // Has to be in place before PackLocal runs, and holds the zone until the test ends.
  ZoneScope zone(c.zone);
  const plat::ClockReading reading = plat::PackLocal(c.seconds, c.nanoseconds);
  EXPECT_EQ(reading.time, c.time) << std::hex << reading.time;
  EXPECT_EQ(reading.date, c.date) << std::hex << reading.date;
}

// The zones are POSIX rules written out in full, so no zone database is needed. Their sign counts
// westwards: EST5 turns 22:13 UTC into 17:13 (0x11), CET-1 into 23:13 (0x17). In the second case
// 129999999 ns divided by 10000000 leaves 12, the low byte 0x0C.
INSTANTIATE_TEST_SUITE_P(
    Moments, PackLocalCases,
    testing::Values(
        // 1970-01-01 00:00:00.00
        PackCase{"UTC0", 0, 0, 0x00000000, 0x46010100},
        // 2023-11-14 22:13:20.12 (hundredths are cut, not rounded)
        PackCase{"UTC0", 1700000000, 129999999, 0x160D140C, 0x7B0B0E00},
        // the same moment five hours west and in central European winter
        PackCase{"EST5", 1700000000, 0, 0x110D1400, 0x7B0B0E00},
        PackCase{"CET-1CEST,M3.5.0,M10.5.0/3", 1700000000, 0, 0x170D1400, 0x7B0B0E00},
        // 2024-07-01 12:00:00 UTC in central European summer time
        PackCase{"CET-1CEST,M3.5.0,M10.5.0/3", 1719835200, 990000000, 0x0E000063, 0x7C070100},
        // 1999-12-31 23:59:59.99 and one hundredth later
        PackCase{"UTC0", 946684799, 999999999, 0x173B3B63, 0x630C1F00},
        PackCase{"UTC0", 946684800, 0, 0x00000000, 0x64010100},
        // leap days
        PackCase{"UTC0", 951782400, 500000000, 0x00000032, 0x64021D00},
        PackCase{"UTC0", 1709251199, 0, 0x173B3B00, 0x7C021D00},
        // the date crosses midnight westwards
        PackCase{"EST5", 946684800, 0, 0x13000000, 0x630C1F00},
        // 2099-12-31 23:59:59
        PackCase{"UTC0", 4102444799, 10000000, 0x173B3B01, 0xC70C1F00}));

// The two dates are the ends of the year byte: 1900 gives 0 and 2155 gives 255.
TEST(PackedForms, PackTimeAndDate) {
  EXPECT_EQ(plat::PackTime(23, 59, 59, 99), 0x173B3B63u);
  EXPECT_EQ(plat::PackTime(0, 0, 0, 0), 0u);
  EXPECT_EQ(plat::PackDate(1900, 1, 1), 0x00010100u);
  EXPECT_EQ(plat::PackDate(2155, 12, 31), 0xFF0C1F00u);
}

// Copies the words out as they lie in memory, which shows the low byte first on a little-endian
// host. The year byte, 2023 - 1900 = 123, therefore comes last.
TEST(PackedForms, LittleEndianBytesRunHundredthsFirst) {
  const std::uint32_t time = plat::PackTime(22, 13, 20, 12);
  const std::uint32_t date = plat::PackDate(2023, 11, 14);
  unsigned char timeBytes[4];
  unsigned char dateBytes[4];
  std::memcpy(timeBytes, &time, 4);
  std::memcpy(dateBytes, &date, 4);
  const unsigned char expectedTime[4] = {12, 20, 13, 22};
  const unsigned char expectedDate[4] = {0, 14, 11, 123};
  EXPECT_EQ(std::memcmp(timeBytes, expectedTime, 4), 0);
  EXPECT_EQ(std::memcmp(dateBytes, expectedDate, 4), 0);
}

class ClockSourceTest : public testing::Test {
 protected:
  // The source is global state, so a frozen clock left in place would reach the tests that follow.
  void TearDown() override { plat::SetClockSource(nullptr); }
};

// In hexadecimal 12:34:56.78 is 0C 22 38 4E, and 1995-06-30 is 5F 06 1E with a zero byte below.
plat::ClockReading Frozen() { return {plat::PackTime(12, 34, 56, 78), plat::PackDate(1995, 6, 30)}; }

TEST_F(ClockSourceTest, FrozenSourceIsWhatEveryReaderSees) {
  plat::SetClockSource(&Frozen);
  EXPECT_EQ(ClockTime(), 0x0C22384Eu);
  EXPECT_EQ(ClockDate(), 0x5F061E00u);
  EXPECT_EQ(plat::PackedClock(), ClockTime());
}

// Lives outside the function because the clock source is a bare function pointer and carries no
// state. The test sets it to 0 before use.
int gStep = 0;
plat::ClockReading AcrossMidnight() {
  static const plat::ClockReading readings[] = {
      {plat::PackTime(23, 59, 59, 98), plat::PackDate(1996, 12, 31)},
      {plat::PackTime(23, 59, 59, 99), plat::PackDate(1996, 12, 31)},
      {plat::PackTime(0, 0, 0, 0), plat::PackDate(1997, 1, 1)},
      {plat::PackTime(0, 0, 0, 1), plat::PackDate(1997, 1, 1)}};
  // From the fourth call on the last reading repeats, so further calls stay inside the array.
  const plat::ClockReading r = readings[gStep < 3 ? gStep : 3];
  ++gStep;
  return r;
}

TEST_F(ClockSourceTest, EveryReadAsksTheSourceAgain) {
  gStep = 0;
  plat::SetClockSource(&AcrossMidnight);
  EXPECT_EQ(plat::PackedClock(), 0x173B3B62u);
  EXPECT_EQ(ClockTime(), 0x173B3B63u);
  // Asking for the date uses up the whole third reading, 1997-01-01 at 00:00:00.00. The next time
  // read is therefore the fourth, one hundredth past midnight.
  EXPECT_EQ(ClockDate(), 0x61010100u);
  EXPECT_EQ(ClockTime(), 0x00000001u);
  EXPECT_EQ(gStep, 4);
}

TEST_F(ClockSourceTest, NullSourceRestoresTheHostClock) {
  // Installed first so that the null source has something to undo.
  plat::SetClockSource(&Frozen);
  plat::SetClockSource(nullptr);
  // Read the host clock between two readings of the clock it reads
  // (time() reads a coarser one that can lag a tick); unless midnight
  // passed in between, the packed fields lie between the two.
  ZoneScope zone("UTC0");
  auto now = [] {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
  };
  const std::time_t before = now();
  const std::uint32_t time = ClockTime();
  const std::uint32_t date = ClockDate();
  const std::time_t after = now();
  // Dividing by 86400 gives the day number, which matches the packed date because the zone is UTC.
  // Across midnight the seconds of the day start again at 0 and the bounds below would not hold.
  if (before / 86400 != after / 86400) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_EQ(date, plat::PackLocal(before, 0).date);
  // Unpacks hour, minute and second and leaves the hundredths out, since before and after are
  // whole seconds.
  const std::uint32_t secondsOfDay = (time >> 24) * 3600 + (time >> 16 & 0xFF) * 60 + (time >> 8 & 0xFF);
  EXPECT_GE(secondsOfDay, static_cast<std::uint32_t>(before % 86400));
  EXPECT_LE(secondsOfDay, static_cast<std::uint32_t>(after % 86400));
  EXPECT_LT(time & 0xFF, 100u);
  EXPECT_EQ(date & 0xFF, 0u);
}

}  // namespace
