// Messages per second through one queue, S sender processes and one
// receiver at once, for three ways of passing mail through a directory:
// quaynet.so (loaded from QUAYNET_SO, else the one built here), a Maildir
// peer (write to tmp/, fsync, link into new/, fsync new/; the reader
// renames into cur/, reads, unlinks) and the bare floor (the same without
// any fsync).  A backlog of waiting messages can be put in front first.
// After the runs the ratios to the Maildir peer are printed.
//
//   bench_mailroom --benchmark_enable_random_interleaving=true
//       --benchmark_repetitions=5
//   bench_mailroom --phase send|receive COUNT HOSTDIR   (for strace -c)
//   paired_runs.sh BUILD_DIR [ROUNDS]   (ratios of runs made side by side)
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/dispatcher/loaded_quaynet.h"
#include "dispatcher/quaynet.h"

namespace {

using bench_net::Lib;

// A fresh mailroom with one user, and Maildir folders beside.  Always the
// same host directory: the loaded library maps drive M: once per process.
struct Room {
  std::string dir;
  Room() {
    const char* base = std::getenv("BENCH_DIR");
    dir = std::string(base && *base ? base : "/tmp") + "/quaybench." + std::to_string(::getpid());
    Clear();
    ::mkdir(dir.c_str(), 0770);
    Init(dir);
  }
  static void Init(const std::string& dir) {
    ::setenv("ORVEL_DRIVES", ("C=/,M=" + dir).c_str(), 1);
    std::vector<char> names(1024 + 2 * 134, 0);
    std::memcpy(names.data() + 1024, "BENCH", 5);
    std::memcpy(names.data() + 1024 + 24, "MLNORVEL", 8);
    std::memcpy(names.data() + 1024 + 48, "BENCH001", 8);
    std::memcpy(names.data() + 1024 + 134, "OTHER", 5);
    std::memcpy(names.data() + 1024 + 134 + 24, "MLNORVEL", 8);
    std::memcpy(names.data() + 1024 + 134 + 48, "OTHER001", 8);
    std::ofstream(dir + "/NAMES.DAT", std::ios::binary).write(names.data(), static_cast<std::streamsize>(names.size()));
    for (const char* sub : {"/tmp", "/new", "/cur"}) ::mkdir((dir + sub).c_str(), 0770);
  }
  void Clear() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  ~Room() { Clear(); }
};

void StartDispatcher() {
  char text[] = "M:\\";
  Lib().start(0, 0, 0, 0, text);   // the client's default retry settings
}

// Sends count messages; the number that failed.
int NetSend(int count, std::size_t size, const char* queue = "BENCH001") {
  std::vector<std::uint8_t> payload(size, 0x5A);
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    std::string q = queue;
    char app[] = "MLNORVEL", who[] = "BENCH";
    int16_t h = Lib().open(q.data(), app, who, 0);
    if (h == 0) {
      ++failed;
      continue;
    }
    bool ok = true;
    for (std::size_t at = 0; at < size && ok;) {
      auto n = static_cast<uint16_t>(std::min<std::size_t>(size - at, 32000));
      ok = Lib().write(h, payload.data() + at, n) == n;
      at += n;
    }
    failed += Lib().close(h) != 0 || !ok;
  }
  return std::min(failed, 255);
}

// The receiving side of one run, polled: Start once, then Take until it
// answers false (nothing waiting now).
struct NetReceiver {
  std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(32768);
  char app[9] = "MLNORVEL", user[6] = "BENCH";
  bool Start() {
    char pw[] = "";
    if (Lib().submit(app, user, pw) != 0) return false;
    char a[24], u[24];
    // The first look selects the queue; then takes go on while it answers,
    // as they do after an arrival.
    for (int i = 0; i < 100000 && Lib().check(a, u) != 1; ++i) ::usleep(100);
    return true;
  }
  int Take() {
    char name[16] = {};
    if (Lib().readQueue(name) != 0) return 0;
    int16_t h = Lib().open(name, app, user, 1);
    if (h == 0) return -1;
    while (Lib().read(h, buf.data(), 32768) > 0) {
    }
    return Lib().close(h) == 0 ? 1 : -1;
  }
};

