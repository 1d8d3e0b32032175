/* The five entry points of the NetWare client library (libnwcalls.so) that
 * the dispatcher resolves, with C linkage.  Handles, numbers and types are
 * 16-bit unless stated; every result is 0 for success. */
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t (*NwGetDriveInformationFn)(uint16_t drive, uint16_t mode, uint16_t* connection,
                                           uint16_t* word, uint32_t* value, char* path /* 72 */);
typedef int16_t (*NwGetConnectionNumberFn)(uint16_t connection, uint16_t* number);
typedef int16_t (*NwGetConnectionInformationFn)(uint16_t connection, uint16_t number,
                                                char* name /* 48 */, uint16_t* objectType,
                                                uint32_t* objectId, uint8_t* loginTime /* 8 */);
typedef int16_t (*NwGetObjectConnectionNumbersFn)(uint16_t connection, const char* objectName,
                                                  uint16_t objectType, uint16_t* found,
                                                  uint16_t* list, uint16_t capacity);
typedef int16_t (*NwSendBroadcastMessageFn)(uint16_t connection, const char* text,
                                            uint16_t count, const uint16_t* list,
                                            uint8_t* results);

#ifdef __cplusplus
}
#endif
