// Two processes race for one open of a file, round after round.  In each
// round both try at once and a winner keeps the file until both have tried.
#pragma once
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <new>
#include <string>

#include "platform/fs/dosfs.h"

namespace fstest {

struct RaceResult {
  int both = 0;     // rounds in which both processes got in
  int neither = 0;  // rounds in which neither did
  bool childOk = false;
};

namespace race_detail {
struct Shared {
  pthread_barrier_t start, tried;
};

inline void Rounds(Shared* s, std::atomic<int>* winners, const std::string& path, int rounds, unsigned mode) {
  for (int i = 0; i < rounds; ++i) {
    pthread_barrier_wait(&s->start);
    plat::FileHandle h = 0;
    int rc = plat::FileOpenHost(path, mode, plat::Disposition::OpenExisting, 0, h);
    if (rc == plat::os2::kOk) winners[i].fetch_add(1);
    pthread_barrier_wait(&s->tried);
    if (rc == plat::os2::kOk) plat::FileCloseHost(h);
  }
}
}  // namespace race_detail

inline RaceResult RaceForOpen(const std::string& dosPath, int rounds, unsigned mode) {
  using race_detail::Shared;
  RaceResult result;
  size_t bytes = sizeof(Shared) + sizeof(std::atomic<int>) * static_cast<size_t>(rounds);
  void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED) return result;
  auto* shared = new (mem) Shared;
  auto* winners = reinterpret_cast<std::atomic<int>*>(static_cast<char*>(mem) + sizeof(Shared));
  for (int i = 0; i < rounds; ++i) new (&winners[i]) std::atomic<int>(0);
  pthread_barrierattr_t attr;
  pthread_barrierattr_init(&attr);
  pthread_barrierattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_barrier_init(&shared->start, &attr, 2);
  pthread_barrier_init(&shared->tried, &attr, 2);
  pid_t child = fork();
  if (child == 0) {
    race_detail::Rounds(shared, winners, dosPath, rounds, mode);
    _exit(0);
  }
  race_detail::Rounds(shared, winners, dosPath, rounds, mode);
  int status = 0;
  waitpid(child, &status, 0);
  result.childOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  for (int i = 0; i < rounds; ++i) {
    result.both += winners[i].load() > 1;
    result.neither += winners[i].load() == 0;
  }
  pthread_barrier_destroy(&shared->start);
  pthread_barrier_destroy(&shared->tried);
  munmap(mem, bytes);
  return result;
}

}  // namespace fstest
