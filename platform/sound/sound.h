// Tone sinks: one tone of a frequency and a duration at a time, chosen by
// ORVEL_SOUND ("bell", the default; "alsa"; "wav:FILE"; "none").  Every
// sink takes the tone's whole duration before it returns, so a caller
// that plays notes one after another keeps their rhythm.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class ToneSink {
 public:
  virtual ~ToneSink() = default;
  virtual void Tone(std::uint32_t hertz, std::uint32_t milliseconds) = 0;
};

// The sink an ORVEL_SOUND value names; an unknown value, or ALSA that
// cannot be loaded or opened, gives the bell.
std::unique_ptr<ToneSink> MakeToneSink(const std::string& choice);
// The sink of the ORVEL_SOUND environment variable.
std::unique_ptr<ToneSink> ToneSinkFromEnvironment();

// Samples per second of the generated tones (ALSA and WAV).
constexpr std::uint32_t kToneSampleRate = 44100;

}  // namespace plat
