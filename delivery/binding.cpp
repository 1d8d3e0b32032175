/*
 * Loads the dispatcher library at run time and passes each call on through a table of function
 * pointers. DispatcherBind fills the table, DispatcherStart binds and then brings the driver up,
 * and DispatcherStop terminates it and unloads. The module handle, the table and the started flag
 * are shared by the whole program and carry no locking here. The forwarders look the table up on
 * each call, so they can be called before a bind or after a stop and then answer a fallback code.
 */
#include "delivery/binding.h"

#include <cstdio>
#include <string>

#include "delivery/dispatcher_error.h"
#include "dispatcher/quaynet.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/env.h"
#include "store/stream.h"
#include "ui/msgbox/msgbox.h"

char gNetErrorText[kNetErrorTextSize];

namespace {

// An entry is null while nothing is bound, and the forwarders test for that before calling.
struct EntryTable {
  NetCheckDriverFn checkDriver;
  NetInitStartFn initStart;
  NetInitCheckFn initCheck;
  NetTerminateFn terminate;
  NetSubmitNameFn submitName;
  NetRemoveNameFn removeName;
  NetWhereIsFn whereIs;
  NetCheckQueueFn checkQueue;
  NetReadQueueFn readQueue;
  NetOpenFn open;
  NetReadFn read;
  NetWriteFn write;
  NetCloseFn close;
  NetGetErrorFn getError;
  NetGetAltRouteFn getAltRoute;
  NetSetAltRouteFn setAltRoute;
  NetDeleteAltRoutesFn deleteAltRoutes;
  NetChangePasswordFn changePassword;
};

plat::ModuleHandle gModule = nullptr;
EntryTable gEntries{};
// Kept outside the table because its absence must not make ResolveAll fail.
NetAbandonFn gAbandon = nullptr;
// Set once NetInitStart has succeeded, even if the wait after it fails, so that DispatcherStop
// still terminates the driver.
bool gStarted = false;

constexpr int16_t kNetBadHandle = -105;
constexpr int16_t kNetFail = -8;

// Needs a loaded module. The slot is written on failure too, which leaves it null rather than
// holding an old address.
template <typename Fn>
bool Resolve(Fn& slot, const char* name) {
  void* address = plat::ModuleResolve(gModule, name);
  slot = reinterpret_cast<Fn>(address);
  return address != nullptr;
}

// In table order; the first name missing ends the resolution.
bool ResolveAll() {
  EntryTable& e = gEntries;
  // A failure part way leaves the earlier entries filled, so the caller must unload to clear them.
  return Resolve(e.checkDriver, "_NetCheckDriver") && Resolve(e.initStart, "_NetInitStart") &&
         Resolve(e.initCheck, "_NetInitCheck") && Resolve(e.terminate, "_NetTerminate") &&
         Resolve(e.submitName, "_NetSubmitName") && Resolve(e.removeName, "_NetRemoveName") &&
         Resolve(e.whereIs, "_NetWhereIs") && Resolve(e.checkQueue, "_NetCheckQueue") &&
         Resolve(e.readQueue, "_NetReadQueue") && Resolve(e.open, "_NetOpen") &&
         Resolve(e.read, "_NetRead") && Resolve(e.write, "_NetWrite") &&
         Resolve(e.close, "_NetClose") && Resolve(e.getError, "_NetGetError") &&
         Resolve(e.getAltRoute, "_NetGetAltRoute") && Resolve(e.setAltRoute, "_NetSetAltRoute") &&
         Resolve(e.deleteAltRoutes, "_NetDeleteAltRoutes") &&
         Resolve(e.changePassword, "_NetChangePassword");
}

// The pointers are cleared along with the module because they would otherwise point into code no
// longer loaded. Calling it with nothing loaded does no harm.
void Unload() {
  if (gModule) plat::ModuleFree(gModule);
  gModule = nullptr;
  gEntries = EntryTable{};
  gAbandon = nullptr;
}

}  // namespace

int16_t DispatcherBind(const char* dosPath) {
  Unload();
  // The store's dispatcher streams read and write through these forwarders.
  StreamSetDispatcher(&NetRead, &NetWrite);
  unsigned attributes = 0;
  std::string host;
  // Null and empty paths are ruled out before any file call sees them. The attributes serve only
  // as a test that the file exists; the loader then needs the host's spelling of the path, not the
  // DOS one.
  if (!dosPath || !*dosPath || plat::FileGetAttributes(dosPath, attributes) != 0 ||
      plat::ResolvePath(dosPath, host) != 0) {
    MsgBox(kMsgNoLibrary, nullptr);
    return kMsgNoLibrary;
  }
  if (plat::ModuleLoad(host.c_str(), &gModule) != 0) {
    // DispatcherBound judges by this handle alone, so it must be null after a failed load.
    gModule = nullptr;
    MsgBox(kMsgNotInstalled, nullptr);
    return kMsgNotInstalled;
  }
  if (!ResolveAll()) {
    Unload();
    MsgBox(kMsgNotInstalled, nullptr);
    return kMsgNotInstalled;
  }
  // The result is ignored: when the name is missing, gAbandon is null and NetAbandon answers its
  // fallback.
  Resolve(gAbandon, "_NetAbandon");  // optional: older libraries lack it
  return 0;
}

