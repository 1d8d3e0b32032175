/*
 * Writes tones into a WAV file and generates the sine samples for them. Tone makes the samples,
 * Append puts them after the data already in the file and then rewrites the header, and Tone
 * sleeps out the rest of the duration. data_ counts the sample bytes written, so it gives both the
 * next write position and the sizes in the header.
 */
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/sound/sinks.h"

namespace plat {
namespace {

constexpr std::uint32_t kHeaderSize = 44;

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v));
  Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

void Header(std::uint8_t h[kHeaderSize], std::uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out the file's first 8 bytes, so it is the data plus 44 - 8 = 36: 88200
  // bytes of samples give 88236.
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 1);  // mono
  Put32(h + 24, kToneSampleRate);
  Put32(h + 28, kToneSampleRate * 2);
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

bool WriteAt(int fd, const void* bytes, std::size_t n, off_t at) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  while (n > 0) {
    // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t put = pwrite(fd, p, n, at);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
    at += put;
  }
  return true;
}

class WavSink : public ToneSink {
 public:
  explicit WavSink(std::string path) : path_(std::move(path)) {}
  ~WavSink() override {
    if (fd_ >= 0) close(fd_);
  }

  void Tone(std::uint32_t hertz, std::uint32_t ms) override {
    // Taken before the samples are made, so generating and writing them counts towards the tone's
    // duration.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Append(SineSamples(hertz, ms));
    std::this_thread::sleep_until(until);
  }

 private:
  void Append(const std::vector<std::int16_t>& samples) {
    if (fd_ < 0) {
      // The file holds what one run sounded, from its first tone on.
      fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd_ < 0) return;
    }
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      Put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]));
    if (!WriteAt(fd_, bytes.data(), bytes.size(), kHeaderSize + data_)) return;
    // Advances only after a full write; after a failed one the header still describes the earlier
    // tones.
    data_ += static_cast<std::uint32_t>(bytes.size());
    std::uint8_t h[kHeaderSize];
    Header(h, data_);
    WriteAt(fd_, h, sizeof h, 0);
  }

  std::string path_;
  int fd_ = -1;
  std::uint32_t data_ = 0;
};

}  // namespace

std::vector<std::int16_t> SineSamples(std::uint32_t hertz, std::uint32_t ms) {
  // Rounds down: 1 ms gives 44 samples.
  const std::size_t n = static_cast<std::size_t>(kToneSampleRate) * ms / 1000;
  std::vector<std::int16_t> out(n);
  const double step = 2.0 * M_PI * hertz / kToneSampleRate;
  for (std::size_t i = 0; i < n; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(12000.0 * std::sin(step * static_cast<double>(i))));
  return out;
}

std::unique_ptr<ToneSink> MakeWavSink(const std::string& path) { return std::make_unique<WavSink>(path); }

}  // namespace plat
