// The messages the load driver sends: subject and body follow from the
// sending process, the message number and the recipient, so the test can
// rebuild every byte it expects to arrive.
#pragma once
#include <cstdint>
#include <string>

namespace acceptance {

inline std::string LoadSubject(int process, int number) {
  return "Load " + std::to_string(process) + "-" + std::to_string(number);
}

// A few lines of varied length and every printable byte, so a cut,
// a shifted block or a copy of another message's body shows.
inline std::string LoadBody(int process, int number, const std::string& to) {
  std::uint32_t seed = static_cast<std::uint32_t>(process * 7919 + number * 104729) ^ 0x9E3779B9u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::string body = "To " + to + ", message " + std::to_string(number) + " of process " +
                     std::to_string(process) + ".\r\n";
  const int lines = 1 + static_cast<int>(next() % 12);
  for (int l = 0; l < lines; ++l) {
    const int length = static_cast<int>(next() % 70);
    for (int c = 0; c < length; ++c) body += static_cast<char>(' ' + next() % 95);
    body += "\r\n";
  }
  return body;
}

}  // namespace acceptance
