// PROVISIONAL recipient handling until the addressing branch lands.
#include "delivery/send.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "delivery/delivery_log.h"
#include "delivery/send_copy.h"
#include "store/cipher.h"
#include "store/notify.h"
#include "store/text_block.h"

namespace {
SendEnvironmentFn gSource = nullptr;
struct Leaf { std::string name; uint16_t bits; };
}  // namespace

void SendSetEnvironment(SendEnvironmentFn source) { gSource = source; }
SendEnvironment SendCurrentEnvironment() { return gSource ? gSource() : SendEnvironment{}; }

std::int16_t SendMessage(MessageRecord& record, SendListError* error) {
  const SendEnvironment env = SendCurrentEnvironment();
  MemFree(record.senderText);
  record.senderText = TextBlockNew(record.fromName, strnlen(record.fromName, 23));
  DeriveCipherKey(record.encryptMode, record.password, gEncipherState);
  std::vector<Leaf> leaves;
  const MemHandle texts[] = {record.toText, record.ccText, record.bccText};
  const uint16_t bits[] = {4, 2, 1};
  const uint16_t fields[] = {19, 21, 22};
  for (int f = 0; f < 3; ++f) {
    if (!texts[f]) continue;
    const std::string text = TextBlockRead(texts[f]);
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = text.find(',', start);
      std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      while (!name.empty() && name.front() == ' ') name.erase(0, 1);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (name.empty() && !(comma == std::string::npos && start == 0)) {
        if (error) { error->field = fields[f]; error->position = static_cast<int>(comma == std::string::npos ? text.size() : comma); }
        StoreShowMessage(-10200);
        return -10204;
      }
      for (char& c : name) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      if (!name.empty()) {
        bool merged = false;
        for (Leaf& l : leaves) if (l.name == name) { l.bits |= bits[f]; merged = true; }
        if (!merged) leaves.push_back({name, bits[f]});
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (leaves.empty() && !record.keepCopy) { StoreShowMessage(-11017); return -11017; }
  for (Leaf& l : leaves) l.bits = (l.bits & 4) ? 4 : (l.bits & 2) ? 2 : l.bits;
  const uint16_t handling = record.handling;
  if (record.keepCopy) {
    MemFree(record.routeText);
    record.routeText = TextBlockNew(record.fromName, strnlen(record.fromName, 23));
    record.handling = HandlingForList(handling, 4);
    DeliverToSelf(record, env);
  }
  for (uint16_t bit : bits) {
    for (const Leaf& l : leaves) {
      if (!(l.bits & bit)) continue;
      MemFree(record.routeText);
      record.routeText = TextBlockNew(l.name);
      std::snprintf(record.toName, sizeof record.toName, "%s", l.name.c_str());
      record.handling = HandlingForList(handling, bit);
      if (l.name == env.currentMailbox) DeliverToSelfAs(record, env, SelfCopy::kAddressed);
      else DeliverToQueue(record);
    }
  }
  record.handling = handling;
  return 0;
}