int NetReceive(int count) {
  NetReceiver r;
  if (!r.Start()) return 1;
  for (int got = 0; got < count;) {
    int n = r.Take();
    if (n < 0) return 2;
    if (n == 0) ::usleep(100);
    got += n;
  }
  return 0;
}

void FsyncPath(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) ::fsync(fd), ::close(fd);
}

int DirSend(const std::string& dir, int sender, int count, std::size_t size, bool sync, bool forOthers = false) {
  std::vector<char> payload(size, 0x5A);
  for (int i = 0; i < count; ++i) {
    // Messages for someone else lie in the same folder, unread by ours.
    const std::string name = std::string(forOthers ? "." : "") + std::to_string(::getpid()) + "." +
                             std::to_string(sender) + "." + std::to_string(i);
    const std::string tmp = dir + "/tmp/" + name, dst = dir + "/new/" + name;
    int fd = ::open(tmp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0660);
    if (fd < 0 || ::write(fd, payload.data(), size) != static_cast<ssize_t>(size)) return 1;
    if (sync) ::fsync(fd);
    ::close(fd);
    if (sync) {
      if (::link(tmp.c_str(), dst.c_str()) != 0) return 2;
      ::unlink(tmp.c_str());
      FsyncPath(dir + "/new");
    } else if (::rename(tmp.c_str(), dst.c_str()) != 0) {
      return 2;
    }
  }
  return 0;
}

// Takes what new/ holds now, at most `most`; the number taken.
int DirReceiveSome(const std::string& dir, int most) {
  std::vector<char> buf(32768);
  const std::string fresh = dir + "/new/", cur = dir + "/cur/";
  int got = 0;
  DIR* d = ::opendir(fresh.c_str());
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string from = fresh + e->d_name, to = cur + e->d_name;
    if (::rename(from.c_str(), to.c_str()) != 0) continue;
    int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && ::read(fd, buf.data(), buf.size()) > 0) {
    }
    if (fd >= 0) ::close(fd);
    ::unlink(to.c_str());
    if (++got == most) break;
  }
  ::closedir(d);
  return got;
}

enum Kind { kQuaynet, kMaildir, kFloor };
const char* kKindNames[] = {"Quaynet", "Maildir", "Floor"};

int MessagesPerRun(std::size_t size) { return size > 10000 ? 160 : 480; }

