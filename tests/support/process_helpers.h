// Helpers for tests that run dispatcher users as separate processes on one
// mailroom: payloads that check themselves, and child processes.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dispatcher/quaynet.h"
#include "dispatcher/state.h"
#include "tests/support/netfs_hosts.h"

namespace quaytest {

// A message body: a 16-byte header (magic, sender, sequence, size) and
// bytes that follow from the header, so a receiver can verify every byte.
inline std::vector<std::uint8_t> MakePayload(std::uint32_t sender, std::uint32_t seq, std::uint32_t size) {
  std::vector<std::uint8_t> b(std::max<std::uint32_t>(size, 16));
  const std::uint32_t header[4] = {0x4C52564F, sender, seq, static_cast<std::uint32_t>(b.size())};
  std::memcpy(b.data(), header, 16);
  std::uint32_t x = sender * 2654435761u ^ (seq + 1) * 40503u ^ 0x9E3779B9u;
  for (std::size_t i = 16; i < b.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b[i] = static_cast<std::uint8_t>(x);
  }
  return b;
}

// True when `b` is exactly the payload its header names.
inline bool CheckPayload(const std::vector<std::uint8_t>& b, std::uint32_t& sender, std::uint32_t& seq) {
  if (b.size() < 16) return false;
  std::uint32_t header[4];
  std::memcpy(header, b.data(), 16);
  if (header[0] != 0x4C52564F || header[3] != b.size()) return false;
  sender = header[1];
  seq = header[2];
  return MakePayload(sender, seq, header[3]) == b;
}

// Runs `body` in a child process; its result is the exit code.
// On a shared volume each child is the next host in turn.
inline pid_t Spawn(const std::function<int()>& body) {
  static int nextHost = 0;
  const int host = nextHost++;
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    EnterNetfsHost(host);
    int code = body();
    _exit(code);
  }
  return pid;
}

inline int WaitExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 1000 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sends one payload; 0, or the failing step's code (the close result).
inline int SendPayload(const std::string& queue, const std::vector<std::uint8_t>& payload) {
  std::string q = queue;
  char app[] = "MLNORVEL", who[] = "TEST";
  int16_t h = _NetOpen(q.data(), app, who, 0);
  if (h == 0) return 1;
  for (std::size_t at = 0; at < payload.size();) {
    auto n = static_cast<uint16_t>(std::min<std::size_t>(payload.size() - at, 32000));
    int16_t w = _NetWrite(h, const_cast<std::uint8_t*>(payload.data()) + at, n);
    if (w <= 0) {
      _NetAbandon(h);
      return 2;
    }
    at += static_cast<std::size_t>(w);
  }
  return _NetClose(h) == 0 ? 0 : 3;
}

// Receives the next message of the current queue slot into `out`.
// 0 on success, 1 when only busy, otherwise a failure code.
inline int ReceiveNext(std::vector<std::uint8_t>& out) {
  char name[16] = {};
  if (_NetReadQueue(name) != 0) return quay::State().last_error == -1260 ? 1 : 10;
  char app[] = "MLNORVEL", who[] = "TEST";
  int16_t h = _NetOpen(name, app, who, 1);
  if (h == 0) return 11;
  out.clear();
  std::uint8_t buf[32768];
  for (;;) {
    int16_t r = _NetRead(h, buf, sizeof buf);
    if (r < 0) return 12;
    if (r == 0) break;
    out.insert(out.end(), buf, buf + r);
  }
  return _NetClose(h) == 0 ? 0 : 13;
}

}  // namespace quaytest
