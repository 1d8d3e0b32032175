// Whole clients receiving from a real mailroom: messages are queued by
// the queue_mail tool through the dispatcher, as another workstation
// would send them.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/wav_reader.h"
#include "tests/support/e2e_fixture.h"

namespace receive_test {

class ReceiveE2E : public screens_test::ScreensE2E {
 protected:
  // Queues `count` messages for `user` (subjects numbered when count > 1).
  void Queue(const std::string& user, const std::string& from, const std::string& subject, int count = 1,
             unsigned handling = 0, bool damaged = false);
  // The name of `user`'s counter file, learnt by queuing a message, which
  // is then removed with everything it made; "" when none was made.
  std::string CounterOf(const std::string& user);
  // Files of the mailroom other than its registry and routes.
  std::vector<std::string> MailroomFiles() const;
  // The host directory of a user's mailbox.
  std::string MailboxDir(const std::string& user) const { return mailboxes_ + "/" + user.substr(0, 7) + "0"; }
  // Starts as `user` with the tones going to a WAV file of its own.
  void StartListening(const std::string& user, const std::vector<std::string>& env = {});
  std::string WavPath(const std::string& user) const { return root_ + "/" + user + ".wav"; }
  // The notes a user's client has sounded so far.
  std::vector<Note> Sounded(const std::string& user) const;
  // Starts a second client in `other` as `user`, waiting for its mailbox.
  void StartOther(e2e::Terminal& other, const std::string& user);
  // The Login command for a user without a password, typed as `name`.
  void LogInByCommand(const std::string& name);
  // Waits until `pred` holds, reading the program's output meanwhile.
  template <typename Pred>
  bool Until(Pred pred, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (pred()) return true;
      term_.Pump(50);
    }
    return pred();
  }
  // Waits until the mailroom holds no message, answering the boxes on the
  // way: a message whose killed taker let go only a moment ago is refused
  // for a second or two ("in use").  The number of boxes answered, or -1
  // when the mailroom did not empty.
  int DrainAnsweringBoxes(int ms);
  // The list row of a subject carries the new mark.
  bool MarkedNew(const std::string& subject) const;
};

}  // namespace receive_test
