/*
 * Keeps delivery messages with their levels in one shared in-memory list until it is cleared.
 */
#include "delivery/delivery_log.h"
#include <string>
#include <vector>
namespace { std::vector<std::pair<std::string,int16_t>> gLines; }
int16_t DeliveryLogCreate() { gLines.clear(); return 0; }
void DeliveryLogClear() { gLines.clear(); }
int16_t DeliveryLogAdd(const char* text, int16_t level) { gLines.push_back({text, level}); return 0; }
// Starts from 11, so an empty log answers 11; levels 5 and 3 answer 3.
int16_t DeliveryLogLowest() { int16_t l = 11; for (auto& p : gLines) if (p.second < l) l = p.second; return l; }
void DeliveryLogEach(int level, void (*fn)(const char*)) { for (auto& p : gLines) if (p.second <= level) fn(p.first.c_str()); }
