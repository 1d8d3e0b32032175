// The list of message codes against the message table: every named code
// has a text (its comment's quoted text, where it gives one), every text
// has a named code, and the two codes that show no box have none.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "ui/msgbox/msgbox.h"

namespace {

struct Named {
  std::string name;
  int value;
  std::string quoted;  // the comment's leading quoted text, or ""
};

std::string ReadSource(const char* path) {
  std::ifstream in(std::string(ORVEL_SOURCE_DIR) + "/" + path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Every `constexpr int16_t kName = -N;` of a header, by name.
std::map<std::string, Named> CodesIn(const char* path) {
  static const std::regex line(R"re(constexpr int16_t (k\w+) = (-\d+);[ ]*(// "([^"]*)")?)re");
  std::map<std::string, Named> found;
  const std::string text = ReadSource(path);
  for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
    found[(*it)[1]] = Named{(*it)[1], std::stoi((*it)[2]), (*it)[4]};
  }
  return found;
}

const std::set<std::string> kNoBox = {"kMsgRouteError", "kMsgQuietFailure"};

TEST(MsgCodes, EveryNamedCodeHasItsTextAndEveryTextANamedCode) {
  const auto list = CodesIn("ui/msgbox/codes.h");
  ASSERT_GT(list.size(), 50u) << "codes.h not read";
  std::set<int> values;
  for (const auto& [name, code] : list) {
    EXPECT_TRUE(values.insert(code.value).second) << name << " repeats " << code.value;
    const MsgEntry* e = MsgLookup(static_cast<int16_t>(code.value));
    if (kNoBox.count(name)) {
      EXPECT_EQ(e, nullptr) << name;
      continue;
    }
    ASSERT_NE(e, nullptr) << name << " = " << code.value << " has no text";
    if (!code.quoted.empty()) {
      ASSERT_NE(e->text, nullptr) << name;
      EXPECT_STREQ(e->text, code.quoted.c_str()) << name;
    }
  }
  // The lower layers' codes the list points to.
  for (const char* owner : {"ui/files/files.h", "ui/mem/mem.h"}) {
    for (const auto& [name, code] : CodesIn(owner)) values.insert(code.value);
  }
  for (int i = 0; i < MsgTableSize(); ++i) {
    EXPECT_TRUE(values.count(MsgTableAt(i)->code)) << MsgTableAt(i)->code << " has no name";
  }
}

}  // namespace
