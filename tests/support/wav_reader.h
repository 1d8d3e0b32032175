// Reads back what the wav sink wrote and measures its notes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace receive_test {

struct Wav {
  bool ok = false;
  std::uint32_t rate = 0;
  std::vector<std::int16_t> samples;
};
// A 16-bit mono PCM file; ok is false for anything else or a missing file.
Wav ReadWav(const std::string& path);

// Frequency of a stretch of samples, from the first and last rising zero
// crossing and the whole periods between them; 0 when it has fewer than
// two crossings.
double MeasureHertz(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count,
                    std::uint32_t rate);

// The stretches of one pitch: splits where the measured frequency of
// consecutive 10 ms blocks changes by more than 2 %.
struct Note {
  double hertz;
  double milliseconds;
};
std::vector<Note> SplitNotes(const Wav& wav);

}  // namespace receive_test
