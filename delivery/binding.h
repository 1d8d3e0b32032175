// The client's binding to the dispatcher library: loaded by file name at
// start-up, its entry points resolved by name, every call forwarded here.
#pragma once
#include <cstdint>

// The name the client logs in and sends under.
#include "dispatcher/app_name.h"

// Shared buffer that receives _NetGetError texts and delivery lines.
constexpr int kNetErrorTextSize = 256;
extern char gNetErrorText[kNetErrorTextSize];

// Loads the library at a DOS path (through the drive map) and resolves the
// eighteen entry points, plus _NetAbandon when present.  Shows -25000 or
// -11006 as the client does and answers that code; 0 on success.
int16_t DispatcherBind(const char* dosPath);
// Binds, checks the driver, starts it on the mailroom text and waits for
// _NetInitCheck.  0, or the failure (already shown).
int16_t DispatcherStart(const char* dosPath, int32_t var1, int32_t var2, int32_t var3,
                        int32_t var4, const char* data);
// _NetTerminate (when bound) and unload.
void DispatcherStop();
bool DispatcherBound();

// One forwarding function per entry point.
int16_t NetCheckDriver();
int16_t NetInitStart(int32_t interval, int32_t retries, int32_t pause, int32_t options, char* text);
int16_t NetInitCheck();
int16_t NetTerminate();
int16_t NetSubmitName(char* app, char* user, char* password);
int16_t NetRemoveName(char* app, char* user);
int16_t NetWhereIs(char* app, char* user, char* queue);
int16_t NetCheckQueue(char* app, char* user);
int16_t NetReadQueue(char* fileName);
int16_t NetOpen(char* name, char* app, char* recipient, int16_t mode);
int16_t NetRead(int16_t handle, void* buffer, uint16_t count);
int16_t NetWrite(int16_t handle, void* buffer, uint16_t count);
int16_t NetClose(int16_t handle);
int16_t NetGetError(char* text);
int16_t NetGetAltRoute(char* app, char* target, char* route);
int16_t NetSetAltRoute(char* app, char* owner, char* target, char* route);
int16_t NetDeleteAltRoutes(char* app, char* owner);
int16_t NetChangePassword(char* app, char* user, char* oldPassword, char* newPassword);
// -105 when the library has no _NetAbandon.
int16_t NetAbandon(int16_t handle);
