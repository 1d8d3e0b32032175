// Sends numbered messages through the real dispatcher with the client's
// own send path, as another workstation of the mailroom would.
//   load_driver QUAYNET MAILROOM PROCESS COUNT USER...
// Message n goes to USER[n % users]; one line "sent N" per confirmed send.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "ui/msgbox/delivery_log.h"
#include "delivery/send.h"
#include "platform/fs/dosfs.h"
#include "store/record.h"
#include "store/text_block.h"
#include "tests/acceptance/load_message.h"
#include "ui/mem/mem.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: load_driver QUAYNET MAILROOM PROCESS COUNT USER...\n");
    return 2;
  }
  const int process = std::atoi(argv[3]);
  const int count = std::atoi(argv[4]);
  std::vector<std::string> users(argv + 5, argv + argc);
  setenv("ORVEL_DRIVES", "C=/", 1);
  plat::DrivesReload();
  if (MemInit(1024 * 1024) != 0 || DeliveryLogCreate() != 0) return 3;
  if (DispatcherStart((std::string("C:") + argv[1]).c_str(), 0, 0, 0, 0, (std::string("C:") + argv[2]).c_str()) != 0)
    return 3;
  SendSetEnvironment([] {
    SendEnvironment env;
    env.currentMailbox = "LOADER";
    return env;
  });
  int failed = 0;
  for (int n = 0; n < count; ++n) {
    const std::string& to = users[static_cast<std::size_t>(n) % users.size()];
    MessageRecord m;
    MessageRecordInit(m);
    std::strcpy(m.fromName, "LOADER");
    std::snprintf(m.subject, sizeof m.subject, "%s", acceptance::LoadSubject(process, n).c_str());
    m.toText = TextBlockNew(to);
    const std::string body = acceptance::LoadBody(process, n, to);
    m.body = TextBlockNew(body);
    m.bodyLength = static_cast<int16_t>(body.size());
    // Every copy queued: the lowest level of the log is the success line's.
    if (SendMessage(m) == 0 && DeliveryLogLowestLevel() == 8) {
      std::printf("sent %d\n", n);
      std::fflush(stdout);
    } else {
      ++failed;
    }
    DeliveryLogClear();
    MessageRecordRelease(m);
  }
  DispatcherStop();
  MemDone();
  return failed == 0 ? 0 : 1;
}
