// What a 50 MB attachment costs on its way: attached and sent through the
// real dispatcher, taken from the queue into the recipient's mailbox, and
// extracted to a file, each against a plain copy of the same bytes on the
// same file system.  And the search of a 5,000-message mailbox.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "delivery/send.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/clock.h"
#include "store/attachments.h"
#include "store/attachments_extract.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/notify.h"
#include "store/stream.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {

constexpr std::size_t kFileBytes = 50u * 1024 * 1024;
std::string gHost, gSource, gBoxes;
char gApp[] = "MLNORVEL", gAlice[] = "ALICE", gBob[] = "BOB", gNone[] = "";

// Works because Setup maps drive C to the host's root: /tmp/x becomes C:/tmp/x.
std::string Dos(const std::string& host) { return "C:" + host; }

// Handed to the sending code as a callback; it reads gBoxes, which Setup fills before registering
// it.
SendEnvironment Environment() {
  SendEnvironment env;
  env.currentMailbox = "ALICE";
  env.mailboxRoot = Dos(gBoxes) + "\\";
  return env;
}

// Every benchmark calls this first, but the work is done once, so they all share one mailroom, one
// set of mailboxes and one source file. Any failing step that is checked aborts the run instead of
// timing a broken setup.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/orvel-attach-bench-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  gHost = pattern;
  // Stops the dispatcher before removing the directory it works in. gHost was constructed before
  // this handler was registered, so it still exists when the handler runs.
  std::atexit([] {
    DispatcherStop();
    std::filesystem::remove_all(gHost);
  });
  setenv("ORVEL_DRIVES", "C=/", 1);
  plat::DrivesReload();
  const std::string room = gHost + "/room";
  const std::string quiet = " >/dev/null 2>&1 </dev/null";
  // The mailroom must exist before mailboxes are added to it; || stops at the first command that
  // fails.
  if (std::system((std::string(QUAYADM_PATH) + " init " + room + quiet).c_str()) != 0 ||
      std::system((std::string(QUAYADM_PATH) + " -m " + room + " add ALICE" + quiet).c_str()) != 0 ||
      std::system((std::string(QUAYADM_PATH) + " -m " + room + " add BOB" + quiet).c_str()) != 0)
    std::abort();
  gBoxes = gHost + "/boxes";
  std::filesystem::create_directories(gBoxes);
  MemInit(1048576);
  MailboxRootSet((Dos(gBoxes) + "\\").c_str());
  SendSetEnvironment(Environment);
  if (DispatcherStart(Dos(QUAYNET_PATH).c_str(), 0, 0, 0, 0, Dos(room).c_str()) != 0) std::abort();
  // Both names are submitted by this one process, which sends as ALICE and receives as BOB.
  if (NetSubmitName(gApp, gAlice, gNone) != 0 || NetSubmitName(gApp, gBob, gNone) != 0) std::abort();
  gSource = gHost + "/BIG.BIN";
  std::vector<char> bytes(kFileBytes);
  // A fixed seed writes the same 50 MB on every run.
  std::mt19937 random(5);
  for (char& c : bytes) c = static_cast<char>(random());
  FILE* f = std::fopen(gSource.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The yardstick for the other figures: read and write in 16 KB pieces, where a short write aborts.
void PlainCopy(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char> buffer(16384);
  for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;)
    if (write(out, buffer.data(), static_cast<std::size_t>(n)) != n) std::abort();
  // Without this the time could leave out data still waiting in the system's cache.
  fsync(out);
  close(in);
  close(out);
}

void SendOne() {
  MessageRecord r;
  MessageRecordInit(r);
  std::strcpy(r.fromName, "ALICE");
  std::strcpy(r.subject, "big");
  // Four bytes: BOB and its terminating zero.
  r.toText = MemAlloc(4);
  std::memcpy(MemLock(r.toText), "BOB", 4);
  MemUnlock(r.toText);
  if (AttachmentListFromText(r, Dos(gSource).c_str()) != 0 || SendMessage(r) != 0) std::abort();
  MessageRecordRelease(r);
}

// The waiting copy into BOB's mailbox, as on arrival: its index.
int32_t ReceiveOne() {
  char waitingApp[24], waitingUser[24], taken[16];
  // Expects a waiting message, so each call needs a SendOne before it. The name returned in
  // `taken` is what NetOpen opens.
  if (NetCheckQueue(waitingApp, waitingUser) != 1 || NetReadQueue(taken) != 0) std::abort();
  const int16_t h = NetOpen(taken, gApp, gBob, 1);
  MailboxSlot* box = OpenMailbox("BOB", (Dos(gBoxes) + "\\").c_str());
  const int32_t index = AddMessageSlot(box);
  MessageRecord r;
  MessageRecordInit(r);
  // The handle and the index are tested before the copy, so their failures abort before any stream
  // is used.
  if (h <= 0 || index < 0 || CopyMessage(r, DispatcherStream(h), MailboxStream(box)) != 0) std::abort();
  NetClose(h);
  CloseMessageFile(box);
  IndexSummary s;
  SummaryFromRecord(r, s);
  // WriteSummary is given no index; the slot to write is set here first.
  box->currentIndex = index;
  WriteSummary(box, s);
  MessageRecordRelease(r);
  MailboxClose(box, false);
  return index;
}

