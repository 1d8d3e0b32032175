// What landed in a user's dispatcher queue, taken out through the bound
// dispatcher and decoded with the mail store.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "store/message.h"
#include "store/text_block.h"

namespace send_test {

struct Arrived {
  std::string to, from, subject, route, toText, ccText, sender, body, trail;
  uint16_t handling = 0;
  bool bccSection = false;
  int16_t attachments = 0;
};

inline Arrived Decode(const MessageRecord& in) {
  Arrived a;
  a.to = in.toName;
  a.from = in.fromName;
  a.subject = in.subject;
  a.route = TextBlockRead(in.routeText);
  a.toText = TextBlockRead(in.toText);
  a.ccText = TextBlockRead(in.ccText);
  a.sender = TextBlockRead(in.senderText);
  a.body = TextBlockRead(in.body);
  a.trail = TextBlockRead(in.trailText);
  a.handling = in.handling;
  a.bccSection = in.bccText != 0;
  a.attachments = in.attachmentCount;
  return a;
}

// Registers `user` alone with the dispatcher, takes every copy waiting
// in its queue (oldest first) and logs it out again.
inline std::vector<Arrived> TakeQueue(const char* user) {
  char app[] = "MLNORVEL", none[] = "";
  char me[24];
  std::snprintf(me, sizeof me, "%s", user);
  std::vector<Arrived> out;
  EXPECT_EQ(NetSubmitName(app, me, none), 0) << user;
  char waitingApp[24], waitingUser[24], taken[16];
  while (NetCheckQueue(waitingApp, waitingUser) == 1 && std::string(waitingUser) == me &&
         NetReadQueue(taken) == 0) {
    const int16_t h = NetOpen(taken, app, me, 1);
    if (h <= 0) break;
    MessageRecord in;
    MessageRecordInit(in);
    EXPECT_EQ(ReadMessage(DispatcherStream(h), in), 0);
    EXPECT_EQ(NetClose(h), 0);
    out.push_back(Decode(in));
    MessageRecordRelease(in);
  }
  NetRemoveName(app, me);
  return out;
}

}  // namespace send_test
