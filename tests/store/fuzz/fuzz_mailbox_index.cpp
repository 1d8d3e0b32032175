// Opening and walking a damaged MAILBOX.IDX: the reads change nothing on
// disk, and whatever the writes leave is a well-formed index.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "tests/store/fuzz/fuzz_support.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {
// A small stored message every record named AAAAAAAB points at.
const std::uint8_t kMessage[] = {'D', 0, 4, 0, 0, 0, 'B', 'O', 'B', 0, 'P', 0, 70, 0, 0, 0,
                                 'F', 0, 0, 'D', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 2, 0, 0, 0, 'x', 'y', 'E', 0, 0, 0, 0, 0};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Setup();
  if (size < 1) return 0;
  std::uint8_t mode = data[0];
  std::vector<std::uint8_t> index(data + 1, data + size);
  // Most inputs get a header this owner accepts, so the walk is reached.
  if ((mode & 1) && index.size() >= 104) {
    std::memset(index.data(), 0, 24);
    std::memcpy(index.data(), "FUZZ", 4);
    index[98] = 1;
  }
  // A damaged FUZZ0 that is not this owner's makes the open walk on to a
  // new FUZZ1; clear those of earlier inputs too.
  for (const char* dir : {"FUZZ0", "FUZZ1", "FUZZ2"}) fuzz::RemoveHostTree(dir);
  fuzz::WriteHostFile("FUZZ0/MAILBOX.IDX", index.data(), index.size());
  fuzz::WriteHostFile("FUZZ0/AAAAAAAB", kMessage, sizeof kMessage);
  // The file layer's remembered names live in the pool too; forget them
  // on both sides of the comparison.
  FileLayerReset();
  std::uint32_t baseline = MemUsed();

  MailboxSlot* slot = OpenMailbox("FUZZ", "T:\\");
  if (!slot) {
    fuzz::Require(MailboxSlotsInUse() == 0, "no slot kept after a failed open");
    return 0;
  }
  IndexSummary summary;
  int walked = 0;
  for (std::int32_t i = FirstSummary(slot, kDefaultCriteria, summary); i >= 0 && walked < 5000;
       i = NextSummary(slot, kDefaultCriteria, summary), ++walked) {
    if (walked < 4) {
      MessageRecord record;
      ReadStoredMessage(slot, i, record);
      MessageRecordRelease(record);
    }
  }
  char owner[24];
  CheckMailboxDir("T:\\", "FUZZ0", owner);
  MailboxClose(slot, false);
  fuzz::Require(fuzz::ReadHostFile("FUZZ0/MAILBOX.IDX") == index, "reading leaves the index unchanged");
  FileLayerReset();
  fuzz::Require(MemUsed() == baseline, "no pool block leaks");

  if (mode & 2) {
    slot = OpenMailbox("FUZZ", "T:\\");
    fuzz::Require(slot != nullptr, "reopens");
    // The index the open chose (FUZZ0, or the one made after it), as a
    // path under the scratch root: "T:\FUZZ1\" becomes "FUZZ1/".
    std::string opened = std::string(slot->directory).substr(3) + "MAILBOX.IDX";
    for (char& c : opened)
      if (c == '\\') c = '/';
    bool changed = AddMessageSlot(slot) >= 0 && DeleteMessageSlot(slot, 0) == 0;
    MailboxClose(slot, true);
    if (changed) {
      std::vector<std::uint8_t> after = fuzz::ReadHostFile(opened);
      fuzz::Require(after.size() >= 104, "header kept");
      std::uint32_t count = after[100] | after[101] << 8 | after[102] << 16 |
                            static_cast<std::uint32_t>(after[103]) << 24;
      fuzz::Require(after.size() == 104 + 104ull * count, "compacted index matches its count");
    }
  }
  return 0;
}
