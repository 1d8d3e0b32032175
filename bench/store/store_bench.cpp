// Cost of the store's main paths: a 30 KB message written and read, a
// 10 MB attachment written and read (plain and enciphered), and listing a
// mailbox of 5,000 messages.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "platform/fs/dosfs.h"
#include "store/cipher.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/notify.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

// The benchmarks never use the dispatcher stream.
int16_t NetRead(int16_t, void*, uint16_t) { return -8; }
// Both are defined here to meet the declarations in delivery/binding.h, and answer -8 as an
// unbound call there does.
int16_t NetWrite(int16_t, void*, uint16_t) { return -8; }

namespace {

// Host directory that drive T: maps to. MakeBigFile writes into it by host path, while the store
// reaches the same files as T:\.
std::string gHost;

// Answers the store's password prompt with the password FillRecord enciphers with, so enciphered
// reads run without a user.
std::int16_t Password(char* out) {
  std::strcpy(out, "BENCH");
  return 0;
}

// Each benchmark calls this first, and only the first call does the work. The drive map goes into
// the environment before DrivesReload, and both come before any T: path is used.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  // A writable array, because mkdtemp puts the real name in place of the X's.
  char pattern[] = "/tmp/orvel-store-bench-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  gHost = pattern;
  setenv("ORVEL_DRIVES", ("T=" + gHost).c_str(), 1);
  plat::DrivesReload();
  MemInit(1048576);
  StoreSetPasswordPrompt(&Password);
  MailboxRootSet("T:\\");
  std::atexit([] { std::filesystem::remove_all(gHost); });
}

// Gives a block of n fill characters and a closing NUL. The handle goes into a record, and
// MessageRecordRelease later frees it with the rest.
MemHandle Text(std::size_t n, char fill) {
  MemHandle h = MemAlloc(static_cast<std::uint32_t>(n + 1));
  char* p = static_cast<char*>(MemLock(h));
  std::memset(p, fill, n);
  p[n] = 0;
  MemUnlock(h);
  return h;
}

// A bodyBytes of 0 leaves the body as MessageRecordInit set it. The length is kept in a signed
// 16-bit field, so bodyBytes must not pass 32767; 30000 fits.
void FillRecord(MessageRecord& r, std::size_t bodyBytes, bool encrypt) {
  MessageRecordInit(r);
  std::strcpy(r.toName, "BOB");
  std::strcpy(r.fromName, "ALICE");
  std::strcpy(r.subject, "Benchmark");
  r.toText = Text(3, 'B');
  r.senderText = Text(5, 'A');
  if (bodyBytes) {
    r.body = Text(bodyBytes, 'x');
    r.bodyLength = static_cast<std::int16_t>(bodyBytes);
  }
  // Enciphering takes the mode and password in the record as well as the key state in the global
  // gEncipherState, so all three are set together.
  if (encrypt) {
    r.encryptMode = 1;
    std::strcpy(r.password, "BENCH");
    DeriveCipherKey(1, "BENCH", gEncipherState);
  }
}

// Gives the record an array of one attachment. The file is named by DOS path, so it must exist on
// T: before the message is written.
void AttachFile(MessageRecord& r, const char* dosPath) {
  AttachmentItem item{};
  std::strcpy(item.nameArea, "BIG.BIN");
  std::strcpy(item.path, dosPath);
  r.attachments = MemAlloc(sizeof item);
  std::memcpy(MemLock(r.attachments), &item, sizeof item);
  r.attachmentCount = 1;
}

// Aborts when the store fails, so a broken write cannot pass as a fast one. Repeated calls reuse
// the same path, and creating and closing the file are part of the time.
void WriteOnce(MessageRecord& r, const char* path) {
  std::int16_t h = FileCreateQuiet(path, 0);
  if (WriteMessage(FileStream(h), r) != 0) std::abort();
  FileCloseQuiet(h);
}

void ReadOnce(const char* path) {
  std::int16_t h = FileOpenQuiet(path, kOpenReadDenyWrite);
  MessageRecord r;
  if (ReadMessage(FileStream(h), r) != 0) std::abort();
  // The record is released on each pass, so the timing covers allocating and freeing its blocks
  // too.
  MessageRecordRelease(r);
  FileCloseQuiet(h);
}

void BM_Write30K(benchmark::State& state) {
  Setup();
  MessageRecord r;
  // The benchmark argument, 0 or 1, turns enciphering on. The record is built once outside the
  // timed loop.
  FillRecord(r, 30000, state.range(0) != 0);
  for (auto _ : state) WriteOnce(r, "T:\\M30K.MSG");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 30000);
  MessageRecordRelease(r);
}
BENCHMARK(BM_Write30K)->Arg(0)->Arg(1)->ArgName("enciphered");

