#include "platform/sound/sound.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound/sinks.h"

namespace plat {
namespace {

void Pause(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One terminal bell per note: the terminal has no pitch to offer.
class BellSink : public ToneSink {
 public:
  void Tone(std::uint32_t, std::uint32_t ms) override {
    // A single-byte write cannot split an escape sequence of the screen
    // output, and a terminal obeys BEL even in the middle of one.
    [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, "\a", 1);
    Pause(ms);
  }
};

class SilentSink : public ToneSink {
 public:
  void Tone(std::uint32_t, std::uint32_t ms) override { Pause(ms); }
};

}  // namespace

std::unique_ptr<ToneSink> MakeToneSink(const std::string& choice) {
  if (choice == "none") return std::make_unique<SilentSink>();
  if (choice.rfind("wav:", 0) == 0 && choice.size() > 4) return MakeWavSink(choice.substr(4));
  if (choice == "alsa") {
    if (auto alsa = MakeAlsaSink()) return alsa;
  }
  return std::make_unique<BellSink>();
}

std::unique_ptr<ToneSink> ToneSinkFromEnvironment() {
  const char* choice = std::getenv("ORVEL_SOUND");
  return MakeToneSink(choice ? choice : "bell");
}

}  // namespace plat
