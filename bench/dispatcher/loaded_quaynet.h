// The dispatcher library as the benchmarks load it: QUAYNET_SO names
// another build to time (the previous version, say), else the one built
// beside them.
#pragma once
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "dispatcher/quaynet.h"

namespace bench_net {

// Callers reach the library only through these pointers, whose types come from quaynet.h, so
// another build must keep the same signatures.
struct Net {
  NetInitStartFn start = nullptr;
  NetSubmitNameFn submit = nullptr;
  NetCheckQueueFn check = nullptr;
  NetReadQueueFn readQueue = nullptr;
  NetOpenFn open = nullptr;
  NetReadFn read = nullptr;
  NetWriteFn write = nullptr;
  NetCloseFn close = nullptr;
  NetGetErrorFn error = nullptr;
};

// The first call loads the library and later calls return the same table. A process forked after
// that call inherits the mapping and pointers, so it need not load again.
inline Net& Lib() {
  static Net net = [] {
    Net n;
    const char* path = std::getenv("QUAYNET_SO");
    // An empty QUAYNET_SO counts as unset. RTLD_NOW resolves undefined functions here, so a build
    // lacking one stops at start instead of during a timed run. The handle is never closed, which
    // keeps the pointers valid.
    void* h = ::dlopen(path && *path ? path : QUAYNET_BUILT, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      std::fprintf(stderr, "cannot load quaynet.so: %s\n", ::dlerror());
      std::exit(2);
    }
    n.start = reinterpret_cast<NetInitStartFn>(::dlsym(h, "_NetInitStart"));
    n.submit = reinterpret_cast<NetSubmitNameFn>(::dlsym(h, "_NetSubmitName"));
    n.check = reinterpret_cast<NetCheckQueueFn>(::dlsym(h, "_NetCheckQueue"));
    n.readQueue = reinterpret_cast<NetReadQueueFn>(::dlsym(h, "_NetReadQueue"));
    n.open = reinterpret_cast<NetOpenFn>(::dlsym(h, "_NetOpen"));
    n.read = reinterpret_cast<NetReadFn>(::dlsym(h, "_NetRead"));
    n.write = reinterpret_cast<NetWriteFn>(::dlsym(h, "_NetWrite"));
    n.close = reinterpret_cast<NetCloseFn>(::dlsym(h, "_NetClose"));
    n.error = reinterpret_cast<NetGetErrorFn>(::dlsym(h, "_NetGetError"));
    return n;
  }();
  return net;
}

}  // namespace bench_net
