// Writing records to files and reading files back, for the message tests.
#pragma once
#include <string>

#include "store/message.h"
#include "tests/store/store_fixture.h"

namespace store_test {

// Header section of the frozen clock, built from the table.
Bytes HeaderSection(const std::string& subject, const std::string& to, const std::string& from,
                    std::uint16_t handling);
Bytes TextSection(char tag, const std::string& text);
Bytes EndSection();

// WriteMessage into T:\<name>; the file's bytes.
Bytes WriteToFile(MessageRecord& record, std::int16_t* result = nullptr, const char* name = "OUT.MSG");
// ReadMessage from a file holding `bytes`.
std::int16_t ReadFromBytes(const Bytes& bytes, MessageRecord& record);

struct Section {
  char tag;
  std::uint8_t flags;
  std::int32_t length;
  Bytes data;
};
// Splits a well-formed stream into its sections (test-side parser).
std::vector<Section> Sections(const Bytes& stream);

void SetFileTimes(const std::string& hostPath, long epochSeconds);
// Packed local time and date of an epoch second, as the file layer reports them.
void PackedLocal(long epochSeconds, std::uint32_t& time, std::uint32_t& date);

}  // namespace store_test
