#include "dispatcher/recycle.h"

#include "dispatcher/errors.h"
#include "dispatcher/sending_dir.h"
#include "dispatcher/state.h"

namespace quay {
namespace {

// A free place of the mailroom in force; empty where it has no sending
// directory.
std::string PlacePath(int i) {
  const std::string dir = SendingDirPath();
  return dir.empty() ? dir : dir + kRecycledPrefix + std::to_string(i);
}

// The sending directory's stamp; -2 when there is none to read (so it
// never equals one seen).
std::int64_t SendingStamp() {
  std::int64_t stamp = 0;
  const std::string dir = SendingDirPath();
  return !dir.empty() && DirectoryStamp(dir, stamp) ? stamp : -2;
}

}  // namespace

std::int16_t PutAwayReceived(FileHandle h, const std::string& path) {
  const std::string& room = State().mailroom;
  PlacesSeen& seen = State().places_seen;
  const std::int64_t stamp = SendingStamp();
  plat::FlushMark mark{};
  // A file with another name still (its sender died before dropping its
  // temporary name) is never written over: kept in a place, it would only
  // give that name a second grace when the place goes.
  unsigned links = 0;
  const bool sole = LinkCount(h, links) == 0 && links == 1;
  // Where no mark can be taken, none could be judged either.
  if (sole && stamp != seen.all_taken && TakeFlushMark(room, mark) == 0) {
    int taken = 0;
    for (int i = 0; i < kRecycledPlaces; ++i) {
      const std::string place = PlacePath(i);
      if (place.empty()) break;
      std::int16_t rc = RenameHeldFile(h, path, place);
      if (rc == kFerrExists) {
        ++taken;
        continue;
      }
      if (rc != 0) break;
      // Taken after the rename: only a flush begun later has it on disk.
      if (TakeFlushMark(room, mark) == 0 && SetLabel(h, mark.data(), mark.size()) == 0) return 0;
      return DeleteHeldFile(h, place);
    }
    if (taken == kRecycledPlaces) seen.all_taken = stamp;
  }
  return DeleteHeldFile(h, path);
}

FileHandle ClaimRecycled(const std::string& tempPath) {
  const std::string& room = State().mailroom;
  PlacesSeen& seen = State().places_seen;
  const std::int64_t stamp = SendingStamp();
  if (stamp == seen.none_there) return 0;
  int missing = 0;
  for (int i = 0; i < kRecycledPlaces; ++i) {
    const std::string place = PlacePath(i);
    if (place.empty()) return 0;
    // Only a file with no other name: after a crash one may have its queue
    // name or taken name too.
    FileHandle h = 0;
    if (std::int16_t rc = OpenSoleName(place, h); rc != 0) {
      missing += rc == kFerrNotFound;
      continue;
    }
    plat::FlushMark mark{};
    const bool ready = ReadLabel(h, mark.data(), mark.size()) == 0 && FlushedSince(room, mark);
    if (ready && SetLabel(h, nullptr, 0) == 0 && RenameHeldFile(h, place, tempPath) == 0) return h;
    CloseFile(h);
  }
  if (missing == kRecycledPlaces) seen.none_there = stamp;
  return 0;
}

}  // namespace quay
