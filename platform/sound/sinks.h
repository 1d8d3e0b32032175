// The sinks that generate samples.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound.h"

namespace plat {

// Appends every tone to a 16-bit mono WAV file (rewritten whole after
// each tone, so the file is complete whenever it is read).
std::unique_ptr<ToneSink> MakeWavSink(const std::string& path);
// Null when libasound cannot be loaded or no playback device opens.
std::unique_ptr<ToneSink> MakeAlsaSink();

// A sine tone at kToneSampleRate, starting at phase 0.
std::vector<std::int16_t> SineSamples(std::uint32_t hertz, std::uint32_t milliseconds);

}  // namespace plat