// A failure after the bind leaves the library loaded until DispatcherStop or the next bind unloads
// it.
int16_t DispatcherStart(const char* dosPath, int32_t var1, int32_t var2, int32_t var3,
                        int32_t var4, const char* data) {
  int16_t r = DispatcherBind(dosPath);
  // DispatcherBind has already shown its message, so the code is only passed on.
  if (r < 0) return r;
  if (NetCheckDriver() == 0) {
    MsgBox(kMsgNotInstalled, nullptr);
    return kMsgNotInstalled;
  }
  // NetInitStart takes a writable string, so it gets a copy. Text beyond 127 characters is cut
  // off, and null becomes an empty string.
  char text[128];
  std::snprintf(text, sizeof text, "%s", data ? data : "");
  r = NetInitStart(var1, var2, var3, var4, text);
  if (r < 0) return ReportDispatcherError(r);
  gStarted = true;
  // 0 means not finished yet and is asked again at once, with no limit on the tries; a positive
  // answer ends the wait as success, a negative one as failure.
  while ((r = NetInitCheck()) == 0) {
  }
  if (r < 0) return ReportDispatcherError(r);
  return 0;
}

void DispatcherStop() {
  // Terminate has to come before Unload, as its code lives in the library.
  if (gModule && gStarted) NetTerminate();
  gStarted = false;
  Unload();
}

bool DispatcherBound() { return gModule != nullptr; }

// Unbound calls fail the way the library does for a failure, so a caller
// never jumps through a null pointer.
#define FORWARD(field, fallback, ...) \
  return gEntries.field ? gEntries.field(__VA_ARGS__) : static_cast<int16_t>(fallback)

// Unbound answers 0, which DispatcherStart reads as no driver installed.
int16_t NetCheckDriver() { FORWARD(checkDriver, 0); }
int16_t NetInitStart(int32_t interval, int32_t retries, int32_t pause, int32_t options, char* text) {
  FORWARD(initStart, kNetFail, interval, retries, pause, options, text);
}
int16_t NetInitCheck() { FORWARD(initCheck, kNetFail); }
int16_t NetTerminate() { FORWARD(terminate, 1); }
int16_t NetSubmitName(char* app, char* user, char* password) {
  FORWARD(submitName, kNetFail, app, user, password);
}
int16_t NetRemoveName(char* app, char* user) { FORWARD(removeName, kNetFail, app, user); }
int16_t NetWhereIs(char* app, char* user, char* queue) { FORWARD(whereIs, kNetFail, app, user, queue); }
int16_t NetCheckQueue(char* app, char* user) { FORWARD(checkQueue, 0, app, user); }
int16_t NetReadQueue(char* fileName) { FORWARD(readQueue, kNetFail, fileName); }
// Unbound answers 0 here, not a negative code, so a test for values below zero does not catch it.
int16_t NetOpen(char* name, char* app, char* recipient, int16_t mode) {
  FORWARD(open, 0, name, app, recipient, mode);
}
// The streams hold the address of this function, not the library's, so it stays valid when the
// library is unloaded or bound again.
int16_t NetRead(int16_t handle, void* buffer, uint16_t count) { FORWARD(read, kNetFail, handle, buffer, count); }
int16_t NetWrite(int16_t handle, void* buffer, uint16_t count) { FORWARD(write, kNetFail, handle, buffer, count); }
int16_t NetClose(int16_t handle) { FORWARD(close, kNetBadHandle, handle); }
int16_t NetGetError(char* text) {
  // Unbound, the text is emptied so the caller does not read an earlier message from its buffer.
  if (!gEntries.getError) {
    text[0] = '\0';
    return 0;
  }
  return gEntries.getError(text);
}
int16_t NetGetAltRoute(char* app, char* target, char* route) {
  FORWARD(getAltRoute, kNetFail, app, target, route);
}
int16_t NetSetAltRoute(char* app, char* owner, char* target, char* route) {
  FORWARD(setAltRoute, kNetFail, app, owner, target, route);
}
int16_t NetDeleteAltRoutes(char* app, char* owner) { FORWARD(deleteAltRoutes, kNetFail, app, owner); }
int16_t NetChangePassword(char* app, char* user, char* oldPassword, char* newPassword) {
  FORWARD(changePassword, kNetFail, app, user, oldPassword, newPassword);
}
// The pointer is null both when nothing is bound and when the library lacks the entry; the caller
// gets the same code for either.
int16_t NetAbandon(int16_t handle) { return gAbandon ? gAbandon(handle) : kNetBadHandle; }

#undef FORWARD
