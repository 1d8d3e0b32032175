// Any bytes as a names file of any of the five tables: the reader stays
// inside its buffers, the table comes out sorted without duplicates, and
// what it writes reads back to the same text.
#include <cstdint>
#include <string>
#include <string_view>

#include "addressing/names_tables.h"
#include "addressing/names_text.h"
#include "addressing/route.h"
#include "tests/addressing/fuzz/fuzz_check.h"

namespace {

void CheckSorted(int t) {
  for (int i = 1; i < NamesCount(t); ++i) {
    const std::string& a = IsListTable(t) ? NamesListAt(t, i - 1)->name : NamesEntryAt(t, i - 1)->name;
    const std::string& b = IsListTable(t) ? NamesListAt(t, i)->name : NamesEntryAt(t, i)->name;
    Require(NamesCompare(a, b) < 0);
  }
  for (int i = 0; IsListTable(t) && i < NamesCount(t); ++i) {
    const auto& members = NamesListAt(t, i)->members;
    for (std::size_t j = 1; j < members.size(); ++j) Require(NamesCompare(members[j - 1].name, members[j].name) < 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int t = data[0] % kNamesTableCount;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // Fed in uneven pieces, as a file read in chunks would be.
  NamesTextReader reader(t);
  const std::size_t piece = 1 + data[0] / kNamesTableCount;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    if (!reader.Feed(bytes.substr(at, piece))) break;
  const NamesReadResult r = reader.Finish(true);
  Require(r.code == 0 || r.code == kNamesErrSection || r.code == kMsgNamesFileLine);
  CheckSorted(t);
  for (int i = 0; !IsListTable(t) && i < NamesCount(t); ++i) {
    Require(!NamesEntryAt(t, i)->name.empty() && NamesEntryAt(t, i)->name.size() <= kNameMax);
    if (t == kTableAutoLogin) Require(NamesEntryAt(t, i)->second.size() <= 15);
  }
  NamesCheckLists(t);
  const std::string written = NamesFileText(t);
  Require(NamesReadText(t, written).code == 0);
  Require(NamesFileText(t) == written);
  NamesUnload(t);
  return 0;
}
