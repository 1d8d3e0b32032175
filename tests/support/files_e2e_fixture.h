// What the save and extract end-to-end tests share: a working directory
// the program starts in, messages written into a mailbox byte for byte,
// and the stored messages rendered as the program renders them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/e2e_fixture.h"

namespace attach_test {

using Bytes = std::vector<std::uint8_t>;

class FilesE2E : public screens_test::ScreensE2E {
 protected:
  FilesE2E();
  // Starts the program as `user` in work_.
  void StartIn(const std::string& user);
  void Quit();

  // Appends a message holding exactly `stream` to the user's mailbox; the
  // summary has `subject` and the enclosure flag.
  void StoreRaw(const std::string& user, const std::string& subject, const Bytes& stream);
  // The printable text of the stored message with that subject.
  std::string Rendered(const std::string& user, const std::string& subject);

  Bytes ReadFile(const std::string& path);
  void WriteFile(const std::string& path, const Bytes& bytes);

  std::string work_;
};

// Stream pieces, as a sender writes them.
void AppendSection(Bytes& out, char tag, std::uint8_t flags, std::uint32_t length);
Bytes HeaderSection(const std::string& subject, const std::string& from);
// A 'P' section named by the raw 30-byte name area.
Bytes AttachmentSection(const std::string& nameArea, const Bytes& data);

}  // namespace attach_test
