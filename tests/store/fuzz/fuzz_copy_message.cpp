// CopyMessage from a hostile dispatcher stream, then ReadMessage of the copy.
#include <cstdint>
#include <vector>

#include "store/message.h"
#include "tests/store/fuzz/fuzz_support.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

// The first input byte sets how many bytes one queue read may return, from 1 to 255 * 61 + 1 =
// 15556, so sections get split at many different places.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  if (size < 1) return 0;
  std::size_t chunk = data[0] * 61u + 1;
  ++data;
  --size;
  // The file layer keeps remembered names in the pool, so it is reset before both pool readings;
  // otherwise they would count as a leak.
  FileLayerReset();
  std::uint32_t baseline = MemUsed();
  MessageRecord record;
  MessageRecordInit(record);
  fuzz::ClearQueueOutput();
  fuzz::SetQueueInput(data, size, chunk);
  std::int16_t rc = CopyMessage(record, DispatcherStream(5), DispatcherStream(4));
  std::vector<std::uint8_t> copy = fuzz::QueueOutput();
  // What was copied is a prefix of the source, byte for byte.
  fuzz::Require(copy.size() <= size, "copy is not longer than the source");
  for (std::size_t i = 0; i < copy.size(); ++i) fuzz::Require(copy[i] == data[i], "copy is unchanged");
  if (rc == 0) fuzz::Require(record.attachmentCount >= 0, "attachment count");
  MessageRecordRelease(record);
  // SetQueueInput keeps only the pointer, so copy must outlive the read. The result is ignored
  // because a copy cut short may fail to parse.
  fuzz::SetQueueInput(copy.data(), copy.size(), 16384);
  ReadMessage(DispatcherStream(5), record);
  MessageRecordRelease(record);
  FileLayerReset();
  fuzz::Require(MemUsed() == baseline, "no pool block leaks");
  return 0;
}
