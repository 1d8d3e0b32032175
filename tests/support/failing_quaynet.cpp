// A dispatcher library in front of the real quaynet.so (named by
// QUAYNET_REAL) whose writes fail for one recipient: the copy opened for
// the name in QUAYNET_FAIL_FOR takes its first write and fails the rest
// with a full disk, as a mailroom that fills up in the middle of a copy.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "dispatcher/errors.h"
#include "dispatcher/quaynet.h"

namespace {

void* gLib = nullptr;

void* Real(const char* name) {
  if (!gLib) gLib = dlopen(std::getenv("QUAYNET_REAL"), RTLD_NOW | RTLD_LOCAL);
  return gLib ? dlsym(gLib, name) : nullptr;
}

// Unloaded with this library, so the next load of the real one starts
// from its freshly loaded state.
__attribute__((destructor)) void Unload() {
  if (gLib) dlclose(gLib);
}

template <typename Fn>
Fn Get(const char* name) {
  return reinterpret_cast<Fn>(Real(name));
}

bool gFailing[8] = {};
int gWrites[8] = {};

}  // namespace

extern "C" {

#define FORWARD(ret, name, params, args, type) \
  QUAYNET_EXPORT ret name params { return Get<type>(#name) args; }

FORWARD(int16_t, _NetDeleteAltRoutes, (char* a, char* o), (a, o), NetDeleteAltRoutesFn)
FORWARD(int16_t, _NetRead, (int16_t h, void* b, uint16_t n), (h, b, n), NetReadFn)
FORWARD(int16_t, _NetGetAltRoute, (char* a, char* t, char* r), (a, t, r), NetGetAltRouteFn)
FORWARD(int16_t, _NetGetError, (char* t), (t), NetGetErrorFn)
FORWARD(int16_t, _NetReadQueue, (char* f), (f), NetReadQueueFn)
FORWARD(int16_t, _NetSetAltRoute, (char* a, char* o, char* t, char* r), (a, o, t, r), NetSetAltRouteFn)
FORWARD(int16_t, _NetInitCheck, (void), (), NetInitCheckFn)
FORWARD(int16_t, _NetRemoveName, (char* a, char* u), (a, u), NetRemoveNameFn)
FORWARD(int16_t, _NetCheckQueue, (char* a, char* u), (a, u), NetCheckQueueFn)
FORWARD(int16_t, _NetSubmitName, (char* a, char* u, char* p), (a, u, p), NetSubmitNameFn)
FORWARD(int16_t, _NetWhereIs, (char* a, char* u, char* q), (a, u, q), NetWhereIsFn)
FORWARD(int16_t, _NetTerminate, (void), (), NetTerminateFn)
FORWARD(int16_t, _NetInitStart, (int32_t i, int32_t r, int32_t p, int32_t o, char* t), (i, r, p, o, t),
        NetInitStartFn)
FORWARD(int16_t, _NetCheckDriver, (void), (), NetCheckDriverFn)
FORWARD(int16_t, _NetChangePassword, (char* a, char* u, char* o, char* n), (a, u, o, n), NetChangePasswordFn)

QUAYNET_EXPORT int16_t _NetOpen(char* name, char* app, char* recipient, int16_t mode) {
  const int16_t h = Get<NetOpenFn>("_NetOpen")(name, app, recipient, mode);
  const char* failFor = std::getenv("QUAYNET_FAIL_FOR");
  if (h > 0 && h < 8) {
    gFailing[h] = failFor && recipient && std::strcmp(recipient, failFor) == 0;
    gWrites[h] = 0;
  }
  return h;
}

QUAYNET_EXPORT int16_t _NetWrite(int16_t h, void* b, uint16_t n) {
  if (h > 0 && h < 8 && gFailing[h] && gWrites[h]++ > 0) return quay::kFerrDiskFull;
  return Get<NetWriteFn>("_NetWrite")(h, b, n);
}

QUAYNET_EXPORT int16_t _NetClose(int16_t h) {
  if (h > 0 && h < 8) gFailing[h] = false;
  return Get<NetCloseFn>("_NetClose")(h);
}

QUAYNET_EXPORT int16_t _NetAbandon(int16_t h) {
  if (h > 0 && h < 8) gFailing[h] = false;
  return Get<NetAbandonFn>("_NetAbandon")(h);
}

}  // extern "C"