// The mailbox is closed before extracting, so the work from there on rests on the record alone.
// The record is released last, after the item taken from it has been used.
void ExtractOne(int32_t index, const std::string& target) {
  MailboxSlot* box = OpenMailbox("BOB", (Dos(gBoxes) + "\\").c_str());
  MessageRecord r;
  if (!box || ReadStoredMessage(box, index, r) != 0 || r.attachmentCount != 1) std::abort();
  MailboxClose(box, false);
  AttachmentItem item;
  AttachmentAt(r, 0, item);
  // Removes the last round's result, so each extraction starts without an existing target.
  std::filesystem::remove(target);
  // Success is 1 here, unlike the calls above that answer 0.
  if (ExtractAttachment(item, Dos(target).c_str()) != 1) std::abort();
  MessageRecordRelease(r);
}

void BM_PlainCopy(benchmark::State& state) {
  Setup();
  for (auto _ : state) PlainCopy(gSource, gHost + "/COPY.BIN");
  // The four attachment benchmarks count the same bytes per round, so their rates can be compared
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AttachAndSend(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    SendOne();
    state.PauseTiming();
    // Receiving also empties the queue for the next send; it is kept out of the time.
    ReceiveOne();  // keeps the queue and the mailroom from growing
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_AttachAndSend)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReceiveIntoMailbox(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    state.PauseTiming();
    // The mirror of the send benchmark: here the sending is left out of the time.
    SendOne();
    state.ResumeTiming();
    ReceiveOne();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ReceiveIntoMailbox)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Extract(benchmark::State& state) {
  Setup();
  // One message is sent and received before the loop, then extracted again in each round.
  SendOne();
  const int32_t index = ReceiveOne();
  for (auto _ : state) ExtractOne(index, gHost + "/OUT.BIN");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_Extract)->Unit(benchmark::kMillisecond)->Iterations(5);

// Search Mail's criteria over a 5,000-message mailbox: a subject text and a
// date range, newest first, as the mailbox list reads it.
void BM_Search5000(benchmark::State& state) {
  Setup();
  // The library may call this function several times while it settles the number of rounds; the
  // flag keeps the mailbox at 5,000 messages.
  static bool seeded = false;
  if (!seeded) {
    seeded = true;
    MailboxSlot* box = OpenMailbox("SEARCH", (Dos(gBoxes) + "\\").c_str());
    for (int i = 0; i < 5000; ++i) {
      IndexSummary s{};
      s.valid = 1;
      std::snprintf(s.fromName, sizeof s.fromName, "USER%d", i % 40);
      // Every seventh subject, from 0 to 4998, is a Budget report: 715 in all.
      std::snprintf(s.subject, sizeof s.subject, "%s report %d", i % 7 ? "weekly" : "Budget", i);
      // Message 7 is dated 8 August 1990. Days stop at 28, so each date is valid in every month.
      s.date = plat::PackDate(1988 + i % 5, 1 + i % 12, 1 + i % 28);
      s.handling = static_cast<uint16_t>(i % 3);
      const int32_t index = AddMessageSlot(box);
      // Only summaries are searched, so the new slot's message file is closed with nothing written
      // to it here.
      CloseMessageFile(box);
      box->currentIndex = index;
      WriteSummary(box, s);
    }
    MailboxClose(box, false);
  }
  SearchCriteria c = kDefaultCriteria;
  // Budget subjects dated 1990 are numbers 7, 42, 77 and so on in steps of 35: 143 messages, if
  // letter case is ignored.
  std::strcpy(c.subject, "BUDGET");
  c.dateBegin = ParseDate("1-1-90");
  c.dateEnd = ParseDate("12-31-90");
  int64_t found = 0;
  for (auto _ : state) {
    // Opening and closing the mailbox is part of the measured time.
    MailboxSlot* box = OpenMailbox("SEARCH", (Dos(gBoxes) + "\\").c_str());
    IndexSummary s;
    // A negative index ends the search.
    for (int32_t i = FirstSummary(box, c, s); i >= 0; i = NextSummary(box, c, s)) ++found;
    MailboxClose(box, false);
  }
  // `found` adds up over all rounds, so it is divided to give the matches of one search.
  state.counters["matches"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  // Counts the messages in the mailbox, not the matches.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 5000));
}
BENCHMARK(BM_Search5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
