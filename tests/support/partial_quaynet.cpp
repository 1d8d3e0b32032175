// Seventeen of the eighteen entry points: everything but _NetChangePassword.
#include <stdint.h>

// Fixed-answer stubs that keep no state; C linkage leaves their names unmangled for lookup by
// plain name, and default visibility exports them even under -fvisibility=hidden.
#define EXPORT extern "C" __attribute__((visibility("default")))
EXPORT int16_t _NetCheckDriver() { return 1; }
EXPORT int16_t _NetInitStart(int32_t, int32_t, int32_t, int32_t, char*) { return 0; }
EXPORT int16_t _NetInitCheck() { return 1; }
EXPORT int16_t _NetTerminate() { return 1; }
EXPORT int16_t _NetSubmitName(char*, char*, char*) { return 0; }
EXPORT int16_t _NetRemoveName(char*, char*) { return 0; }
EXPORT int16_t _NetWhereIs(char*, char*, char*) { return -29; }
EXPORT int16_t _NetCheckQueue(char*, char*) { return 0; }
EXPORT int16_t _NetReadQueue(char*) { return -8; }
// Zero means no handle: senders such as SendPayload give up on it before any write or close.
EXPORT int16_t _NetOpen(char*, char*, char*, int16_t) { return 0; }
EXPORT int16_t _NetRead(int16_t, void*, uint16_t) { return -8; }
EXPORT int16_t _NetWrite(int16_t, void*, uint16_t) { return -8; }
EXPORT int16_t _NetClose(int16_t) { return -105; }
// Stores an empty string because callers such as ErrorText read their uninitialised buffer
// afterwards; t must not be null.
EXPORT int16_t _NetGetError(char* t) { t[0] = 0; return 0; }
EXPORT int16_t _NetGetAltRoute(char*, char*, char*) { return -29; }
EXPORT int16_t _NetSetAltRoute(char*, char*, char*, char*) { return -8; }
EXPORT int16_t _NetDeleteAltRoutes(char*, char*) { return -8; }
