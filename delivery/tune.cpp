#include "delivery/tune.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/sound/sound.h"

namespace {

constexpr TuneNote kTunes[3][6] = {
    {{1810, 3}, {2280, 3}, {2032, 3}, {3043, 3}, {0, 0}},
    {{2416, 1}, {2032, 1}, {2416, 1}, {2032, 1}, {1810, 1}, {0, 0}},
    {{2280, 2}, {1708, 2}, {1356, 2}, {1140, 2}, {0, 0}},
};

// The semaphore: set while a tune plays.
std::atomic<bool> gPlaying{false};
std::atomic<bool> gStop{false};
std::thread gPlayer;
// Made by the first tune, on the main thread, and used by the player only.
std::unique_ptr<plat::ToneSink> gSink;

void Play(std::vector<TuneNote> notes, std::uint16_t repeat) {
  for (std::uint32_t n = 0; n < repeat && !gStop.load(); ++n) {
    for (const TuneNote& note : notes) {
      if (gStop.load()) break;
      gSink->Tone(kTimerClock / note.divisor, note.tenths * 100u);
    }
  }
  gPlaying.store(false);
}

}  // namespace

const TuneNote* BuiltInTune(int number) { return number >= 0 && number < 3 ? kTunes[number] : nullptr; }

int PlayTune(const TuneNote* tune, std::uint16_t repeat) {
  if (!tune || gPlaying.exchange(true)) return 0;
  std::vector<TuneNote> notes;
  // A divisor of 0 has no frequency; such a note is passed over.
  for (const TuneNote* p = tune; p->tenths != 0; ++p)
    if (p->divisor != 0) notes.push_back(*p);
  gStop.store(false);
  if (gPlayer.joinable()) gPlayer.join();  // the last tune's thread has ended
  if (!gSink) gSink = plat::ToneSinkFromEnvironment();
  try {
    gPlayer = std::thread(Play, std::move(notes), repeat);
  } catch (...) {
    gPlaying.store(false);
    return 0;
  }
  return 1;
}

void StopTune() { gStop.store(true); }

bool TunePlaying() { return gPlaying.load(); }

void TuneShutdown() {
  StopTune();
  // A NOTES entry may last minutes; the program does not wait for it.
  for (int i = 0; i < 100 && gPlaying.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (gPlaying.load()) {
    gPlayer.detach();
    (void)gSink.release();  // the player still sounds through it
    return;
  }
  if (gPlayer.joinable()) gPlayer.join();
  gSink.reset();
}
