// PROVISIONAL until the addressing branch lands.
#pragma once
#include <cstdint>
// Collects levelled delivery lines; DeliveryLogEach with limit 5 passes on levels 3 and 5, not 8.
constexpr int16_t kLogError = 3, kLogNotice = 5, kLogDone = 8;
int16_t DeliveryLogCreate();
void DeliveryLogClear();
int16_t DeliveryLogAdd(const char* text, int16_t level);
int16_t DeliveryLogLowest();
void DeliveryLogEach(int level, void (*fn)(const char* text));
