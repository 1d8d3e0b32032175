/*
 * Builds names character by character from a running state that takes in a clock reading per
 * candidate; a rejected candidate still moves the state on. Drawing a name or a character first
 * looks for a fork, so a child leaves its parent's sequence.
 */
#include "dispatcher/tempname.h"

#include <unistd.h>

#include <cstring>

#include "dispatcher/constants.h"

namespace quay {

bool IsAcceptedNameChar(unsigned char c) {
  if (c <= 32 || c >= 127) return false;
  if (c >= 96 && c <= 'z') return false;
  return std::strchr("\"&*+,-./[\\]^|", c) == nullptr;
}

TempNameGenerator::TempNameGenerator(ClockFn clock) : clock_(clock), owner_(::getpid()) {}

void TempNameGenerator::Reset() {
  state_ = 0;
  owner_ = ::getpid();
}

void TempNameGenerator::FollowFork() {
  if (const int pid = ::getpid(); pid != owner_) {
    // The multiplier is odd, so two different process ids never change the same state alike.
    state_ ^= static_cast<std::uint32_t>(pid) * 2654435761u;
    owner_ = pid;
  }
}

char TempNameGenerator::NextChar() {
  FollowFork();
  return Draw();
}

char TempNameGenerator::Draw() {
  for (;;) {
    std::uint32_t t = clock_();
    std::uint32_t p = (state_ * state_) >> 24;
    state_ = state_ + t + p;
    auto c = static_cast<unsigned char>(state_ & 0x7F);
    if (IsAcceptedNameChar(c)) return static_cast<char>(c);
  }
}

std::string TempNameGenerator::NextName() {
  FollowFork();
  std::string name(kQueueNameLength, ' ');
  for (char& c : name) c = Draw();
  return name;
}

}  // namespace quay
