// ReadMessage over a hostile stream, from a file and from the dispatcher.
#include <cstdint>

#include "store/message.h"
#include "tests/store/fuzz/fuzz_support.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  if (size < 1) return 0;
  // Bit 0 picks the source and the other seven bits set the queue chunk: mode 3 gives 1 * 97 + 1 =
  // 98 bytes a read.
  std::uint8_t mode = data[0];
  ++data;
  --size;
  FileLayerReset();
  std::uint32_t baseline = MemUsed();
  MessageRecord record;
  if (mode & 1) {
    fuzz::SetQueueInput(data, size, (mode >> 1) * 97 + 1);
    ReadMessage(DispatcherStream(5), record);
  } else {
    fuzz::WriteHostFile("IN.MSG", data, size);
    std::int16_t h = FileOpenQuiet("T:\\IN.MSG", kOpenReadDenyWrite);
    fuzz::Require(h >= 0, "input file opens");
    ReadMessage(FileStream(h), record);
    FileCloseQuiet(h);
  }
  // The return code is not looked at: these rules must hold after a failed read too, so
  // ReadMessage has to leave every field it owns in a valid state.
  fuzz::Require(record.bodyLength >= 0, "body length is not negative");
  if (record.body) {
    // Strictly less, which leaves at least one byte in the block for the closing NUL.
    fuzz::Require(static_cast<std::uint32_t>(record.bodyLength) < MemSize(record.body), "body fits its block");
    const char* p = static_cast<const char*>(MemLock(record.body));
    fuzz::Require(p[MemSize(record.body) - 1] == 0, "body ends in NUL");
  }
  fuzz::Require(record.attachmentCount >= 0 &&
                    static_cast<std::uint32_t>(record.attachmentCount) * 108 <= MemSize(record.attachments),
                "attachment list holds its count");
  // The blocks must go back before the pool is compared with the baseline.
  MessageRecordRelease(record);
  FileLayerReset();
  fuzz::Require(MemUsed() == baseline, "no pool block leaks");
  return 0;
}
