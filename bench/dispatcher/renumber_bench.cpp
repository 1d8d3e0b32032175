// How long a renumbering holds a queue's counter, by how many messages
// wait: the numbers are used up (W = 999) and the N waiting sit at the top.
// Every other sender to that queue waits this long once per 999 - N sends.
//
//   bench_renumber --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dispatcher/counter.h"
#include "dispatcher/queue_names.h"
#include "platform/fs/dosfs.h"

namespace {

void WriteFile(const std::string& path, const void* bytes, std::size_t n) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
  if (fd < 0 || ::write(fd, bytes, n) != static_cast<ssize_t>(n)) std::abort();
  ::close(fd);
}

void BM_Renumber(benchmark::State& state) {
  const unsigned waiting = static_cast<unsigned>(state.range(0));
  char pattern[] = "/tmp/renumber.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  const std::string dir = pattern;
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + dir).c_str(), 1);
  plat::DrivesReload();
  // As _NetInitStart makes the mailroom: names looked up only as spelled.
  plat::SetExactDirectory("M:\\");
  const std::string queue = "BENCH001";
  const std::uint8_t body[512] = {};
  for (auto _ : state) {
    state.PauseTiming();
    for (unsigned n = 0; n < 999; ++n) ::unlink((dir + "/" + quay::NumberedFileName(queue, n)).c_str());
    const unsigned r = 999 - waiting;
    for (unsigned n = r; n < 999; ++n) WriteFile(dir + "/" + quay::NumberedFileName(queue, n), body, sizeof body);
    const std::uint8_t counter[4] = {0xE7, 0x03, static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(r >> 8)};
    WriteFile(dir + "/" + quay::CounterFileName(queue), counter, sizeof counter);
    quay::CounterHold hold("M:\\", queue, quay::RetryPolicy{5, 1});
    if (hold.Acquire(false) != 0) std::abort();
    state.ResumeTiming();
    if (hold.Renumber() != 0) state.SkipWithError("renumbering failed");
    state.PauseTiming();
    hold.Release();
    state.ResumeTiming();
  }
  const std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) state.SkipWithError("cleanup failed");
}

BENCHMARK(BM_Renumber)->Arg(1)->Arg(100)->Arg(500)->Arg(998)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
