// The alert tune player: a tune is a run of (timer divisor, tenths of a
// second) pairs closed by a pair whose duration is 0; it plays REPEAT
// times on a thread of its own, through the tone sink of ORVEL_SOUND.
#pragma once
#include <cstdint>
#include <vector>

struct TuneNote {
  std::uint16_t divisor;
  std::uint16_t tenths;
};

// Frequency of a divisor of the PC timer, in hertz.
constexpr std::uint32_t kTimerClock = 1193180;

// Built-in tunes 0 to 2, each with its closing pair.
const TuneNote* BuiltInTune(int number);

// Starts the player on `tune` (read up to its closing pair and copied, so
// the caller's block may move or go) played `repeat` times.  1 when it
// started; 0 when a tune is already playing (the request is refused) or
// the thread cannot be made.
int PlayTune(const TuneNote* tune, std::uint16_t repeat);
// The player stops before its next note.
void StopTune();
bool TunePlaying();
// Stops the player and waits for its thread (exit, tests); a note that
// lasts longer than half a second is left to the ending process.
void TuneShutdown();
