/*
 * Replaces the store's message function with one that logs messages and takes replies from a
 * queue; both are file-wide, so ScriptAnswers runs before each case to reset them.
 */
#include "tests/store/answers.h"

#include "store/notify.h"

namespace attach_test {
namespace {

std::vector<bool> gAnswers;
std::vector<Asked> gAsked;

std::int16_t Answer(std::int16_t code, const char* extra) {
  gAsked.push_back({code, extra ? extra : ""});
  // Other codes are no questions and use up no answer.
  if (code != -11032 && code != -11041) return code;
  bool yes = false;
  if (!gAnswers.empty()) {
    yes = gAnswers.front();
    gAnswers.erase(gAnswers.begin());
  }
  return yes ? 1 : 2;
}

}  // namespace

void ScriptAnswers(std::vector<bool> answers) {
  gAnswers = std::move(answers);
  gAsked.clear();
  StoreSetMessageFn(&Answer);
}

// Refers to the live log, which the next ScriptAnswers empties.
const std::vector<Asked>& AskedSoFar() { return gAsked; }

}  // namespace attach_test
