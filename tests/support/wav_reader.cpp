/*
 * Turns a recorded WAV file into a list of notes with pitch and length. ReadWav accepts only a
 * plain 44-byte header followed by the samples, and SplitNotes cuts those where the pitch changes.
 * MeasureHertz serves twice: on short blocks to find the cuts, then on each whole stretch for a
 * more exact pitch.
 */
#include "tests/support/wav_reader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace receive_test {
namespace {

// The bytes are little-endian. Each goes through uint8_t because a plain char may be signed, and
// 0x80 would then spread ones over the higher bytes.
std::uint32_t Get32(const std::vector<char>& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t Get16(const std::vector<char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

}  // namespace

Wav ReadWav(const std::string& path) {
  Wav w;
  std::ifstream in(path, std::ios::binary);
  if (!in) return w;
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 ||
      std::memcmp(b.data() + 36, "data", 4) != 0)
    return w;
  // Format 1 is PCM; the others are one channel and 16 bits a sample.
  if (Get16(b, 20) != 1 || Get16(b, 22) != 1 || Get16(b, 34) != 16) return w;
  const std::uint32_t data = Get32(b, 40);
  // Both sizes must agree with the file: 100 bytes of samples make a file of 144 bytes with a RIFF
  // size of 136.
  if (data + 44 != b.size() || Get32(b, 4) != 36 + data) return w;
  w.rate = Get32(b, 24);
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<std::int16_t>(Get16(b, i)));
  w.ok = true;
  return w;
}

double MeasureHertz(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count, std::uint32_t rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < from + count && i < s.size(); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      // Where the line between the two samples meets zero.
      const double at = static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  // Crossings enclose one period fewer than their number: 5 crossings spread over 400 samples at
  // 44100 Hz give 4 * 44100 / 400 = 441 Hz.
  return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

std::vector<Note> SplitNotes(const Wav& wav) {
  std::vector<Note> notes;
  const std::size_t block = wav.rate / 100;
  std::size_t start = 0;
  double pitch = 0;
  auto close = [&](std::size_t end) {
    if (end > start) notes.push_back({MeasureHertz(wav.samples, start, end - start, wav.rate),
                                      1000.0 * static_cast<double>(end - start) / wav.rate});
  };
  for (std::size_t at = 0; at + block <= wav.samples.size(); at += block) {
    const double f = MeasureHertz(wav.samples, at, block, wav.rate);
    // The first block only sets the pitch; there is no earlier stretch to close.
    if (pitch == 0) {
      pitch = f;
    } else if (std::fabs(f - pitch) > 0.02 * pitch) {
      close(at);
      start = at;
      pitch = f;
    }
  }
  // The last stretch has no change after it to close it; this also takes in a tail shorter than a
  // block.
  close(wav.samples.size());
  return notes;
}

}  // namespace receive_test
