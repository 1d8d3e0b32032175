// ALSA through dlopen: the client must start on machines without it, so
// nothing of libasound is linked, and only its stable C entry points and
// enum values are used.
#include <dlfcn.h>

#include "platform/sound/sinks.h"

namespace plat {
namespace {

constexpr int kStreamPlayback = 0;     // SND_PCM_STREAM_PLAYBACK
constexpr int kFormatS16Le = 2;        // SND_PCM_FORMAT_S16_LE
constexpr int kAccessInterleaved = 3;  // SND_PCM_ACCESS_RW_INTERLEAVED
constexpr unsigned kLatencyMicros = 100000;

struct Alsa {
  int (*open)(void**, const char*, int, int);
  int (*setParams)(void*, int, int, unsigned, unsigned, int, unsigned);
  long (*writei)(void*, const void*, unsigned long);
  int (*recover)(void*, int, int);
  int (*drain)(void*);
  int (*prepare)(void*);
  int (*close)(void*);
};

// libasound reports its troubles on stderr, which is the full screen here.
void Quiet(const char*, int, const char*, int, const char*, ...) {}
using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

template <typename F>
bool Bind(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

class AlsaSink : public ToneSink {
 public:
  AlsaSink(void* lib, const Alsa& api, void* pcm) : lib_(lib), api_(api), pcm_(pcm) {}
  ~AlsaSink() override {
    api_.close(pcm_);
    dlclose(lib_);
  }
  void Tone(std::uint32_t hertz, std::uint32_t ms) override {
    const std::vector<std::int16_t> samples = SineSamples(hertz, ms);
    const std::int16_t* p = samples.data();
    unsigned long left = samples.size();
    while (left > 0) {
      long put = api_.writei(pcm_, p, left);
      if (put < 0) put = api_.recover(pcm_, static_cast<int>(put), 1);
      if (put < 0) return;
      p += put;
      left -= static_cast<unsigned long>(put);
    }
    // The note's length is the time it sounds, not the time to queue it.
    api_.drain(pcm_);
    api_.prepare(pcm_);
  }

 private:
  void* lib_;
  Alsa api_;
  void* pcm_;
};

}  // namespace

std::unique_ptr<ToneSink> MakeAlsaSink() {
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  Alsa api{};
  int (*setHandler)(ErrorHandler) = nullptr;
  if (Bind(lib, "snd_lib_error_set_handler", setHandler)) setHandler(Quiet);
  const bool bound = Bind(lib, "snd_pcm_open", api.open) && Bind(lib, "snd_pcm_set_params", api.setParams) &&
                     Bind(lib, "snd_pcm_writei", api.writei) && Bind(lib, "snd_pcm_recover", api.recover) &&
                     Bind(lib, "snd_pcm_drain", api.drain) && Bind(lib, "snd_pcm_prepare", api.prepare) &&
                     Bind(lib, "snd_pcm_close", api.close);
  void* pcm = nullptr;
  if (!bound || api.open(&pcm, "default", kStreamPlayback, 0) < 0) {
    dlclose(lib);
    return nullptr;
  }
  if (api.setParams(pcm, kFormatS16Le, kAccessInterleaved, 1, kToneSampleRate, 1, kLatencyMicros) < 0) {
    api.close(pcm);
    dlclose(lib);
    return nullptr;
  }
  return std::make_unique<AlsaSink>(lib, api, pcm);
}

}  // namespace plat
