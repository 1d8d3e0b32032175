// Messages per second through one mailroom shared by several hosts: each
// sender and receiver is a process of its own, in a mount namespace of its
// own with a private /dev/shm (as on another machine), using the mount of
// the volume it is given.  Every message is checked on arrival: none may
// be missing, none may come twice.
//
//   bench_netfs KIND BYTES COUNT SENDERS RECEIVERS [ROOM]
//     KIND       quaynet | maildir (write to tmp/, fsync, link into new/,
//                fsync new/; readers rename into cur/, read, unlink)
//     SENDERS    mount paths, comma separated, one per sender process
//     RECEIVERS  mount paths, one per receiver process (all of one user)
//     ROOM       the mailroom's directory name inside each mount
//   Prints one line: msgs/s, failed publishing attempts and their texts.
//
// run_netfs.sh brings a volume up and runs the cases side by side.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/dispatcher/loaded_quaynet.h"
#include "dispatcher/quaynet.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunLimit = std::chrono::seconds(300);

using bench_net::Lib;

std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) out.push_back(part);
  return out;
}

// Another machine, as far as this process can tell: its own mounts table
// and an empty /dev/shm.  Without root, the processes share one.
void BecomeHost() {
  if (::unshare(CLONE_NEWNS) != 0) return;
  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  ::mount("bench-host-shm", "/dev/shm", "tmpfs", 0, "mode=1777");
}

void MakeRoom(const std::string& dir) {
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::exit(3);
  ::mkdir(dir.c_str(), 0770);
  std::vector<char> names(1024 + 134, 0);
  std::memcpy(names.data() + 1024, "BENCH", 5);
  std::memcpy(names.data() + 1024 + 24, "MLNORVEL", 8);
  std::memcpy(names.data() + 1024 + 48, "BENCH001", 8);
  std::ofstream(dir + "/NAMES.DAT", std::ios::binary).write(names.data(), static_cast<std::streamsize>(names.size()));
  for (const char* sub : {"/tmp", "/new", "/cur"}) ::mkdir((dir + sub).c_str(), 0770);
}

void StartDispatcher(const std::string& room) {
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + room).c_str(), 1);
  char text[] = "M:\\";
  Lib().start(0, 0, 0, 0, text);
}

// A message names its sender and number in its first eight bytes.
std::vector<char> Payload(int sender, int seq, std::size_t size) {
  std::vector<char> b(std::max<std::size_t>(size, 8), static_cast<char>(0x40 + sender));
  std::memcpy(b.data(), &sender, 4);
  std::memcpy(b.data() + 4, &seq, 4);
  return b;
}

// Failed attempts go to `log` as one text a line; the message is sent again.
int QuaySend(const std::string& room, int sender, int count, std::size_t size, FILE* log,
             const Clock::time_point deadline) {
  StartDispatcher(room);
  for (int i = 0; i < count; ++i) {
    const std::vector<char> payload = Payload(sender, i, size);
    for (;;) {
      if (Clock::now() > deadline) return 4;
      char q[] = "BENCH001", app[] = "MLNORVEL", who[] = "BENCH";
      int16_t h = Lib().open(q, app, who, 0);
      bool ok = h != 0;
      for (std::size_t at = 0; ok && at < payload.size();) {
        auto n = static_cast<uint16_t>(std::min<std::size_t>(payload.size() - at, 32000));
        ok = Lib().write(h, const_cast<char*>(payload.data()) + at, n) == n;
        at += n;
      }
      const char* step = h == 0 ? "open" : !ok ? "write" : "close";
      if (ok && Lib().close(h) == 0) break;
      char text[256] = {};
      Lib().error(text);
      std::fprintf(log, "%s: %s\n", step, text);
    }
  }
  return 0;
}

int DirSend(const std::string& room, int sender, int count, std::size_t size) {
  for (int i = 0; i < count; ++i) {
    const std::vector<char> payload = Payload(sender, i, size);
    const std::string name = std::to_string(::getpid()) + "." + std::to_string(i);
    const std::string tmp = room + "/tmp/" + name, dst = room + "/new/" + name;
    int fd = ::open(tmp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0660);
    if (fd < 0 || ::write(fd, payload.data(), payload.size()) != static_cast<ssize_t>(payload.size())) return 1;
    ::fsync(fd);
    ::close(fd);
    if (::link(tmp.c_str(), dst.c_str()) != 0) return 2;
    ::unlink(tmp.c_str());
    int d = ::open((room + "/new").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) ::fsync(d), ::close(d);
  }
  return 0;
}

