/*
 * Folds the upper-cased password, repeated to fill the digest, into overlapping little-endian
 * 16-bit words, each chained to the one before.
 */
#include "dispatcher/digest.h"

#include <cstring>

#include "dispatcher/text.h"

namespace quay {

PasswordDigest DigestPassword(char* password) {
  UpperInPlace(password);
  PasswordDigest d{};
  const std::size_t length = std::strlen(password);
  if (length == 0) return d;
  std::uint16_t running = 0;
  for (std::size_t k = 0; k < kDigestSize - 1; ++k) {
    // Sign-extended: a byte of 0x80 or more multiplies as a negative number, and stored digests
    // depend on that.
    auto c = static_cast<std::int16_t>(static_cast<signed char>(password[k % length]));
    auto product = static_cast<std::uint16_t>(c * kDigestMultiplier);
    std::uint16_t value = product ^ running;
    std::uint16_t word = static_cast<std::uint16_t>(d[k] | (d[k + 1] << 8));
    word ^= value;
    d[k] = static_cast<std::uint8_t>(word & 0xFF);
    d[k + 1] = static_cast<std::uint8_t>(word >> 8);
    running = word;
  }
  return d;
}

}  // namespace quay
