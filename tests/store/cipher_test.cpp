#include <gtest/gtest.h>

#include <cstring>

#include "store/cipher.h"

namespace {

// Password "AB" repeats to "ABAB...": the key ORs 'A' (0x41) into the low
// byte after each 4-bit shift, the verifier 'B' (0x42); eight pairs.
//   key      0x41, 0x451, 0x4551 ... 0x45555551, then << 4 | 0x41 = 0x55555551
//   verifier 0x42, 0x462, 0x4662 ... 0x46666662, then << 4 | 0x42 = 0x66666662
constexpr std::uint32_t kKeyAB = 0x55555551;
constexpr std::uint32_t kVerifierAB = 0x66666662;

TEST(Cipher, DerivesKeyAndVerifierFromRepeatedPassword) {
  CipherState s{};
  DeriveCipherKey(1, "AB", s);
  EXPECT_EQ(s.key, kKeyAB);
  EXPECT_EQ(s.verifier, kVerifierAB);
  EXPECT_EQ(s.mode, 1);
}

TEST(Cipher, PasswordLetterCaseDoesNotMatter) {
  CipherState upper{}, lower{};
  DeriveCipherKey(1, "SECRET7", upper);
  DeriveCipherKey(1, "secret7", lower);
  EXPECT_EQ(upper.key, lower.key);
  EXPECT_EQ(upper.verifier, lower.verifier);
}

TEST(Cipher, HighCharactersAreSignExtendedIntoTheLowWord) {
  // 0xE9 becomes 0xFFE9: after the first pair the low word is already all
  // ones except the last nibble, so every later OR keeps 0x...F9.
  CipherState s{};
  DeriveCipherKey(1, "\xE9", s);
  EXPECT_EQ(s.key, 0xFFFFFFF9u);
  EXPECT_EQ(s.verifier, 0xFFFFFFF9u);
}

TEST(Cipher, EmptyPasswordGivesZeroKeyWithoutFault) {
  CipherState s{0x1234, 0x5678, 0, 0};
  DeriveCipherKey(1, "", s);
  EXPECT_EQ(s.key, 0u);
  EXPECT_EQ(s.verifier, 0u);
}

TEST(Cipher, FiveBytesAndNulEncipherAsHandComputed) {
  // "HELLO\0": group 48 45 4C 4C = 0x4C4C4548 ^ key = 0x19191019;
  // then 4F 00 (00 00) = 0x4F ^ 0x19191019 ^ key = 0x4C4C4507, two bytes kept.
  CipherState s{};
  DeriveCipherKey(1, "AB", s);
  ResetCipherChain(s);
  const std::uint8_t plain[6] = {'H', 'E', 'L', 'L', 'O', 0};
  std::uint8_t out[6];
  EncipherBytes(s, plain, out, 6);
  const std::uint8_t expected[6] = {0x19, 0x10, 0x19, 0x19, 0x07, 0x45};
  EXPECT_EQ(0, std::memcmp(out, expected, 6));
}

TEST(Cipher, DecipherUndoesEncipherForEveryTailLength) {
  for (std::uint32_t n = 0; n <= 13; ++n) {
    CipherState e{}, d{};
    DeriveCipherKey(1, "pass", e);
    DeriveCipherKey(1, "pass", d);
    ResetCipherChain(e);
    ResetCipherChain(d);
    std::uint8_t plain[13], sealed[13], back[13];
    for (std::uint32_t i = 0; i < 13; ++i) plain[i] = static_cast<std::uint8_t>(i * 37 + 1);
    EncipherBytes(e, plain, sealed, n);
    DecipherBytes(d, sealed, back, n);
    EXPECT_EQ(0, std::memcmp(plain, back, n)) << "length " << n;
    if (n >= 4) {
      EXPECT_NE(0, std::memcmp(plain, sealed, n)) << "length " << n;
    }
  }
}

TEST(Cipher, ChainContinuesAcrossCallsOnGroupBoundaries) {
  CipherState whole{}, split{};
  DeriveCipherKey(1, "K", whole);
  DeriveCipherKey(1, "K", split);
  ResetCipherChain(whole);
  ResetCipherChain(split);
  std::uint8_t plain[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::uint8_t a[12], b[12];
  EncipherBytes(whole, plain, a, 12);
  EncipherBytes(split, plain, b, 4);
  EncipherBytes(split, plain + 4, b + 4, 8);
  EXPECT_EQ(0, std::memcmp(a, b, 12));
  // The same plain group enciphers differently further down the chain.
  std::uint8_t same[8] = {9, 9, 9, 9, 9, 9, 9, 9}, sealed[8];
  ResetCipherChain(whole);
  EncipherBytes(whole, same, sealed, 8);
  EXPECT_NE(0, std::memcmp(sealed, sealed + 4, 4));
}

TEST(Cipher, WorksInPlace) {
  CipherState e{}, d{};
  DeriveCipherKey(1, "AB", e);
  DeriveCipherKey(1, "AB", d);
  std::uint8_t buf[6] = {'H', 'E', 'L', 'L', 'O', 0};
  EncipherBytes(e, buf, buf, 6);
  EXPECT_EQ(buf[0], 0x19);
  DecipherBytes(d, buf, buf, 6);
  EXPECT_EQ(0, std::memcmp(buf, "HELLO", 6));
}

TEST(Cipher, ResetOnlyInModeOne) {
  CipherState s{0, 0, 1, 0xABCD};
  ResetCipherChain(s);
  EXPECT_EQ(s.chain, 0u);
  CipherState other{0, 0, 2, 0xABCD};
  ResetCipherChain(other);
  EXPECT_EQ(other.chain, 0xABCDu);
}

}  // namespace
