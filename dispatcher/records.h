// Byte layouts of the mailroom records: NAMES.DAT entries, ROUTES.DAT
// entries and the queue counter.  Each record is kept as its raw bytes so a
// rewrite carries every byte it did not change.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "dispatcher/constants.h"
#include "dispatcher/digest.h"

namespace quay {

struct NameEntry {
  static constexpr int kUser = 0, kApp = 24, kQueue = 48, kDigest = 62, kSpare = 78;
  std::array<std::uint8_t, kNameEntrySize> bytes{};

  std::string user() const { return Text(kUser, kNameField); }
  std::string app() const { return Text(kApp, kNameField); }
  std::string queue() const { return Text(kQueue, kQueueField); }
  PasswordDigest digest() const;
  // Exact byte comparison of the two name fields, as the lookups do.
  bool Matches(const char* app, const char* user) const;

  void set_user(const char* v) { SetText(kUser, kNameField, v); }
  void set_app(const char* v) { SetText(kApp, kNameField, v); }
  void set_queue(const char* v) { SetText(kQueue, kQueueField, v); }
  void set_digest(const PasswordDigest& d);

 private:
  std::string Text(int offset, int size) const;
  void SetText(int offset, int size, const char* v);
};

// Offset of record `index` in NAMES.DAT.
constexpr std::int64_t NameEntryOffset(int index) {
  return kNamesHeaderSize + static_cast<std::int64_t>(kNameEntrySize) * index;
}

struct RouteEntry {
  static constexpr int kTarget = 0, kApp = 24, kOwner = 48, kRoute = 72;
  std::array<std::uint8_t, kRouteEntrySize> bytes{};

  std::string target() const { return Text(kTarget, kNameField); }
  std::string app() const { return Text(kApp, kNameField); }
  std::string owner() const { return Text(kOwner, kNameField); }
  std::string route() const { return Text(kRoute, kRouteField); }
  bool MatchesTarget(const char* app, const char* target) const;
  bool MatchesOwner(const char* app, const char* owner) const;

  static RouteEntry Make(const char* target, const char* app, const char* owner,
                         const char* route);

 private:
  std::string Text(int offset, int size) const;
  bool FieldEquals(int offset, int size, const char* v) const;
};

// Counter file: next number to write (W) and next to read (R), 16-bit
// little-endian each.
struct QueueCounter {
  std::uint16_t next_write = 0;
  std::uint16_t next_read = 0;
  std::array<std::uint8_t, kCounterSize> Encode() const;
  static QueueCounter Decode(const std::uint8_t* bytes);
};

}  // namespace quay