// One run: the backlog (messages for another user, in the same folder)
// queued untimed, then S senders and the receiver at once; the time from
// their start until the receiver has its count.
double RunOnce(Kind kind, int senders, std::size_t size, int backlog, bool& failed, long& sendFailures) {
  Room room;
  const int total = MessagesPerRun(size);
  const int each = total / senders;
  auto send = [&](int s, int n) {
    if (kind == kQuaynet) {
      StartDispatcher();
      return NetSend(n, size);
    }
    return DirSend(room.dir, s, n, size, kind == kMaildir);
  };
  if (backlog > 0) {
    pid_t p = ::fork();
    if (p == 0) {
      if (kind != kQuaynet) _exit(DirSend(room.dir, 999, backlog, 1024, false, true));
      StartDispatcher();
      _exit(NetSend(backlog / 2, 1024, "OTHER001") + NetSend(backlog - backlog / 2, 1024, "BENCH002"));
    }
    int status = 0;
    ::waitpid(p, &status, 0);
    failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    // Waiting messages have long been on the disk: the runs must not time
    // the writing out of a backlog made a moment ago.
    ::sync();
  }
  // The receiver's first look waits for a message queued before the clock
  // starts: a look that finds nothing would hold the next one back for the
  // check interval (1.8 s), timing the interval instead of the mail.
  NetReceiver net;
  if (kind == kQuaynet) {
    StartDispatcher();
    failed |= NetSend(1, size) != 0 || !net.Start() || net.Take() != 1;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (int s = 0; s < senders; ++s) {
    pid_t p = ::fork();
    if (p == 0) _exit(send(s, each));
    pids.push_back(p);
  }
  // Received until every sender has ended and all it queued is in.
  int expected = each * senders, got = 0, running = senders;
  while (got < expected || running > 0) {
    int n = kind == kQuaynet ? net.Take() : DirReceiveSome(room.dir, expected - got);
    if (n < 0) {
      failed = true;
      break;
    }
    got += n;
    if (n > 0) continue;
    int status = 0;
    for (pid_t p; running > 0 && (p = ::waitpid(-1, &status, WNOHANG)) > 0;) {
      --running;
      const int lost = WIFEXITED(status) ? WEXITSTATUS(status) : each;
      expected -= lost;
      sendFailures += lost;
    }
    if (got >= expected && running == 0) break;
    ::usleep(100);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Mail(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const int senders = static_cast<int>(state.range(1));
  const auto size = static_cast<std::size_t>(state.range(2));
  const int backlog = static_cast<int>(state.range(3));
  long messages = 0, sendFailures = 0;
  for (auto _ : state) {
    bool failed = false;
    long lost = 0;
    state.SetIterationTime(RunOnce(kind, senders, size, backlog, failed, lost));
    if (failed) state.SkipWithError("a receive failed");
    messages += MessagesPerRun(size) / senders * senders - lost;
    sendFailures += lost;
  }
  state.counters["failed sends"] = static_cast<double>(sendFailures);
  state.SetLabel(kKindNames[kind]);
  state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int kind : {kQuaynet, kMaildir, kFloor})
    for (int senders : {1, 4, 16})
      for (int size : {1024, 100 * 1024})
        for (int backlog : {0, 1000}) b->Args({kind, senders, size, backlog});
  b->ArgNames({"kind", "senders", "bytes", "backlog"});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
}

BENCHMARK(BM_Mail)->Apply(Args);

// Keeps each run's rate so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      auto it = r.counters.find("msgs/s");
      if (it != r.counters.end()) rates_[r.run_name.str()].push_back(it->second.value);
    }
  }
  void PrintRatios() const {
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("\nmedian msgs/s: quaynet, maildir, floor; quaynet/maildir\n");
    for (int senders : {1, 4, 16})
      for (int size : {1024, 100 * 1024})
        for (int backlog : {0, 1000}) {
          double rate[3];
          for (int kind = 0; kind < 3; ++kind) {
            char name[128];
            std::snprintf(name, sizeof name, "BM_Mail/kind:%d/senders:%d/bytes:%d/backlog:%d/iterations:2/manual_time",
                          kind, senders, size, backlog);
            auto it = rates_.find(name);
            rate[kind] = it == rates_.end() ? 0 : median(it->second);
          }
          if (rate[0] == 0 && rate[1] == 0) continue;
          std::printf("senders %2d  %6d B  backlog %4d:  %8.0f %8.0f %8.0f   %.2f\n", senders, size, backlog, rate[0],
                      rate[1], rate[2], rate[1] > 0 ? rate[0] / rate[1] : 0.0);
        }
  }

 private:
  std::map<std::string, std::vector<double>> rates_;
};

// Sends or receives COUNT messages in a mailroom at HOSTDIR, nothing else:
// the system calls of one side can then be counted from outside.
int Phase(const std::string& what, int count, const std::string& dir) {
  if (what == "send") Room::Init(dir);
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + dir).c_str(), 1);
  StartDispatcher();
  if (what == "send") return NetSend(count, 1024) == 0 ? 0 : 1;
  if (what == "receive") return NetReceive(count);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--phase") == 0) return Phase(argv[2], std::atoi(argv[3]), argv[4]);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
