// Another process that opens a file and keeps it open until told to stop.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/fs/dosfs.h"

namespace fstest {

// Forks a child that opens the file, reports the result as one byte through one pipe, then blocks
// on a second pipe with the file still open. The constructor returns only after that report, so
// the open has already been tried.
class Holder {
 public:
  Holder(const std::string& dosPath, unsigned mode) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      plat::FileHandle h = 0;
      int rc = plat::FileOpenHost(dosPath, mode, plat::Disposition::OpenExisting, 0, h);
      unsigned char b = static_cast<unsigned char>(rc);
      if (write(up[1], &b, 1) != 1) _exit(2);
      char c;
      // Only a failed read is repeated; a byte or the end of the pipe lets the child go on.
      while (read(down[0], &c, 1) < 0) {
      }
      if (rc == 0) plat::FileCloseHost(h);
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    toChild_ = down[1];
    unsigned char b = 0xFF;
    // A child that dies before reporting shows up as 255.
    if (read(up[0], &b, 1) != 1) b = 0xFF;
    close(up[0]);
    result_ = b;
  }
  ~Holder() { Release(); }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  int result() const { return result_; }  // the child's open: 0 or an OS/2 error
  void Release() {
    if (pid_ <= 0) return;
    char c = 'q';
    if (write(toChild_, &c, 1) != 1) kill(pid_, SIGKILL);
    close(toChild_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The child gets no chance to close its handle itself, unlike in Release.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(toChild_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int result_ = -1;
};

}  // namespace fstest
