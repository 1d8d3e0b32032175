// Generator of the 8-character names of messages being written.
#pragma once
#include <cstdint>
#include <string>

namespace quay {

// Characters a generated name may hold (besides letters and digits).
bool IsAcceptedNameChar(unsigned char c);

class TempNameGenerator {
 public:
  // `clock` is read once per candidate character, so names from processes
  // started at the same moment still diverge.
  using ClockFn = std::uint32_t (*)();
  explicit TempNameGenerator(ClockFn clock);
  char NextChar();
  std::string NextName();   // 8 characters
  std::uint32_t state() const { return state_; }
  void Reset();

 private:
  void FollowFork();
  char Draw();

  ClockFn clock_;
  std::uint32_t state_ = 0;
  // The process the state belongs to: a process forked from it would
  // otherwise make the same names at the same moments, and every sender
  // but one would find each of its names taken.
  int owner_ = 0;
};

}  // namespace quay
