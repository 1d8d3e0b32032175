/*
 * Keeps the log in one process-wide vector, in the order added; create and add turn a failed
 * allocation into kErrNoMemory.
 */
#include "ui/msgbox/delivery_log.h"

#include <new>

#include "ui/mem/mem.h"

namespace {

struct LogLine {
  std::string text;
  int16_t level;
};

std::vector<LogLine> gLog;

}  // namespace

int16_t DeliveryLogCreate() {
  gLog.clear();
  try {
    gLog.reserve(16);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  return 0;
}

void DeliveryLogClear() { gLog.clear(); }

int16_t DeliveryLogAdd(const char* text, int16_t level) {
  try {
    // Null text still adds a line, an empty one; when memory runs out, the earlier lines stay as
    // they were.
    gLog.push_back({text ? text : "", level});
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  return 0;
}

int16_t DeliveryLogLowestLevel() {
  // Starting here also caps the answer: a lone line of level 12 reads as 11.
  int16_t lowest = kLogEmptyLevel;
  for (const LogLine& l : gLog)
    if (l.level < lowest) lowest = l.level;
  return lowest;
}

int DeliveryLogCount() { return static_cast<int>(gLog.size()); }

std::vector<std::string> DeliveryLogTexts(int16_t maxLevel) {
  std::vector<std::string> out;
  for (const LogLine& l : gLog)
    if (l.level <= maxLevel) out.push_back(l.text);
  return out;
}
