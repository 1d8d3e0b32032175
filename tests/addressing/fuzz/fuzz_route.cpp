// Any bytes as a recipient field: ParseRoute (with and without lookups,
// over small tables that include a list reaching itself), CanonicalRoute
// and NextRouteText in both forms stay inside their buffers and end; a
// canonical text is its own canonical form, and every route text a tree
// gives parses again.
#include <cstdint>
#include <string>

#include "addressing/names_tables.h"
#include "addressing/names_text.h"
#include "addressing/route.h"
#include "ui/msgbox/delivery_log.h"
#include "tests/addressing/fuzz/fuzz_check.h"

namespace {

void LoadTables() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  NamesReadText(kTableTheirs, "[THEIR]\r\nSALES;HUB2:SALES\r\nA;X:(B, C)\r\nLONG;H1:H2:H3:H4\r\n");
  NamesReadText(kTableAuxTheirs, "[THEIR]\r\nP;PUB:P\r\n");
  NamesReadText(kTableGroup, "[MAILLIST]\r\n>*T\r\nA\r\nSALES\r\n*U\r\nQ;R:Q\r\n>*U\r\n*T\r\nZ\r\n");
  NamesReadText(kTableAuxGroup, "[MAILLIST]\r\n>*V\r\n*V\r\nP\r\n");
}

int16_t ParseAll(RecipientTree& tree, const std::string& text, bool lookup, uint16_t bits) {
  Require(tree.Start() == 0);
  tree.SetListBits(bits);
  const int16_t r = ParseRoute(tree, text.c_str(), lookup);
  Require(r == 0 || (r <= kMsgRouteSyntax && r >= kMsgRouteTooLong));
  Require(tree.ErrorPosition() >= 0 && tree.ErrorPosition() <= static_cast<int>(text.size()));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LoadTables();
  DeliveryLogClear();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string canonical;
  if (CanonicalRouteText(text.c_str(), canonical) == 0) {
    std::string again;
    Require(CanonicalRouteText(canonical.c_str(), again) == 0);
    Require(again == canonical);
  }
  for (bool lookup : {false, true}) {
    RecipientTree tree;
    if (ParseAll(tree, text, lookup, kListTo) != 0) continue;
    tree.SetListBits(kListCc);
    ParseRoute(tree, canonical.c_str(), lookup);
    tree.NormaliseListBits();
    for (uint16_t bit : {kListTo, kListCc, kListBcc}) {
      for (bool compress : {true, false}) {
        std::string route;
        int produced = 0;
        while (tree.NextRouteText(bit, compress, route)) {
          Require(++produced <= 100000);
          RecipientTree check;
          Require(ParseAll(check, route, false, bit) == 0);
          Require(!FirstComponent(route.c_str()).empty());
        }
      }
    }
  }
  return 0;
}
