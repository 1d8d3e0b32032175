/*
 * Derives a 32-bit key and a verifier from a password, and runs a chained XOR over data in 4-byte
 * groups. DeriveCipherKey fills a CipherState but leaves its chain alone; ResetCipherChain clears
 * the chain in mode 1, while in other modes it runs on. EncipherBytes and DecipherBytes pass their
 * data through TransformGroups, which hands each group to the matching group function.
 */
#include "store/cipher.h"

#include <cstring>

#include "store/bytes.h"

CipherState gEncipherState;
CipherState gDecipherState;

namespace {

constexpr int kKeyChars = 16;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A character joins the key sign-extended to 16 bits.
std::uint32_t KeyBits(char c) {
  return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(c)));
}

std::uint32_t EncipherGroup(CipherState& state, std::uint32_t plain) {
  state.chain ^= plain ^ state.key;
  return state.chain;
}

// Undoes EncipherGroup. In both directions the chain ends up as the coded group, so it may take
// `coded` only after the plain value has used the old chain.
std::uint32_t DecipherGroup(CipherState& state, std::uint32_t coded) {
  std::uint32_t plain = state.chain ^ coded ^ state.key;
  state.chain = coded;
  return plain;
}

// Works in 4-byte groups; a short last group is zero-padded and only its
// real bytes are written.  A group is read whole before it is written, so
// source and target may be the same buffer.
void TransformGroups(CipherState& state, const void* source, void* target, std::uint32_t n,
                     std::uint32_t (*transform)(CipherState&, std::uint32_t)) {
  const auto* in = static_cast<const std::uint8_t*>(source);
  auto* out = static_cast<std::uint8_t*>(target);
  std::uint8_t group[4];
  for (std::uint32_t at = 0; at < n; at += 4) {
    std::uint32_t take = n - at < 4 ? n - at : 4;
    std::memset(group, 0, sizeof group);
    std::memcpy(group, in + at, take);
    store_bytes::Put32(group, transform(state, store_bytes::Get32(group)));
    std::memcpy(out + at, group, take);
  }
}

}  // namespace

void DeriveCipherKey(std::int16_t mode, const char* password, CipherState& state) {
  char chars[kKeyChars];
  std::size_t len = password ? std::strlen(password) : 0;
  for (int i = 0; i < kKeyChars; ++i) chars[i] = len ? UpperAscii(password[i % len]) : 0;
  std::uint32_t key = 0, verifier = 0;
  for (int pair = 0; pair < kKeyChars / 2; ++pair) {
    // The shift is half a character, so neighbours overlap and are ORed. With the password "ab"
    // the even places are all 'A' (0x41): the key runs 0x41, 0x451, 0x4551 and ends at 0x55555551.
    key = (key << 4) | KeyBits(chars[2 * pair]);
    verifier = (verifier << 4) | KeyBits(chars[2 * pair + 1]);
  }
  state.mode = mode;
  state.key = key;
  state.verifier = verifier;
}

void ResetCipherChain(CipherState& state) {
  if (state.mode == 1) state.chain = 0;
}

void EncipherBytes(CipherState& state, const void* source, void* target, std::uint32_t n) {
  TransformGroups(state, source, target, n, EncipherGroup);
}

void DecipherBytes(CipherState& state, const void* source, void* target, std::uint32_t n) {
  TransformGroups(state, source, target, n, DecipherGroup);
}
