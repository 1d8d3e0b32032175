/* Entry points of quaynet.so, the mailroom dispatcher.  Every result is a
 * 16-bit signed value; names, passwords and paths are NUL-terminated 8-bit
 * strings that the dispatcher may upper-case in place. */
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QUAYNET_EXPORT __attribute__((visibility("default")))

QUAYNET_EXPORT int16_t _NetDeleteAltRoutes(char* app, char* owner);
QUAYNET_EXPORT int16_t _NetRead(int16_t handle, void* buffer, uint16_t count);
QUAYNET_EXPORT int16_t _NetGetAltRoute(char* app, char* target, char* route /* 240 bytes */);
QUAYNET_EXPORT int16_t _NetGetError(char* text /* at least 256 bytes */);
QUAYNET_EXPORT int16_t _NetReadQueue(char* fileName /* at least 13 bytes */);
QUAYNET_EXPORT int16_t _NetSetAltRoute(char* app, char* owner, char* target, char* route);
QUAYNET_EXPORT int16_t _NetInitCheck(void);
QUAYNET_EXPORT int16_t _NetRemoveName(char* app, char* user);
QUAYNET_EXPORT int16_t _NetCheckQueue(char* app /* 24 bytes */, char* user /* 24 bytes */);
QUAYNET_EXPORT int16_t _NetSubmitName(char* app, char* user, char* password);
QUAYNET_EXPORT int16_t _NetClose(int16_t handle);
QUAYNET_EXPORT int16_t _NetWhereIs(char* app, char* user, char* queue /* at least 14 bytes */);
QUAYNET_EXPORT int16_t _NetOpen(char* name, char* app, char* recipient, int16_t mode);
QUAYNET_EXPORT int16_t _NetWrite(int16_t handle, void* buffer, uint16_t count);
QUAYNET_EXPORT int16_t _NetTerminate(void);
QUAYNET_EXPORT int16_t _NetInitStart(int32_t interval, int32_t retries, int32_t pause,
                                     int32_t options, char* text);
QUAYNET_EXPORT int16_t _NetCheckDriver(void);
QUAYNET_EXPORT int16_t _NetChangePassword(char* app, char* user, char* oldPassword,
                                          char* newPassword);
/* Gives up a handle without its normal close: a send is discarded, a taken
 * message goes back into its queue.  0, -8 or -105. */
QUAYNET_EXPORT int16_t _NetAbandon(int16_t handle);

typedef int16_t (*NetDeleteAltRoutesFn)(char*, char*);
typedef int16_t (*NetReadFn)(int16_t, void*, uint16_t);
typedef int16_t (*NetGetAltRouteFn)(char*, char*, char*);
typedef int16_t (*NetGetErrorFn)(char*);
typedef int16_t (*NetReadQueueFn)(char*);
typedef int16_t (*NetSetAltRouteFn)(char*, char*, char*, char*);
typedef int16_t (*NetInitCheckFn)(void);
typedef int16_t (*NetRemoveNameFn)(char*, char*);
typedef int16_t (*NetCheckQueueFn)(char*, char*);
typedef int16_t (*NetSubmitNameFn)(char*, char*, char*);
typedef int16_t (*NetCloseFn)(int16_t);
typedef int16_t (*NetWhereIsFn)(char*, char*, char*);
typedef int16_t (*NetOpenFn)(char*, char*, char*, int16_t);
typedef int16_t (*NetWriteFn)(int16_t, void*, uint16_t);
typedef int16_t (*NetTerminateFn)(void);
typedef int16_t (*NetInitStartFn)(int32_t, int32_t, int32_t, int32_t, char*);
typedef int16_t (*NetCheckDriverFn)(void);
typedef int16_t (*NetChangePasswordFn)(char*, char*, char*, char*);
typedef int16_t (*NetAbandonFn)(int16_t);

#ifdef __cplusplus
}
#endif
