// demoseed ROOT USER [DEMO_USER...]: writes the demo messages into USER's
// mailbox under ROOT (a host or DOS path), from the other demo users
// (ALICE, BOB and CAROL unless named), with small text files to enclose.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demoseed/seed.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {
constexpr uint32_t kPool = 256 * 1024;
constexpr const char kEnclosure[] = "Quarter  Sales  Costs\r\nQ1       120    80\r\nQ2       135    85\r\n";
constexpr const char kSecondEnclosure[] = "Agenda\r\n1. Figures\r\n2. The new printer\r\n3. Parking\r\n";

// Gives 0 or the negative file code. The handle is closed before the write result is looked at, so
// a failed write leaves no file open.
int16_t WriteEnclosure(const std::string& path, const std::string& text) {
  const int16_t h = FileCreateQuiet(path.c_str(), 0);
  if (h < 0) return h;
  const int32_t n = FileWriteQuiet(h, text.data(), static_cast<uint32_t>(text.size()));
  FileCloseQuiet(h);
  return n < 0 ? static_cast<int16_t>(n) : 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: demoseed ROOT USER [DEMO_USER...]\n");
    return 2;
  }
  std::vector<std::string> users(argv + 3, argv + argc);
  if (users.empty()) users = {"ALICE", "BOB", "CAROL"};
  std::string root = argv[1];
  if (root.back() != '/' && root.back() != '\\') root += '/';
  const std::string user = argv[2];
  if (MemInit(kPool) != 0) return 1;
  const std::string enclosure = root + "FIGURES.TXT";
  const std::string agenda = root + "AGENDA.TXT";
  int16_t rc = WriteEnclosure(enclosure, kEnclosure);
  if (rc == 0) rc = WriteEnclosure(agenda, kSecondEnclosure);
  if (rc == 0) rc = SeedMailbox(root, user, DemoMessages(user, users, enclosure, agenda));
  MemDone();
  if (rc < 0) {
    std::fprintf(stderr, "demoseed: cannot write the mailbox of %s under %s (code %d)\n", user.c_str(),
                 argv[1], rc);
    return 1;
  }
  std::printf("demo mailbox of %s written under %s\n", user.c_str(), argv[1]);
  return 0;
}
