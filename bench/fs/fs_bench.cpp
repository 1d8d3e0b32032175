// Cost of the DOS namespace over bare host calls: an open with its sharing
// markers against a plain open, and name resolution without regard to case.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/fs/dosfs.h"

namespace {

struct Tree {
  std::string root;
  Tree() {
    root = "/tmp/orvelfsbench.XXXXXX";
    if (!mkdtemp(root.data())) std::abort();
    mkdir((root + "/mailroom").c_str(), 0755);
    close(open((root + "/mailroom/names.dat").c_str(), O_CREAT | O_WRONLY, 0644));
    for (int i = 0; i < 200; ++i)
      close(open((root + "/mailroom/q" + std::to_string(i) + ".000").c_str(), O_CREAT | O_WRONLY, 0644));
    setenv("ORVEL_DRIVES", ("C=/,M=" + root).c_str(), 1);
    plat::DrivesReload();
  }
  ~Tree() { std::system(("rm -rf '" + root + "'").c_str()); }
};

Tree& Fixture() {
  static Tree t;
  return t;
}

void BM_BareOpenClose(benchmark::State& state) {
  std::string host = Fixture().root + "/mailroom/names.dat";
  for (auto _ : state) {
    int fd = open(host.c_str(), O_RDWR | O_CLOEXEC);
    benchmark::DoNotOptimize(fd);
    close(fd);
  }
}
BENCHMARK(BM_BareOpenClose);

void BM_SharedOpenClose(benchmark::State& state) {
  Fixture();
  const unsigned mode = static_cast<unsigned>(state.range(0));
  // Exact host spelling: no directory scan.
  const std::string path = "M:\\mailroom\\names.dat";
  for (auto _ : state) {
    plat::FileHandle h = 0;
    if (plat::FileOpenHost(path, mode, plat::Disposition::OpenExisting, 0, h)) state.SkipWithError("open");
    plat::FileCloseHost(h);
  }
}
BENCHMARK(BM_SharedOpenClose)->Arg(0x12)->Arg(0x20)->Arg(0x21);

void BM_ResolveUpperCase(benchmark::State& state) {
  Fixture();
  // Upper case against lower-case host names: each component scans its
  // directory (200 entries in the last one).
  const std::string path = "M:\\MAILROOM\\NAMES.DAT";
  std::string host;
  for (auto _ : state) benchmark::DoNotOptimize(plat::ResolvePath(path, host));
}
BENCHMARK(BM_ResolveUpperCase);

void BM_ResolveExact(benchmark::State& state) {
  Fixture();
  const std::string path = "M:\\mailroom\\names.dat";
  std::string host;
  for (auto _ : state) benchmark::DoNotOptimize(plat::ResolvePath(path, host));
}
BENCHMARK(BM_ResolveExact);

}  // namespace

BENCHMARK_MAIN();
