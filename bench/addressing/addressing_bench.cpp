// Names files and recipient expansion at sizes a large site reaches.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "addressing/route.h"
#include "platform/fs/dosfs.h"
#include "ui/mem/mem.h"

namespace {

std::string UserName(int i) { return "USER" + std::to_string(i); }

// An address book of n entries in shuffled order, each with a route.
std::string AddressBook(int n) {
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  // The fixed seed gives the same order on every run, so timings stay comparable.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::string text = "[THEIR]\r\n";
  // Entry 20 reads USER20;HUB3:USER20, as 20 % 17 is 3. All users share 17 first hops.
  for (int i : order) text += UserName(i) + ";HUB" + std::to_string(i % 17) + ":" + UserName(i) + "\r\n";
  return text;
}

// Lists and members are written from the highest number down, and no user is in two lists: with
// 100 members each, LIST1 holds USER199 to USER100.
std::string MailingLists(int lists, int members) {
  std::string text = "[MAILLIST]\r\n";
  for (int l = lists - 1; l >= 0; --l) {
    text += ">*LIST" + std::to_string(l) + "\r\n";
    for (int m = members - 1; m >= 0; --m) text += UserName(l * members + m) + "\r\n";
  }
  return text;
}

void LoadAddressBookText(benchmark::State& state) {
  const std::string text = AddressBook(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Each read empties the table first, so the loop needs no unload between rounds.
    benchmark::DoNotOptimize(NamesReadText(kTableTheirs, text).code);
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  NamesUnloadAll();
}
BENCHMARK(LoadAddressBookText)->Arg(1000)->Arg(10000)->Arg(40000)->Complexity()->Unit(benchmark::kMillisecond);

// The same through the file layer, as start-up reads it.
void LoadAddressBookFile(benchmark::State& state) {
  // mkdtemp writes the final name into this array, so it cannot be a constant.
  char tmpl[] = "/tmp/orvel-bench-names-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  // The drive map has to be in the environment before DrivesReload reads it.
  setenv("ORVEL_DRIVES", ("C=/,T=" + root).c_str(), 1);
  plat::DrivesReload();
  MemInit(204800);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first load.
  std::ofstream(root + "/book.nmt", std::ios::binary) << AddressBook(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(NamesLoad(kTableTheirs, "T:\\BOOK.NMT"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  NamesUnloadAll();
  MemDone();
  std::filesystem::remove_all(root);
}
BENCHMARK(LoadAddressBookFile)->Arg(10000)->Unit(benchmark::kMillisecond);

void LoadMailingLists(benchmark::State& state) {
  const std::string text = MailingLists(100, 100);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NamesReadText(kTableGroup, text).code);
  }
  state.SetItemsProcessed(state.iterations() * 100 * 100);
  NamesUnloadAll();
}
BENCHMARK(LoadMailingLists)->Unit(benchmark::kMillisecond);

// A To field naming 20 lists of 100 members, each member found in a
// 10,000-entry address book: parse, expand, normalise and take every
// route text.
void ParseAndExpandTwentyLists(benchmark::State& state) {
  NamesReadText(kTableTheirs, AddressBook(10000));
  NamesReadText(kTableGroup, MailingLists(100, 100));
  std::string field;
  // Takes lists 0, 5, up to 95: 20 lists with 2,000 different users.
  for (int l = 0; l < 100; l += 5) field += (field.empty() ? "*LIST" : ", *LIST") + std::to_string(l);
  const bool compress = state.range(0) != 0;
  std::size_t texts = 0;
  for (auto _ : state) {
    // Taking the texts uses up the list bits, so every round builds a new tree.
    RecipientTree tree;
    tree.Start();
    tree.SetListBits(kListTo);
    benchmark::DoNotOptimize(ParseRoute(tree, field.c_str(), true));
    tree.NormaliseListBits();
    std::string route;
    // Reset each round, so the counter shows one pass: 17 texts when compressed, one per hub, and
    // 2,000 otherwise.
    texts = 0;
    while (tree.NextRouteText(kListTo, compress, route)) ++texts;
  }
  state.counters["recipients"] = 2000;
  state.counters["copies"] = static_cast<double>(texts);
  NamesUnloadAll();
}
// Argument 1 runs compressed, 0 writes one path per recipient.
BENCHMARK(ParseAndExpandTwentyLists)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
