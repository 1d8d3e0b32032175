/*
 * Gives the fuzz targets a scratch T: drive, a memory pool and a message queue held in memory.
 * Setup has to run first, since it creates the directory that the host file helpers work under and
 * installs the callbacks. SetQueueInput then supplies the bytes that the store reads through
 * QueueRead, and what it writes collects in the output until cleared. The state is global and
 * unlocked, so one input runs at a time.
 */
#include "tests/store/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/fs/dosfs.h"
#include "store/mailbox.h"
#include "store/notify.h"
#include "store/stream.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace fuzz {
namespace {

std::string gRoot;
// Borrowed from the caller, whose buffer must outlive the reads.
const std::uint8_t* gInput = nullptr;
std::size_t gInputSize = 0, gInputAt = 0, gChunk = 16384;
std::vector<std::uint8_t> gOutput;

// The dispatcher's read and write, installed into the store: the input as
// one queue entry, and the output kept.
std::int16_t QueueRead(std::int16_t, void* buffer, std::uint16_t count) {
  // With 10 bytes left, a chunk of 4 and a count of 100, successive reads return 4, 4, 2 and then
  // 0.
  std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(count), gChunk, gInputSize - gInputAt});
  if (n) std::memcpy(buffer, gInput + gInputAt, n);
  gInputAt += n;
  return static_cast<std::int16_t>(n);
}

std::int16_t QueueWrite(std::int16_t, void* buffer, std::uint16_t count) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  // Bounded so a hostile length cannot make the output grow without end.
  if (gOutput.size() < (64u << 20)) gOutput.insert(gOutput.end(), p, p + count);
  // Bytes dropped at the cap still count as written, so the store sees no failure.
  return static_cast<std::int16_t>(count);
}

std::int16_t Password(char* out) {
  std::strcpy(out, "FUZZ");
  return 0;
}

std::int16_t Quiet(std::int16_t code, const char*) { return code; }

}  // namespace

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* base = std::getenv("ORVEL_FUZZ_DIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/store-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp fills in the X's in place and needs a writable, terminated buffer.
  buf.push_back(0);
  if (!mkdtemp(buf.data())) std::abort();
  gRoot = buf.data();
  // Must be set before DrivesReload for the new mapping to be picked up.
  setenv("ORVEL_DRIVES", ("T=" + gRoot).c_str(), 1);
  plat::DrivesReload();
  if (MemInit(204800) != 0) std::abort();
  StoreSetPasswordPrompt(&Password);
  StoreSetMessageFn(&Quiet);
  StreamSetDispatcher(&QueueRead, &QueueWrite);
  MailboxRootSet("T:\\");
  // The file layer keeps its bookkeeping in the pool from its first use on;
  // settle it before the targets compare pool use across a run.
  std::int16_t h = FileCreateQuiet("T:\\WARM.UP", 0);
  if (h < 0) std::abort();
  FileCloseQuiet(h);
}

const std::string& HostRoot() { return gRoot; }

void SetQueueInput(const std::uint8_t* data, std::size_t size, std::size_t chunk) {
  gInput = data;
  gInputSize = size;
  gInputAt = 0;
  // A chunk of 0 would make the first read look like the end of the input.
  gChunk = chunk ? chunk : 1;
}

const std::vector<std::uint8_t>& QueueOutput() { return gOutput; }
void ClearQueueOutput() { gOutput.clear(); }

void WriteHostFile(const std::string& relative, const std::uint8_t* data, std::size_t size) {
  std::filesystem::path path(gRoot + "/" + relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<std::uint8_t> ReadHostFile(const std::string& relative) {
  std::ifstream in(gRoot + "/" + relative, std::ios::binary);
  // A missing file reads as empty.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void RemoveHostTree(const std::string& relative) {
  // With an error code passed, a failed removal does not throw.
  std::error_code ec;
  std::filesystem::remove_all(gRoot + "/" + relative, ec);
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "store fuzz: %s\n", what);
    // Aborting makes the fuzzer record the input as a crash.
    std::abort();
  }
}

}  // namespace fuzz
