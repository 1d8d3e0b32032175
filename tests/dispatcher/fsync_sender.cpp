// A sender on its own, through quaynet.so, for tests that preload a broken
// flush into it.  Arguments: queue name, sender number, sequence number,
// size, result file.  The mailroom is drive M: of the inherited
// ORVEL_DRIVES.  The result file gets the _NetClose result on its first
// line and the dispatcher's error text on the second.  Exit code: 0 when
// the close answered, 2 when the dispatcher would not start, 3 when the
// open or a write failed, 4 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dispatcher/quaynet.h"
#include "tests/dispatcher/process_helpers.h"

int main(int argc, char** argv) {
  if (argc != 6) return 4;
  std::string queue = argv[1];
  const auto sender = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto seq = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const auto size = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
  char mailroom[] = "M:\\";
  if (_NetInitStart(0, 0, 0, 0, mailroom) != 0) return 2;
  char app[] = "MLNORVEL", who[] = "TEST";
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
  char text[256] = {};
  _NetGetError(text);
  FILE* out = std::fopen(argv[5], "w");
  if (!out) return 4;
  std::fprintf(out, "%d\n%s\n", closed, text);
  return std::fclose(out) == 0 ? 0 : 4;
}
