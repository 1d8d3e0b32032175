// The password digest stored in NAMES.DAT.
#pragma once
#include <array>
#include <cstdint>

#include "dispatcher/constants.h"

namespace quay {

using PasswordDigest = std::array<std::uint8_t, kDigestSize>;

// Upper-cases `password` in place (the stored digest is of the upper-cased
// form) and returns its digest; an empty password gives 16 zero bytes.
PasswordDigest DigestPassword(char* password);

}  // namespace quay
