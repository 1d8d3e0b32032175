// Messages per second through one mailroom (send, then receive), with 1, 4
// and 16 sender processes, against the bare file operations (create, write,
// rename, read, delete; no locks, no counter) as the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dispatcher/quaynet.h"
#include "dispatcher/state.h"
#include "platform/fs/dosfs.h"

namespace {

// With 16 senders an iteration moves 640 messages, all through the one queue.
constexpr int kMessagesPerSender = 40;

struct Room {
  std::string dir;
  Room() {
    char pattern[] = "/tmp/quaybench.XXXXXX";
    dir = ::mkdtemp(pattern);
    ::setenv("ORVEL_DRIVES", ("C=/,M=" + dir).c_str(), 1);
    plat::DrivesReload();
    // One record behind 1024 zero bytes, with three strings at offsets 0, 24 and 48. SendMany and
    // ReceiveAll pass the same strings as user, app and queue, so they have to change together.
    std::vector<char> names(1024 + 134, 0);
    std::memcpy(names.data() + 1024, "BENCH", 5);
    std::memcpy(names.data() + 1024 + 24, "MLNORVEL", 8);
    std::memcpy(names.data() + 1024 + 48, "BENCH001", 8);
    std::ofstream(dir + "/NAMES.DAT", std::ios::binary).write(names.data(), static_cast<std::streamsize>(names.size()));
  }
  ~Room() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
};

// Each process calls this for itself. From the second iteration on, a forked sender inherits the
// state of a parent that has already started, hence the reset first.
void StartDispatcher() {
  quay::ResetState();
  char text[] = "M:\\";
  _NetInitStart(1, 3000, 1, 0, text);
}

// The result becomes the sender's exit status: 0, or 1 for open, 2 for a write that took less than
// asked, 3 for close.
int SendMany(int count, std::size_t size) {
  std::vector<std::uint8_t> payload(size, 0x5A);
  for (int i = 0; i < count; ++i) {
    char q[] = "BENCH001", app[] = "MLNORVEL", who[] = "BENCH";
    int16_t h = _NetOpen(q, app, who, 0);
    if (h == 0) return 1;
    for (std::size_t at = 0; at < size;) {
      // Pieces of at most 32000 bytes: 102400 go out as three full writes and one of 6400.
      auto n = static_cast<uint16_t>(std::min<std::size_t>(size - at, 32000));
      if (_NetWrite(h, payload.data() + at, n) != n) return 2;
      at += n;
    }
    if (_NetClose(h) != 0) return 3;
  }
  return 0;
}

// Polls until expected messages have been read and closed; expected has to match what the senders
// deliver, since the count alone ends the loop.
int ReceiveAll(int expected) {
  char app[] = "MLNORVEL", user[] = "BENCH", pw[] = "";
  if (_NetSubmitName(app, user, pw) != 0) return 1;
  std::vector<std::uint8_t> buf(32768);
  int got = 0;
  while (got < expected) {
    quay::State().last_check = 0;
    char a[24], u[24], name[16];
    if (_NetCheckQueue(a, u) != 1) {
      ::usleep(200);
      continue;
    }
    if (_NetReadQueue(name) != 0) continue;
    int16_t h = _NetOpen(name, app, user, 1);
    if (h == 0) return 2;
    while (_NetRead(h, buf.data(), 32768) > 0) {
    }
    if (_NetClose(h) != 0) return 3;
    ++got;
  }
  return 0;
}

void BM_Dispatcher(benchmark::State& state) {
  const int senders = static_cast<int>(state.range(0));
  const auto size = static_cast<std::size_t>(state.range(1));
  Room room;
  long messages = 0;
  for (auto _ : state) {
    std::vector<pid_t> pids;
    // Senders are forked before the parent starts its own dispatcher, and the parent receives
    // while they may still be sending, so both directions are timed together.
    for (int s = 0; s < senders; ++s) {
      pid_t p = ::fork();
      if (p == 0) {
        StartDispatcher();
        // _exit leaves without running destructors: ~Room in a sender would delete the mailroom
        // the others are using.
        _exit(SendMany(kMessagesPerSender, size));
      }
      pids.push_back(p);
    }
    StartDispatcher();
    if (ReceiveAll(senders * kMessagesPerSender) != 0) state.SkipWithError("receive failed");
    for (pid_t p : pids) {
      int status = 0;
      ::waitpid(p, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("send failed");
    }
    messages += senders * kMessagesPerSender;
  }
  state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

// The floor: what any queue needs at least, done directly on the host.
void BM_BareFloor(benchmark::State& state) {
  const int senders = static_cast<int>(state.range(0));
  const auto size = static_cast<std::size_t>(state.range(1));
  Room room;
  long messages = 0;
  for (auto _ : state) {
    std::vector<pid_t> pids;
    for (int s = 0; s < senders; ++s) {
      pid_t p = ::fork();
      if (p == 0) {
        std::vector<char> payload(size, 0x5A);
        for (int i = 0; i < kMessagesPerSender; ++i) {
          std::string tmp = room.dir + "/T" + std::to_string(s) + "_" + std::to_string(i);
          std::string dst = room.dir + "/M" + std::to_string(s) + "_" + std::to_string(i);
          // O_EXCL fails on a leftover name; none is left, as the rename takes the T name away and
          // the reader unlinks the M name before the next iteration.
          int fd = ::open(tmp.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0660);
          if (fd < 0 || ::write(fd, payload.data(), size) != static_cast<ssize_t>(size)) _exit(1);
          // The third argument switches the fsync, so the floor is taken with and without forcing
          // the data to disk.
          if (state.range(2)) ::fsync(fd);
          ::close(fd);
          if (::rename(tmp.c_str(), dst.c_str()) != 0) _exit(2);
        }
        _exit(0);
      }
      pids.push_back(p);
    }
    // Reading starts after the last sender has ended, whereas BM_Dispatcher receives during the
    // sending.
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
    std::vector<char> buf(32768);
    for (int s = 0; s < senders; ++s) {
      for (int i = 0; i < kMessagesPerSender; ++i) {
        std::string dst = room.dir + "/M" + std::to_string(s) + "_" + std::to_string(i);
        int fd = ::open(dst.c_str(), O_RDONLY);
        while (::read(fd, buf.data(), buf.size()) > 0) {
        }
        ::close(fd);
        ::unlink(dst.c_str());
      }
    }
    messages += senders * kMessagesPerSender;
  }
  state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}

// Six runs, each sender count with 1 KiB and 100 KiB. Real time is needed, as the senders' work is
// done in other processes and does not show in this one's processor time.
void Args(benchmark::internal::Benchmark* b) {
  for (int senders : {1, 4, 16})
    for (int size : {1024, 100 * 1024}) b->Args({senders, size});
  b->ArgNames({"senders", "bytes"});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

// Twelve runs: those of Args, once without and once with fsync.
void FloorArgs(benchmark::internal::Benchmark* b) {
  for (int sync : {0, 1})
    for (int senders : {1, 4, 16})
      for (int size : {1024, 100 * 1024}) b->Args({senders, size, sync});
  b->ArgNames({"senders", "bytes", "fsync"});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}

BENCHMARK(BM_Dispatcher)->Apply(Args);
BENCHMARK(BM_BareFloor)->Apply(FloorArgs);

}  // namespace

BENCHMARK_MAIN();
