// Shared set-up of the store tests: a pool, a drive T: mapped onto a fresh
// host directory, a frozen clock, recorded message boxes, a scripted
// password answer and an in-memory dispatcher queue entry.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/record.h"

namespace store_test {

using Bytes = std::vector<std::uint8_t>;

// What the stand-in dispatcher forwarders read from and write to.
struct FakeQueue {
  Bytes input;
  std::size_t position = 0;
  Bytes output;
  std::size_t largestRequest = 0;
  std::uint16_t chunk = 16384;  // most bytes one call moves
  int failReadAfter = -1;       // calls before _NetRead answers -8; -1 never
  void (*afterWrite)() = nullptr;  // called after each _NetWrite
  int readCalls = 0;
};
FakeQueue& Queue();

struct ShownMessage {
  std::int16_t code;
  std::string extra;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Host path of the test drive's root, and "T:\".
  std::string host_;
  static constexpr const char* kRoot = "T:\\";

  std::vector<ShownMessage>& Shown();
  // The next password answers; "" is a cancelled dialog.
  void AnswerPasswords(std::vector<std::string> answers);
  void PasswordDialogFails();
  int PasswordQuestions();

  Bytes ReadHostFile(const std::string& relative);
  void WriteHostFile(const std::string& relative, const Bytes& bytes);
  bool HostExists(const std::string& relative);

  // A text block holding `text` and its NUL.
  static MemHandle TextBlock(const std::string& text);
  static std::string BlockString(MemHandle block);
};

// Frozen wall clock of every test: 13:30:15.07 on 1 February 2001.
constexpr std::uint32_t kFrozenTime = 0x0D1E0F07;
constexpr std::uint32_t kFrozenDate = 0x65020100;

// Byte-string helpers for hand-made fixtures.
void Append(Bytes& out, std::initializer_list<std::uint8_t> bytes);
void AppendText(Bytes& out, const std::string& text);
void AppendZeros(Bytes& out, std::size_t n);
void AppendSection(Bytes& out, char tag, std::uint8_t flags, std::int32_t length);

}  // namespace store_test
