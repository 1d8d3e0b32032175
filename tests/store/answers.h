// Scripted answers to the store's message boxes, for the yes/no questions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace attach_test {

struct Asked {
  std::int16_t code;
  std::string extra;
};
// Installs the answering function: each yes/no question takes the next
// answer (true = yes; none left = no); every message is recorded.
void ScriptAnswers(std::vector<bool> answers);
const std::vector<Asked>& AskedSoFar();

}  // namespace attach_test
