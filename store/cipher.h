// The body cipher applied to 'M' and 'P' section data: a 32-bit XOR key
// chained over 4-byte groups, and a verifier that tells a right password.
#pragma once
#include <cstdint>

struct CipherState {
  std::uint32_t verifier;
  std::uint32_t key;
  std::int16_t mode;  // 1: the chain restarts at each section
  std::uint32_t chain;
};

// One state serves every encipher, the other every decipher.
extern CipherState gEncipherState;
extern CipherState gDecipherState;

void DeriveCipherKey(std::int16_t mode, const char* password, CipherState& state);
void ResetCipherChain(CipherState& state);
// Source and target may be the same buffer.  Both continue the chain from
// the previous call; only the last call of a section may end in a partial
// group.
void EncipherBytes(CipherState& state, const void* source, void* target, std::uint32_t n);
void DecipherBytes(CipherState& state, const void* source, void* target, std::uint32_t n);
