// Little-endian fields and bounded text fields of the stored formats.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace store_bytes {

inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Length of a text that may lack its NUL within `limit` bytes.
inline std::size_t BoundedLength(const char* text, std::size_t limit) {
  const void* nul = std::memchr(text, 0, limit);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : limit;
}

// Copies a field of `width` bytes from a file into a NUL-terminated text of
// the same width: a field without its NUL is cut to width - 1 characters.
inline void FieldToText(const std::uint8_t* field, std::size_t width, char* out) {
  std::size_t n = BoundedLength(reinterpret_cast<const char*>(field), width - 1);
  std::memcpy(out, field, n);
  std::memset(out + n, 0, width - n);
}

// Writes a text into a field of `width` bytes: at most width - 1
// characters, the rest zero.
inline void TextToField(const char* text, std::size_t width, std::uint8_t* field) {
  std::size_t n = BoundedLength(text, width - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, width - n);
}

// Bounded copy between in-memory text fields of width `width`.
inline void CopyText(char* out, const char* text, std::size_t width) {
  std::size_t n = BoundedLength(text, width - 1);
  std::memmove(out, text, n);
  out[n] = 0;
}

}  // namespace store_bytes
