#include "dispatcher/tempname.h"

#include <cstring>

#include "dispatcher/constants.h"

namespace quay {

bool IsAcceptedNameChar(unsigned char c) {
  if (c <= 32 || c >= 127) return false;
  if (c >= 96 && c <= 'z') return false;
  return std::strchr("\"&*+,-./[\\]^|", c) == nullptr;
}

char TempNameGenerator::NextChar() {
  for (;;) {
    std::uint32_t t = clock_();
    std::uint32_t p = (state_ * state_) >> 24;
    state_ = state_ + t + p;
    auto c = static_cast<unsigned char>(state_ & 0x7F);
    if (IsAcceptedNameChar(c)) return static_cast<char>(c);
  }
}

std::string TempNameGenerator::NextName() {
  std::string name(kQueueNameLength, ' ');
  for (char& c : name) c = NextChar();
  return name;
}

}  // namespace quay
