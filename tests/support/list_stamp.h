// The date and time of a mailbox list line, read off the screen, and the
// line as the printer gets it.
#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace screens_test {

// As the list shows them: the date and the six-column time.
struct Stamp {
  std::string date, time;
};

inline Stamp StampInRow(const std::string& row) {
  static const std::regex kWhen("(\\d\\d-\\d\\d-\\d\\d) +(\\d?\\d:\\d\\d[ap])");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(row, m, kWhen)) << row;
  if (m.empty()) return {};
  const std::string time = m[2].str();
  return {m[1].str(), std::string(6 - time.size(), ' ') + time};
}

// A list line as printed: the list's first 78 columns.
inline std::string ListLine(const std::string& marks, const std::string& from, const std::string& subject,
                            const Stamp& when) {
  std::string line(78, ' ');
  line.replace(0, marks.size(), marks);
  line.replace(7, from.size(), from);
  line.replace(25, subject.size(), subject);
  line.replace(57, when.date.size(), when.date);
  line.replace(66, when.time.size(), when.time);
  return line + "\r\n";
}

}  // namespace screens_test