void BM_Read30K(benchmark::State& state) {
  Setup();
  MessageRecord r;
  FillRecord(r, 30000, state.range(0) != 0);
  // The file is written once before timing starts; ReadOnce fills a record of its own, so this one
  // can go.
  WriteOnce(r, "T:\\R30K.MSG");
  MessageRecordRelease(r);
  for (auto _ : state) ReadOnce("T:\\R30K.MSG");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 30000);
}
BENCHMARK(BM_Read30K)->Arg(0)->Arg(1)->ArgName("enciphered");

void MakeBigFile() {
  static bool made = false;
  if (made) return;
  made = true;
  std::vector<char> data(10 << 20);
  // The low byte of i * 31 gives 0, 31, 62 and so on, and repeats every 256 bytes.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  std::ofstream(gHost + "/BIG.BIN", std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

void BM_Write10MAttachment(benchmark::State& state) {
  Setup();
  MakeBigFile();
  MessageRecord r;
  FillRecord(r, 100, state.range(0) != 0);
  AttachFile(r, "T:\\BIG.BIN");
  for (auto _ : state) WriteOnce(r, "T:\\W10M.MSG");
  // The rate counts the 10 MB attachment alone, not the 100-byte body or the headers.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (10 << 20));
  MessageRecordRelease(r);
}
BENCHMARK(BM_Write10MAttachment)->Arg(0)->Arg(1)->ArgName("enciphered")->Unit(benchmark::kMillisecond);

// Reading a message skips the attachment's bytes; copying (arrival) moves them.
void BM_Read10MAttachment(benchmark::State& state) {
  Setup();
  MakeBigFile();
  MessageRecord r;
  FillRecord(r, 100, false);
  AttachFile(r, "T:\\BIG.BIN");
  WriteOnce(r, "T:\\R10M.MSG");
  MessageRecordRelease(r);
  for (auto _ : state) ReadOnce("T:\\R10M.MSG");
}
BENCHMARK(BM_Read10MAttachment)->Unit(benchmark::kMicrosecond);

void BM_Copy10MAttachment(benchmark::State& state) {
  Setup();
  MakeBigFile();
  MessageRecord r;
  FillRecord(r, 100, false);
  AttachFile(r, "T:\\BIG.BIN");
  WriteOnce(r, "T:\\C10M.MSG");
  MessageRecordRelease(r);
  for (auto _ : state) {
    std::int16_t in = FileOpenQuiet("T:\\C10M.MSG", kOpenReadDenyWrite);
    std::int16_t out = FileCreateQuiet("T:\\C10M.OUT", 0);
    // The record built above was released before the loop, so each copy starts from a freshly
    // initialised one.
    MessageRecordInit(r);
    if (CopyMessage(r, FileStream(in), FileStream(out)) != 0) std::abort();
    FileCloseQuiet(out);
    FileCloseQuiet(in);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (10 << 20));
}
BENCHMARK(BM_Copy10MAttachment)->Unit(benchmark::kMillisecond);

void BM_List5000(benchmark::State& state) {
  Setup();
  MailboxSlot* slot = OpenMailbox("LISTER", "T:\\");
  if (!slot) std::abort();
  IndexSummary probe;
  // A negative index means the mailbox has no entries. It is filled only then, so later runs of
  // this function, with either argument, reuse the same 5,000 messages.
  if (FirstSummary(slot, kDefaultCriteria, probe) < 0) {
    MessageRecord r;
    FillRecord(r, 0, false);
    // One summary serves for all the messages, with only the subject changed from entry to entry.
    IndexSummary s;
    SummaryFromRecord(r, s);
    MessageRecordRelease(r);
    for (int i = 0; i < 5000; ++i) {
      if (AddMessageSlot(slot) < 0) std::abort();
      CloseMessageFile(slot);
      std::snprintf(s.subject, sizeof s.subject, "Message %d", i);
      WriteSummary(slot, s);
    }
  }
  // The index is closed here because each timed pass opens and closes it itself.
  CloseIndex(slot);
  SearchCriteria searched = kDefaultCriteria;
  std::strcpy(searched.subject, "99");
  const SearchCriteria& criteria = state.range(0) ? searched : kDefaultCriteria;
  for (auto _ : state) {
    OpenIndex(slot);
    int shown = 0;
    IndexSummary s;
    // The walk ends at the first negative index. The count is handed to DoNotOptimize so the
    // compiler cannot drop the loop.
    for (std::int32_t i = FirstSummary(slot, criteria, s); i >= 0; i = NextSummary(slot, criteria, s)) ++shown;
    CloseIndex(slot);
    benchmark::DoNotOptimize(shown);
  }
  // Counts the 5,000 entries in the mailbox, not the number that matched the criteria.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 5000);
  MailboxClose(slot, false);
}
BENCHMARK(BM_List5000)->Arg(0)->Arg(1)->ArgName("searched")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
