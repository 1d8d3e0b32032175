// One dispatcher call in a process of its own, through quaynet.so, for
// tests that preload something into it.  The mailroom is drive M: of the
// inherited ORVEL_DRIVES.  Commands:
//   send QUEUE SENDER SEQ SIZE RESULT
//   route OWNER TARGET ROUTE RESULT
//   whereis USER RESULT
// The result file gets the call's result on its first line and the
// dispatcher's error text (or the queue name found) on the second.  Exit
// code: 0 when the call answered, 2 when the dispatcher would not start,
// 3 when a send could not be written, 4 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dispatcher/quaynet.h"
#include "tests/support/process_helpers.h"

namespace {

int Report(const char* path, int result, const std::string& text) {
  FILE* out = std::fopen(path, "w");
  if (!out) return 4;
  std::fprintf(out, "%d\n%s\n", result, text.c_str());
  return std::fclose(out) == 0 ? 0 : 4;
}

std::string ErrorText() {
  char text[256] = {};
  _NetGetError(text);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 4;
  const std::string command = argv[1];
  char mailroom[] = "M:\\";
  if (_NetInitStart(0, 0, 0, 0, mailroom) != 0) return 2;
  char app[] = "MLNORVEL";
  if (command == "send" && argc == 7) {
    std::string queue = argv[2];
    const auto sender = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    const auto seq = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    const auto size = static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 10));
    char who[] = "TEST";
    int16_t h = _NetOpen(queue.data(), app, who, 0);
    if (h == 0) return 3;
    const std::vector<std::uint8_t> payload = quaytest::MakePayload(sender, seq, size);
    for (std::size_t at = 0; at < payload.size();) {
      auto n = static_cast<uint16_t>(std::min<std::size_t>(payload.size() - at, 30000));
      int16_t w = _NetWrite(h, const_cast<std::uint8_t*>(payload.data()) + at, n);
      if (w <= 0) return 3;
      at += static_cast<std::size_t>(w);
    }
    const int16_t closed = _NetClose(h);
    return Report(argv[6], closed, ErrorText());
  }
  if (command == "route" && argc == 6) {
    std::string owner = argv[2], target = argv[3], route = argv[4];
    const int16_t rc = _NetSetAltRoute(app, owner.data(), target.data(), route.data());
    return Report(argv[5], rc, ErrorText());
  }
  if (command == "whereis" && argc == 4) {
    std::string user = argv[2];
    char queue[16] = {};
    const int16_t rc = _NetWhereIs(app, user.data(), queue);
    return Report(argv[3], rc, rc == 0 ? std::string(queue) : ErrorText());
  }
  return 4;
}
