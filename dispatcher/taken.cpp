#include "dispatcher/taken.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "dispatcher/errors.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/recycle.h"
#include "dispatcher/sending_dir.h"
#include "dispatcher/state.h"
#include "dispatcher/text.h"

namespace quay {
namespace {
constexpr std::int64_t kStampSettleNs = 100'000'000;

// Temporary files whose sender is gone are deleted; the ones still young
// or held are kept in the list to be looked at again.
void RemoveLeftTemps(std::vector<std::string>& temps) {
  DispatcherState& s = State();
  for (auto it = temps.begin(); it != temps.end();) {
    const std::string path = s.mailroom + *it;
    std::int64_t since = 0;
    if (!SecondsSinceChange(path, since)) {
      it = temps.erase(it);
      continue;
    }
    // A sender of the previous version renames its file unheld: young
    // files are not opened at all.
    std::int16_t rc = since < s.temp_grace_seconds ? kFerrSharing : DeleteLeftTemp(path, s.temp_grace_seconds);
    if (rc == 0 || rc == kFerrNotFound) it = temps.erase(it); else ++it;
  }
}
}  // namespace

std::int16_t DeleteLeftTemp(const std::string& path, std::int64_t minAge) {
  FileHandle h = 0;
  std::int16_t rc = OpenExisting(path, Access::Exclusive, h);
  if (rc != 0) return rc;
  // A queued file's sender keeps it until it has dropped this name: a name
  // deleted under it could be made again by another sender, and go with
  // the drop.
  std::int64_t age = 0;
  if (KeptElsewhere(h)) rc = kFerrSharing;
  else if (!HeldIsNamed(h, path)) rc = kFerrNotFound;
  else if ((rc = StatusAge(h, age)) == 0 && age < minAge) rc = kFerrSharing;
  if (rc == 0) rc = DeleteHeldFile(h, path);
  CloseFile(h);
  return rc;
}

bool ClaimStaleTaken(const std::string& path, FileHandle& out) {
  out = 0;
  // Young files are not even opened: a receiver of the previous version
  // renames or deletes its taken file unheld, and our open would refuse it.
  std::int64_t since = 0;
  if (!SecondsSinceChange(path, since) || since < State().taken_grace_seconds) return false;
  FileHandle h = 0;
  if (OpenExisting(path, Access::Exclusive, h) != 0) return false;
  std::int64_t age = 0;
  // Deleted by its taker between our open and our locks: nothing to claim.
  if (!HeldIsNamed(h, path) || StatusAge(h, age) != 0 || age < State().taken_grace_seconds) {
    CloseFile(h);
    return false;
  }
  DropNumberedName(h, path);
  out = h;
  return true;
}

void DropNumberedName(FileHandle held, const std::string& takenPath) {
  // Where the file system renames without replacing only as a link and an
  // unlink, a taker killed in between leaves its message under the queue
  // number too: handed out by its taken name, it would be taken again by
  // its number.  Only the very file held goes.
  const std::size_t cut = takenPath.find_last_of("\\/:");
  const std::string dir = cut == std::string::npos ? std::string() : takenPath.substr(0, cut + 1);
  const auto parsed = ParseQueueFileName(takenPath.substr(dir.size()));
  if (!parsed || parsed->kind != QueueFileKind::Taken) return;
  const std::string numbered = dir + NumberedFileName(parsed->queue, parsed->number);
  if (HeldIsNamed(held, numbered)) DeleteHeldFile(held, numbered);
}

bool StaleTakenWaits(const std::string& path) {
  FileHandle h = 0;
  if (!ClaimStaleTaken(path, h)) return false;
  CloseFile(h);
  return true;
}

void KeepTaken(const std::string& name, FileHandle held) { State().taken_holds.push_back({name, held}); }

FileHandle TakeOverHold(const std::string& name) {
  auto& holds = State().taken_holds;
  auto it = std::find_if(holds.begin(), holds.end(), [&](const TakenHold& t) { return t.name == name; });
  if (it == holds.end()) return 0;
  FileHandle h = it->file;
  holds.erase(it);
  return h;
}

bool HandedOut(const std::string& name) {
  auto named = [&](const TakenHold& t) { return t.name == name; };
  const auto& holds = State().taken_holds;
  const auto& ahead = State().taken_ahead;
  return std::any_of(holds.begin(), holds.end(), named) || std::any_of(ahead.begin(), ahead.end(), named);
}

namespace {
bool OfQueue(const TakenHold& t, const std::string& queue) {
  auto parsed = ParseQueueFileName(t.name);
  return parsed && parsed->queue == queue;
}
}  // namespace

void KeepTakenAhead(const std::string& name, FileHandle held) { State().taken_ahead.push_back({name, held}); }

bool NextTakenAhead(const std::string& queue, std::string& name, FileHandle& held) {
  auto& ahead = State().taken_ahead;
  auto it = std::find_if(ahead.begin(), ahead.end(), [&](const TakenHold& t) { return OfQueue(t, queue); });
  if (it == ahead.end()) return false;
  name = it->name;
  held = it->file;
  ahead.erase(it);
  return true;
}

bool TakenAheadWaits(const std::string& queue) {
  const auto& ahead = State().taken_ahead;
  return std::any_of(ahead.begin(), ahead.end(), [&](const TakenHold& t) { return OfQueue(t, queue); });
}

void DropTakenAheadOfGoneQueues() {
  auto& ahead = State().taken_ahead;
  for (auto it = ahead.begin(); it != ahead.end();) {
    const bool registered = std::any_of(State().names.begin(), State().names.end(), [&](const NameSlot& n) {
      return !n.free() && OfQueue(*it, Upper(n.queue));
    });
    if (registered) {
      ++it;
      continue;
    }
    CloseFile(it->file);
    it = ahead.erase(it);
  }
}

void DropTakenHolds() {
  for (const TakenHold& t : State().taken_holds) CloseFile(t.file);
  State().taken_holds.clear();
  for (const TakenHold& t : State().taken_ahead) CloseFile(t.file);
  State().taken_ahead.clear();
}

void RefreshScan(std::int64_t settledMs) {
  DispatcherState& s = State();
  const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
  if (settledMs > 0 && s.scan.made_at_ms >= 0 && nowMs - s.scan.made_at_ms < settledMs) return;
  std::int64_t stamp = 0;
  if (!DirectoryStamp(s.mailroom, stamp)) {
    s.scan = MailroomScan{};
    return;
  }
  if (s.scan.valid && s.scan.stamp == stamp) {
    RemoveLeftTemps(s.scan.temps);
    return;
  }
  MailroomScan scan;
  // Directory times move in coarse steps: a listing made in the same step
  // as a change may miss it, so it only stands once that step is over.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  scan.valid = nowNs - stamp > kStampSettleNs;
  scan.stamp = stamp;
  scan.made_at_ms = nowMs;
  for (const NameSlot& slot : s.names) {
    if (slot.free()) continue;
    const std::string q = Upper(slot.queue);
    scan.taken[q].clear();
    scan.numbered[q] = false;
  }
  plat::DirSearch search;
  plat::FindEntry e;
  for (int rc = search.First(s.mailroom + "*.*", 0, e); rc == 0; rc = search.Next(e)) {
    auto parsed = ParseQueueFileName(e.name);
    if (!parsed && LooksLikeTempName(e.name)) scan.temps.push_back(e.name);
    if (!parsed || !scan.numbered.count(parsed->queue)) continue;
    if (parsed->kind == QueueFileKind::Taken) scan.taken[parsed->queue].push_back(Upper(e.name));
    if (parsed->kind == QueueFileKind::Numbered) scan.numbered[parsed->queue] = true;
  }
  // Where this version writes them, when the directories are there; a
  // received message's file left unused as long goes the same way.
  for (const std::string& sending : SendingDirs()) {
    plat::DirSearch written;
    for (int rc = written.First(s.mailroom + sending + "*.*", 0, e); rc == 0; rc = written.Next(e))
      if (LooksLikeTempName(e.name) || IsRecycledName(e.name)) scan.temps.push_back(sending + e.name);
  }
  RemoveLeftTemps(scan.temps);
  s.scan = std::move(scan);
}

}  // namespace quay
