/*
 * Reads and writes the fields of mailroom records in place, at fixed offsets inside each record's
 * raw bytes. Names and paths go through the shared text helpers, the digest is copied as plain
 * bytes, and counters are converted between two 16-bit numbers and four bytes.
 */
#include "dispatcher/records.h"

#include <cstring>

#include "dispatcher/text.h"

namespace quay {
namespace {

bool BytesEqualText(const std::uint8_t* field, int size, const char* v) {
  // Equal when the field's NUL-terminated text is v byte for byte.
  const char* f = reinterpret_cast<const char*>(field);
  // strnlen stops at the field's end, so a field filled to its last byte without a NUL is compared
  // whole and nothing past it is read.
  std::size_t n = ::strnlen(f, size);
  return std::strlen(v) == n && std::memcmp(f, v, n) == 0;
}

}  // namespace

PasswordDigest NameEntry::digest() const {
  PasswordDigest d{};
  std::memcpy(d.data(), bytes.data() + kDigest, kDigestSize);
  return d;
}

void NameEntry::set_digest(const PasswordDigest& d) {
  std::memcpy(bytes.data() + kDigest, d.data(), kDigestSize);
}

// The app comes first in the arguments, though the user comes first in the record.
bool NameEntry::Matches(const char* a, const char* u) const {
  return BytesEqualText(bytes.data() + kUser, kNameField, u) &&
         BytesEqualText(bytes.data() + kApp, kNameField, a);
}

std::string NameEntry::Text(int offset, int size) const {
  return FieldText(reinterpret_cast<const char*>(bytes.data() + offset), size);
}

void NameEntry::SetText(int offset, int size, const char* v) {
  CopyField(reinterpret_cast<char*>(bytes.data() + offset), size, v);
}

std::string RouteEntry::Text(int offset, int size) const {
  return FieldText(reinterpret_cast<const char*>(bytes.data() + offset), size);
}

bool RouteEntry::FieldEquals(int offset, int size, const char* v) const {
  return BytesEqualText(bytes.data() + offset, size, v);
}

bool RouteEntry::MatchesTarget(const char* a, const char* t) const {
  return FieldEquals(kTarget, kNameField, t) && FieldEquals(kApp, kNameField, a);
}

bool RouteEntry::MatchesOwner(const char* a, const char* o) const {
  return FieldEquals(kOwner, kNameField, o) && FieldEquals(kApp, kNameField, a);
}

RouteEntry RouteEntry::Make(const char* target, const char* app, const char* owner,
                            const char* route) {
  // All bytes start at zero, so whatever CopyField leaves untouched is zero in the new record.
  RouteEntry e;
  auto* b = reinterpret_cast<char*>(e.bytes.data());
  CopyField(b + kTarget, kNameField, target);
  CopyField(b + kApp, kNameField, app);
  CopyField(b + kOwner, kNameField, owner);
  CopyField(b + kRoute, kRouteField, route);
  return e;
}

// Shifts put the low byte first whatever the host's byte order: a next_write of 537 (0x0219) is
// stored as 0x19, 0x02.
std::array<std::uint8_t, kCounterSize> QueueCounter::Encode() const {
  return {static_cast<std::uint8_t>(next_write & 0xFF), static_cast<std::uint8_t>(next_write >> 8),
          static_cast<std::uint8_t>(next_read & 0xFF), static_cast<std::uint8_t>(next_read >> 8)};
}

// Reads b[0] to b[3], so the caller must supply four bytes.
QueueCounter QueueCounter::Decode(const std::uint8_t* b) {
  QueueCounter c;
  c.next_write = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  c.next_read = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
  return c;
}

}  // namespace quay
