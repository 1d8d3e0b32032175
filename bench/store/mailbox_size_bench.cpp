// The store's side of mailboxes of growing size (100 to 100,000
// messages): the newest-first walk that fills the list, storing one more
// message as a receive does (open, message file, summary, flushes when
// asked, close), deleting one, and marking one read.  The mailboxes are
// made once per run, which takes a while for the largest.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/fs/dosfs.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/stream.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

// The benchmarks never use the dispatcher stream.
int16_t NetRead(int16_t, void*, uint16_t) { return -8; }
int16_t NetWrite(int16_t, void*, uint16_t) { return -8; }

namespace {

constexpr char kRoot[] = "T:\\";
std::string gHost;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/orvel-mailbox-bench-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  gHost = pattern;
  setenv("ORVEL_DRIVES", ("T=" + gHost).c_str(), 1);
  plat::DrivesReload();
  MemInit(1048576);
  MailboxRootSet(kRoot);
  std::atexit([] { std::filesystem::remove_all(gHost); });
}

MemHandle Text(const char* text) {
  const std::size_t n = std::strlen(text);
  MemHandle h = MemAlloc(static_cast<std::uint32_t>(n + 1));
  std::memcpy(MemLock(h), text, n + 1);
  MemUnlock(h);
  return h;
}

// One small message stored into an open slot; its index.
std::int32_t StoreOne(MailboxSlot* slot, int number, bool flush) {
  const std::int32_t index = AddMessageSlot(slot);
  if (index < 0) std::abort();
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.toName, "ALICE");
  std::strcpy(r.fromName, "BOB");
  std::snprintf(r.subject, sizeof r.subject, "Message %d", number);
  r.toText = Text("ALICE");
  r.senderText = Text("BOB");
  r.body = Text("A short body.\r\n");
  r.bodyLength = 15;
  if (WriteMessage(MailboxStream(slot), r) != 0) std::abort();
  if (flush) FileFlushQuiet(slot->messageHandle);
  IndexSummary s;
  SummaryFromRecord(r, s);
  s.isNew = 1;
  slot->currentIndex = index;
  if (WriteSummary(slot, s) != 0) std::abort();
  if (flush) {
    FileFlushQuiet(slot->indexHandle);
    DirFlushQuiet(slot->directory);
  }
  MessageRecordRelease(r);
  return index;
}

// The user whose mailbox holds n messages, made on first use.
std::string Owner(int n) {
  static std::set<int> made;
  const std::string user = "S" + std::to_string(n);
  if (made.insert(n).second) {
    MailboxSlot* slot = OpenMailbox(user.c_str(), kRoot);
    if (!slot) std::abort();
    for (int i = 0; i < n; ++i) StoreOne(slot, i, false);
    MailboxClose(slot, false);
  }
  return user;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000, 100000}) b->Arg(n);
}

void BM_Walk(benchmark::State& state) {
  Setup();
  const std::string user = Owner(static_cast<int>(state.range(0)));
  MailboxSlot* slot = OpenMailbox(user.c_str(), kRoot);
  CloseIndex(slot);
  for (auto _ : state) {
    OpenIndex(slot);
    int listed = 0;
    IndexSummary s;
    for (std::int32_t i = FirstSummary(slot, kDefaultCriteria, s); i >= 0; i = NextSummary(slot, kDefaultCriteria, s))
      ++listed;
    CloseIndex(slot);
    benchmark::DoNotOptimize(listed);
  }
  MailboxClose(slot, false);
}
BENCHMARK(BM_Walk)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// As a receive stores a message: its own open and close of the mailbox.
void BM_StoreOne(benchmark::State& state) {
  Setup();
  const std::string user = Owner(static_cast<int>(state.range(0)));
  const bool flush = state.range(1) != 0;
  int number = 0;
  for (auto _ : state) {
    MailboxSlot* slot = OpenMailbox(user.c_str(), kRoot);
    StoreOne(slot, ++number, flush);
    MailboxClose(slot, false);
  }
}
BENCHMARK(BM_StoreOne)
    ->ArgsProduct({{100, 1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"messages", "flushed"})
    ->Unit(benchmark::kMicrosecond);

void BM_DeleteOne(benchmark::State& state) {
  Setup();
  const std::string user = Owner(static_cast<int>(state.range(0)));
  MailboxSlot* slot = OpenMailbox(user.c_str(), kRoot);
  int number = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int32_t index = StoreOne(slot, ++number, false);
    CloseMessageFile(slot);
    state.ResumeTiming();
    DeleteMessageSlot(slot, index);
  }
  MailboxClose(slot, false);
}
BENCHMARK(BM_DeleteOne)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// Clearing the new mark of the middle message, as viewing does.
void BM_MarkRead(benchmark::State& state) {
  Setup();
  const int n = static_cast<int>(state.range(0));
  const std::string user = Owner(n);
  MailboxSlot* slot = OpenMailbox(user.c_str(), kRoot);
  CloseIndex(slot);
  for (auto _ : state) {
    OpenIndex(slot);
    slot->currentIndex = n / 2;
    IndexSummary s;
    ReadSummary(slot, s);
    s.isNew = 0;
    WriteSummary(slot, s);
    CloseIndex(slot);
  }
  MailboxClose(slot, false);
}
BENCHMARK(BM_MarkRead)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
