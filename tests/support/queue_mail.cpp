// Test tool: queues messages for a user through the real dispatcher, the
// way a sending client does.
//   queue_mail QUAYNET MAILROOM USER FROM SUBJECT COUNT [HANDLING] [damaged]
// With COUNT above 1 the subjects are numbered: "SUBJECT 1", "SUBJECT 2"...
// "damaged" queues streams whose first section has an impossible length.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "delivery/binding.h"
#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "store/message.h"
#include "store/record.h"
#include "store/stream.h"
#include "store/text_block.h"
#include "ui/mem/mem.h"

namespace {

int16_t WriteDamaged(int16_t h) {
  // An 'M' section whose length no stream can have.
  uint8_t bytes[16] = {'M', 0, 0, 0, 0, 0x80, 'n', 'o', ' ', 'l', 'e', 'n', 'g', 't', 'h', 0};
  return NetWrite(h, bytes, sizeof bytes) == sizeof bytes ? 0 : -8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: queue_mail QUAYNET MAILROOM USER FROM SUBJECT COUNT [HANDLING] [damaged]\n");
    return 2;
  }
  plat::MemoryConsole console;
  plat::SetConsole(&console);
  if (MemInit(1 << 20) != 0) return 3;
  if (DispatcherStart(argv[1], 0, 0, 0, 0, argv[2]) != 0) return 3;
  char app[] = "MLNORVEL";
  std::string user = argv[3];
  const int count = std::atoi(argv[6]);
  const uint16_t handling = argc > 7 ? static_cast<uint16_t>(std::strtoul(argv[7], nullptr, 0)) : 0;
  const bool damaged = argc > 8 && std::strcmp(argv[8], "damaged") == 0;
  char queue[16] = "";
  if (NetWhereIs(app, user.data(), queue) != 0) return 4;
  for (int i = 1; i <= count; ++i) {
    MessageRecord m;
    MessageRecordInit(m);
    std::snprintf(m.toName, sizeof m.toName, "%s", argv[3]);
    std::snprintf(m.fromName, sizeof m.fromName, "%s", argv[4]);
    const std::string subject = count > 1 ? std::string(argv[5]) + " " + std::to_string(i) : argv[5];
    std::snprintf(m.subject, sizeof m.subject, "%s", subject.c_str());
    const std::string body = "Body of " + subject + "\r\n";
    m.body = TextBlockNew(body);
    m.bodyLength = static_cast<int16_t>(body.size());
    m.routeText = TextBlockNew(argv[3]);
    m.toText = TextBlockNew(argv[3]);
    m.senderText = TextBlockNew(argv[4]);
    m.handling = handling;
    m.time = plat::PackTime(10, 30, 0, 0);
    m.date = plat::PackDate(2024, 5, 6);
    const int16_t h = NetOpen(queue, app, user.data(), 2);
    if (h <= 0) return 5;
    const int16_t w = damaged ? WriteDamaged(h) : WriteMessage(DispatcherStream(h), m);
    MessageRecordRelease(m);
    if (w != 0 || NetClose(h) != 0) return 6;
  }
  DispatcherStop();
  return 0;
}
