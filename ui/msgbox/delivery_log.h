// The delivery log: the lines a send leaves, each with a level, shown
// after the send by the Delivery Status dialog.  Emptied before each send.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum LogLevel : int16_t {
  LOG_ERROR = 3,
  LOG_NOTICE = 5,
  LOG_DONE = 8,
};

// Lowest level of an empty log.
constexpr int16_t kLogEmptyLevel = 11;

// The start-up registration step: an empty log, whose lowest level reads
// kLogEmptyLevel.  0, or -500.
int16_t DeliveryLogCreate();
void DeliveryLogClear();
// 0, or -500 when the line cannot be kept.
int16_t DeliveryLogAdd(const char* text, int16_t level);
// Lowest level present; kLogEmptyLevel when the log is empty.
int16_t DeliveryLogLowestLevel();
int DeliveryLogCount();
// Texts of the lines whose level is at most maxLevel, in log order.
std::vector<std::string> DeliveryLogTexts(int16_t maxLevel);
