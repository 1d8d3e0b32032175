/*
 * Upper-cases names and moves text into and out of fixed-size fields, with reads bounded by the
 * field size.
 */
#include "dispatcher/text.h"

namespace quay {

void UpperInPlace(char* text) {
  for (; *text; ++text) *text = UpperChar(*text);
}

std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = UpperChar(c);
  return out;
}

bool FitsField(const char* text, std::size_t fieldSize) {
  return ::strnlen(text, fieldSize) < fieldSize;
}

void CopyField(char* field, std::size_t fieldSize, const char* text) {
  // Needs fieldSize of at least 1, since 0 - 1 wraps to a huge bound.
  std::size_t n = ::strnlen(text, fieldSize - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, fieldSize - n);
}

std::string FieldText(const char* field, std::size_t fieldSize) {
  return std::string(field, ::strnlen(field, fieldSize));
}

}  // namespace quay
