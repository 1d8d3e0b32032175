// A real mailroom directory for one test: drive M: is mapped onto a fresh
// temporary directory, the dispatcher is reset to its freshly loaded state,
// and helpers build NAMES.DAT and inspect files byte for byte.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispatcher/constants.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/state.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/clock.h"
#include "tests/support/mailroom_listing.h"
#include "tests/support/netfs_hosts.h"

namespace quaytest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteHostFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Whether the file system under `dir` keeps extended attributes, which
// received files need to be written over.
inline bool KeepsLabels(const std::string& dir) {
  const std::string probe = dir + "/label-probe";
  WriteHostFile(probe, {});
  const bool kept = ::setxattr(probe.c_str(), "user.orvel.probe", "1", 1, 0) == 0;
  ::unlink(probe.c_str());
  return kept;
}

inline void PutText(Bytes& b, std::size_t offset, const char* text) {
  std::memcpy(b.data() + offset, text, std::strlen(text));
}

// One NAMES.DAT record laid out by hand: user at 0, application at 24,
// queue at 48, digest at 62, spare bytes from 78.
inline Bytes HandMadeNameRecord(const char* user, const char* app, const char* queue,
                                const Bytes& digest = Bytes(16, 0), std::uint8_t spare = 0) {
  Bytes r(134, 0);
  PutText(r, 0, user);
  PutText(r, 24, app);
  PutText(r, 48, queue);
  std::memcpy(r.data() + 62, digest.data(), 16);
  std::memset(r.data() + 78, spare, 56);
  return r;
}

// A queued file's bytes for plain ones: every byte under the scramble mask.
inline Bytes Scrambled(const Bytes& plain) {
  Bytes out = plain;
  for (auto& b : out) b ^= quay::kScrambleMask;
  return out;
}

inline Bytes Counter(std::uint16_t w, std::uint16_t r) {
  return {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8),
          static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(r >> 8)};
}

class MailroomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = MailroomBase() + "/quaytest.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ::setenv("ORVEL_DRIVES", ("C=/,M=" + dir_).c_str(), 1);
    plat::DrivesReload();
    plat::SetClockSource(nullptr);
    quay::ResetState();
  }
  void TearDown() override {
    quay::ResetState();
    plat::SetClockSource(nullptr);
    std::string cmd = "rm -rf '" + dir_ + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup failed";
  }

  std::string Host(const std::string& name) const { return dir_ + "/" + name; }
  bool Exists(const std::string& name) const {
    struct stat st {};
    return ::stat(Host(name).c_str(), &st) == 0;
  }
  std::set<std::string> Listing(const std::string& where = "") const {
    return testing_mailroom::MailroomListing(where.empty() ? dir_ : where);
  }

  // NAMES.DAT with a header of `headerFill` bytes and the given records.
  void WriteNames(const std::vector<Bytes>& records, std::uint8_t headerFill = 0) {
    Bytes file(1024, headerFill);
    for (const Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
    WriteHostFile(Host("NAMES.DAT"), file);
  }

  int16_t Start(const char* text = "M:\\", int32_t interval = 0, int32_t retries = 0,
                int32_t pause = 0, int32_t options = 0) {
    std::string copy = text;
    return _NetInitStart(interval, retries, pause, options, copy.data());
  }

  std::string ErrorText() {
    char text[256];
    _NetGetError(text);
    return text;
  }
  int16_t LastErrorCode() const { return quay::State().last_error; }

  // Sends `payload` to `queue` through the entry points; the close result.
  int16_t Send(const std::string& queue, const Bytes& payload) {
    std::string q = queue;
    char app[] = "MLNORVEL";
    char who[] = "SOMEONE";
    int16_t h = _NetOpen(q.data(), app, who, 0);
    if (h == 0) return -1;
    std::size_t at = 0;
    while (at < payload.size()) {
      auto n = static_cast<uint16_t>(std::min<std::size_t>(payload.size() - at, 30000));
      int16_t w = _NetWrite(h, const_cast<std::uint8_t*>(payload.data() + at), n);
      if (w <= 0) return -2;
      at += static_cast<std::size_t>(w);
    }
    return _NetClose(h);
  }

  // Reads a whole taken file through a read handle and closes it.
  Bytes Receive(const std::string& name, int16_t* closeResult = nullptr) {
    std::string n = name;
    char app[] = "MLNORVEL";
    char who[] = "SOMEONE";
    int16_t h = _NetOpen(n.data(), app, who, 1);
    EXPECT_NE(h, 0) << ErrorText();
    Bytes out;
    std::uint8_t buf[4096];
    for (;;) {
      int16_t r = _NetRead(h, buf, sizeof buf);
      EXPECT_GE(r, 0);
      if (r <= 0) break;
      out.insert(out.end(), buf, buf + r);
    }
    int16_t rc = _NetClose(h);
    if (closeResult) *closeResult = rc;
    return out;
  }

  std::string dir_;
};

// The mailroom with ANN's queue ANN00001, started on and logged in to.
class OneQueueTest : public MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    WriteNames({HandMadeNameRecord("ANN", "MLNORVEL", "ANN00001")});
    ASSERT_EQ(Start(), 0);
    char app[] = "MLNORVEL", user[] = "ANN", pw[] = "";
    ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  }
  // _NetCheckQueue with the interval out of the way.
  int Check() {
    quay::State().last_check = 0;
    char a[24], u[24];
    return _NetCheckQueue(a, u);
  }
  std::set<std::string> Leftovers() const {
    std::set<std::string> all = Listing();
    all.erase("NAMES.DAT");
    return all;
  }
};

// A sender process that starts on the mailroom, writes one byte to
// ANN00001 and dies with its message unsent; its pid once it is gone, or
// -1 (with a failure added) when it could not write.
inline pid_t DeadSender() {
  pid_t child = ::fork();
  if (child == 0) {
    std::string room = "M:\\";
    char q[] = "ANN00001", app[] = "X", who[] = "ANN";
    if (_NetInitStart(0, 0, 0, 0, room.data()) != 0) _exit(2);
    int16_t h = _NetOpen(q, app, who, 0);
    std::uint8_t byte = 1;
    _exit(h != 0 && _NetWrite(h, &byte, 1) == 1 ? 0 : 3);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "sender " << child << " ended with status " << status;
    return -1;
  }
  return child;
}

}  // namespace quaytest