// Receivers write "sender seq" for every message they got to `out`, and
// stop once `total` were received by all of them (counted in `done`, a
// file each appends one byte to).
struct Tally {
  std::string done;
  int total;
  bool Finished() const {
    struct stat st {};
    return ::stat(done.c_str(), &st) == 0 && st.st_size >= total;
  }
  void Count(FILE* out, const std::vector<char>& msg) {
    int sender = -1, seq = -1;
    if (msg.size() >= 8) std::memcpy(&sender, msg.data(), 4), std::memcpy(&seq, msg.data() + 4, 4);
    std::fprintf(out, "%d %d %zu\n", sender, seq, msg.size());
    std::fflush(out);
    int fd = ::open(done.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t w = ::write(fd, "x", 1);
    ::close(fd);
  }
};

int QuayReceive(const std::string& room, Tally& tally, FILE* out, const Clock::time_point deadline) {
  StartDispatcher(room);
  char app[] = "MLNORVEL", user[] = "BENCH", pw[] = "";
  if (Lib().submit(app, user, pw) != 0) return 1;
  std::vector<char> buf(32768);
  bool selected = false;
  while (!tally.Finished()) {
    if (Clock::now() > deadline) return 4;
    char a[24], u[24];
    if (!selected) {
      selected = Lib().check(a, u) == 1;
      if (!selected) ::usleep(1000);
      continue;
    }
    char name[16] = {};
    if (Lib().readQueue(name) != 0) {
      ::usleep(1000);
      continue;
    }
    int16_t h = Lib().open(name, app, user, 1);
    if (h == 0) return 2;
    std::vector<char> msg;
    for (int16_t n; (n = Lib().read(h, buf.data(), 32768)) > 0;) msg.insert(msg.end(), buf.begin(), buf.begin() + n);
    if (Lib().close(h) != 0) return 3;
    tally.Count(out, msg);
  }
  return 0;
}

int DirReceive(const std::string& room, Tally& tally, FILE* out, const Clock::time_point deadline) {
  std::vector<char> buf(65536);
  const std::string fresh = room + "/new/", cur = room + "/cur/";
  while (!tally.Finished()) {
    if (Clock::now() > deadline) return 4;
    DIR* d = ::opendir(fresh.c_str());
    int got = 0;
    while (dirent* e = d ? ::readdir(d) : nullptr) {
      if (e->d_name[0] == '.') continue;
      const std::string from = fresh + e->d_name, to = cur + e->d_name;
      if (::rename(from.c_str(), to.c_str()) != 0) continue;
      int fd = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
      std::vector<char> msg;
      for (ssize_t n; fd >= 0 && (n = ::read(fd, buf.data(), buf.size())) > 0;) msg.insert(msg.end(), buf.begin(), buf.begin() + n);
      if (fd >= 0) ::close(fd);
      ::unlink(to.c_str());
      tally.Count(out, msg);
      ++got;
    }
    if (d) ::closedir(d);
    if (got == 0) ::usleep(1000);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: bench_netfs quaynet|maildir BYTES COUNT SENDERS RECEIVERS [ROOM]\n");
    return 2;
  }
  const bool quay = std::strcmp(argv[1], "quaynet") == 0;
  const std::size_t size = std::strtoul(argv[2], nullptr, 10);
  const int count = std::atoi(argv[3]);
  const std::vector<std::string> senders = SplitList(argv[4]), receivers = SplitList(argv[5]);
  const std::string roomName = argc > 6 ? argv[6] : "benchroom." + std::to_string(::getpid());
  if (senders.empty() || receivers.empty() || count <= 0) return 2;
  Lib();
  MakeRoom(senders[0] + "/" + roomName);
  char work[] = "/tmp/bench_netfs.XXXXXX";
  if (!::mkdtemp(work)) return 3;
  const std::string wd = work;
  Tally tally{wd + "/done", count / static_cast<int>(senders.size()) * static_cast<int>(senders.size())};
  std::ofstream(tally.done).flush();
  const int each = count / static_cast<int>(senders.size());
  const auto start = Clock::now();
  const auto deadline = start + kRunLimit;
  std::vector<pid_t> pids;
  for (std::size_t r = 0; r < receivers.size(); ++r) {
    const std::string room = receivers[r] + "/" + roomName;
    const std::string outPath = wd + "/got." + std::to_string(r);
    if (pid_t p = ::fork(); p == 0) {
      BecomeHost();
      FILE* out = std::fopen(outPath.c_str(), "w");
      _exit(quay ? QuayReceive(room, tally, out, deadline) : DirReceive(room, tally, out, deadline));
    } else {
      pids.push_back(p);
    }
  }
  for (std::size_t s = 0; s < senders.size(); ++s) {
    const std::string room = senders[s] + "/" + roomName;
    const std::string logPath = wd + "/failed." + std::to_string(s);
    if (pid_t p = ::fork(); p == 0) {
      BecomeHost();
      FILE* log = std::fopen(logPath.c_str(), "w");
      const int rc = quay ? QuaySend(room, static_cast<int>(s), each, size, log, deadline) : DirSend(room, static_cast<int>(s), each, size);
      std::fclose(log);
      _exit(rc);
    } else {
      pids.push_back(p);
    }
  }
  int bad = 0;
  for (pid_t p : pids) {
    int status = 0;
    ::waitpid(p, &status, 0);
    bad += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::set<std::pair<int, int>> seen;
  int twice = 0, wrongSize = 0;
  for (std::size_t r = 0; r < receivers.size(); ++r) {
    std::ifstream in(wd + "/got." + std::to_string(r));
    for (int s, q; in >> s >> q;) {
      std::size_t n = 0;
      in >> n;
      wrongSize += n != std::max<std::size_t>(size, 8);
      twice += !seen.insert({s, q}).second;
    }
  }
  const int missing = tally.total - static_cast<int>(seen.size());
  std::map<std::string, long> failures;
  long failedAttempts = 0;
  for (std::size_t s = 0; s < senders.size(); ++s) {
    std::ifstream in(wd + "/failed." + std::to_string(s));
    for (std::string line; std::getline(in, line);) ++failures[line], ++failedAttempts;
  }
  std::printf("%s bytes=%zu senders=%zu receivers=%zu msgs=%d seconds=%.2f msgs/s=%.1f failed_attempts=%ld "
              "missing=%d twice=%d wrong_size=%d bad_exits=%d\n",
              argv[1], size, senders.size(), receivers.size(), tally.total, seconds, tally.total / seconds,
              failedAttempts, missing, twice, wrongSize, bad);
  for (const auto& [text, n] : failures) std::printf("  %ld x %s\n", n, text.c_str());
  std::string cmd = "rm -rf '" + wd + "' '" + senders[0] + "/" + roomName + "'";
  if (std::system(cmd.c_str()) != 0) return 3;
  return missing != 0 || twice != 0 || wrongSize != 0 || bad != 0 ? 1 : 0;
}
