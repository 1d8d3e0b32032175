// SendMessage of a 30 KB message to 1, 10 and 100 recipients through the
// real quaynet.so, against a bare _NetOpen/_NetWrite/_NetClose loop of the
// same bytes: the client's own cost per copy beside the dispatcher's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "ui/msgbox/delivery_log.h"
#include "delivery/send.h"
#include "platform/fs/dosfs.h"
#include "store/message.h"
#include "store/stream.h"
#include "store/text_block.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {

constexpr int kMaxRecipients = 100;
// Must stay within 32767, because Message stores the body size in an int16_t; 30 * 1024 is 30720.
constexpr std::size_t kBodySize = 30 * 1024;

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Pads to three digits, so 7 gives U007.
std::string UserName(int i) {
  const std::string digits = std::to_string(i);
  return "U" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

// One mailroom with every user registered, copied fresh for each run so
// no queue fills up.
const std::string& Template() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/orvel-sendbench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string room = root + "/template";
    if (!Run(std::string(QUAYADM_PATH) + " init " + room)) std::abort();
    for (int i = 0; i < kMaxRecipients; ++i)
      if (!Run(std::string(QUAYADM_PATH) + " -m " + room + " add " + UserName(i) + " </dev/null")) std::abort();
    return room;
  }();
  return dir;
}

// Sets up a private copy of the mailroom and a running dispatcher for one benchmark, outside the
// timed loop. The directory name is fixed, so one Room may exist at a time.
struct Room {
  std::string host;
  explicit Room() {
    host = Template() + "-run";
    Run("rm -rf '" + host + "'");
    if (!Run("cp -r '" + Template() + "' '" + host + "'")) std::abort();
    // With C standing for the host's root, a host path becomes a drive path by putting C: before
    // it.
    setenv("ORVEL_DRIVES", "C=/", 1);
    plat::DrivesReload();
    if (MemInit(1024 * 1024) != 0 || DeliveryLogCreate() != 0) std::abort();
    if (DispatcherStart((std::string("C:") + QUAYNET_PATH).c_str(), 0, 0, 0, 0, ("C:" + host).c_str()) != 0)
      std::abort();
    SendSetEnvironment([] {
      SendEnvironment env;
      env.currentMailbox = "SENDER";
      return env;
    });
  }
  ~Room() {
    DispatcherStop();
    MemDone();
    Run("rm -rf '" + host + "'");
  }
};

// Joins the recipients as U000, U001 and so on, and cuts the repeated line to exactly kBodySize,
// so the last repeat is partial. The caller releases the record.
MessageRecord Message(int recipients) {
  MessageRecord m;
  MessageRecordInit(m);
  std::strcpy(m.fromName, "SENDER");
  std::strcpy(m.subject, "Quarterly figures");
  std::string to;
  for (int i = 0; i < recipients; ++i) to += (i ? ", " : "") + UserName(i);
  m.toText = TextBlockNew(to);
  std::string body;
  while (body.size() < kBodySize) body += "A line of the quarterly figures, as typed.\r\n";
  body.resize(kBodySize);
  m.body = TextBlockNew(body);
  m.bodyLength = static_cast<int16_t>(body.size());
  return m;
}

// The byte form of one copy, as the send writes it.
std::vector<char> StreamBytes(MessageRecord& m) {
  // The drive path given to FileCreateQuiet and the plain path read back are the same file as long
  // as a Room has mapped C to the root.
  const std::string path = "/tmp/orvel-sendbench-copy";
  const int16_t h = FileCreateQuiet(("C:" + path).c_str(), 0);
  if (h < 0) std::abort();
  // A single route, so the bytes are those of one copy; BM_BareDispatcherLoop writes them
  // unchanged to each queue.
  m.routeText = TextBlockNew(std::string("U000"));
  m.senderText = TextBlockNew(std::string("SENDER"));
  WriteMessage(FileStream(h), m);
  FileClose(h);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return bytes;
}

void BM_SendMessage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Room room;
  MessageRecord m = Message(n);
  for (auto _ : state) {
    // SendMessage answering 0 is not enough: the log's lowest level must also be 8. Clearing the
    // log keeps one iteration's entries out of the next one's test.
    if (SendMessage(m) != 0 || DeliveryLogLowestLevel() != 8) state.SkipWithError("a copy failed");
    DeliveryLogClear();
  }
  // n is the count per iteration, which the library multiplies by the iterations before dividing
  // by time: 10 recipients over 40 iterations count as 400 copies.
  state.counters["copies/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
  MessageRecordRelease(m);
}

void BM_BareDispatcherLoop(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Room room;
  MessageRecord m = Message(1);
  std::vector<char> bytes = StreamBytes(m);
  MessageRecordRelease(m);
  std::vector<std::string> queues;
  char app[] = "MLNORVEL";
  for (int i = 0; i < n; ++i) {
    std::string who = UserName(i);
    char queue[16];
    if (NetWhereIs(app, who.data(), queue) != 0) std::abort();
    queues.push_back(queue);
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      std::string who = UserName(i);
      const int16_t h = NetOpen(queues[static_cast<std::size_t>(i)].data(), app, who.data(), 2);
      for (std::size_t at = 0; at < bytes.size();) {
        // At most 16384 bytes a call, so the body of 30720 already needs two writes. at moves by
        // what was accepted, so a short write is continued.
        const auto chunk = static_cast<uint16_t>(std::min<std::size_t>(bytes.size() - at, 16384));
        const int16_t w = NetWrite(h, bytes.data() + at, chunk);
        if (w <= 0) std::abort();
        at += static_cast<std::size_t>(w);
      }
      if (NetClose(h) != 0) state.SkipWithError("close failed");
    }
  }
  state.counters["copies/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}

// Fixed iterations keep every queue well below its 999 numbers.
BENCHMARK(BM_SendMessage)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendMessage)->Arg(10)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SendMessage)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// Same recipient and iteration counts as above, so the rates can be compared pair by pair.
BENCHMARK(BM_BareDispatcherLoop)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDispatcherLoop)->Arg(10)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDispatcherLoop)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
