/*
 * Runs whole client programs in a terminal against a mailroom directory under root_, with mail put
 * there by running the queue_mail command. Queue waits for the tool to end, so its messages are in
 * place before a test goes on. MailroomFiles leaves out the registry and the routes, so an empty
 * list means that no mail is left; CounterOf and DrainAnsweringBoxes both build on that.
 */
#include "tests/support/receive_fixture.h"
#include "tests/support/mailroom_listing.h"

#include <cstdlib>
#include <filesystem>

namespace receive_test {

void ReceiveE2E::Queue(const std::string& user, const std::string& from, const std::string& subject, int count,
                       unsigned handling, bool damaged) {
  // The line goes through the shell: the quotes keep a subject with spaces in one argument, while
  // user and from go bare and must be single words. The handling is written even when 0, because
  // the tool looks for "damaged" only in the argument after it.
  const std::string cmd = std::string(QUEUE_MAIL_PATH) + " " + QUAYNET_PATH + " " + root_ + "/mailroom " + user +
                          " " + from + " '" + subject + "' " + std::to_string(count) + " " +
                          std::to_string(handling) + (damaged ? " damaged" : "");
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

std::string ReceiveE2E::CounterOf(const std::string& user) {
  Queue(user, "ALICE", "names the queue");
  std::string counter;
  for (const std::string& f : MailroomFiles()) {
    if (f.size() > 4 && f.substr(f.size() - 4) == ".CNT") counter = f;
    // Removes each listed file, not just the counter, so call this before queuing mail that the
    // test still needs.
    std::filesystem::remove(root_ + "/mailroom/" + f);
  }
  return counter;
}

std::vector<std::string> ReceiveE2E::MailroomFiles() const {
  std::vector<std::string> out;
  for (const std::string& name : testing_mailroom::MailroomListing(root_ + "/mailroom"))
    if (name != "NAMES.DAT" && name != "ROUTES.DAT") out.push_back(name);
  return out;
}

void ReceiveE2E::LogInByCommand(const std::string& name) {
  term_.Ctrl('l');
  ASSERT_TRUE(WaitFor("F10-Login")) << Screen();
  Settle();
  term_.Type(name);
  term_.Press(e2e::Key::kEnter);
  term_.Press(e2e::Key::kEnter);
}

void ReceiveE2E::StartListening(const std::string& user, const std::vector<std::string>& env) {
  std::vector<std::string> all = env;
  all.push_back("ORVELUSER=" + user);
  all.push_back("ORVEL_SOUND=wav:" + WavPath(user));
  Start({}, all);
}

std::vector<Note> ReceiveE2E::Sounded(const std::string& user) const {
  const Wav wav = ReadWav(WavPath(user));
  // A missing or unreadable recording counts as no notes.
  return wav.ok ? SplitNotes(wav) : std::vector<Note>{};
}

void ReceiveE2E::StartOther(e2e::Terminal& other, const std::string& user) {
  ASSERT_TRUE(other.Start({ORVELVIO_PATH}, {"ORVELUSER=" + user, "ORVELSYS=" + root_, "ORVEL_SOUND=none"}));
  ASSERT_TRUE(other.WaitForText("Mailbox: " + user));
}

int ReceiveE2E::DrainAnsweringBoxes(int ms) {
  int boxes = 0;
  const bool drained = Until(
      [&] {
        if (Screen().find("SORRY!") != std::string::npos) {
          ++boxes;
          term_.Press(e2e::Key::kF10);
          // Gives the client time to take the box down; otherwise the next round could count the
          // same box again.
          term_.Pump(100);
        }
        return MailroomFiles().empty();
      },
      ms);
  // 0 means that the mailroom emptied without a box, so a timeout needs a value of its own.
  return drained ? boxes : -1;
}

bool ReceiveE2E::MarkedNew(const std::string& subject) const {
  const int row = RowOf(subject);
  return row > 0 && Row(row).find("1--N") != std::string::npos;
}

}  // namespace receive_test
