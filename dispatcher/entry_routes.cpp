// Alternate routes: ROUTES.DAT lookups, appends and deletions by owner.
#include <vector>

#include "dispatcher/entry_common.h"
#include "dispatcher/errors.h"
#include "dispatcher/names_file.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/records.h"
#include "dispatcher/text.h"

using namespace quay;

namespace {

std::string RoutesPath() { return State().mailroom + "ROUTES.DAT"; }
std::string RoutesTempPath() { return State().mailroom + "ROUTES.TMP"; }

// Rounds of "created meanwhile, open it" before giving up.
constexpr int kCreateRounds = 20;

// Opens ROUTES.DAT exclusively at its end, creating it when missing.  A
// partial record left by an interrupted append is cut off so the new
// record starts on a record boundary.
std::int16_t OpenRoutesForAppend(FileHandle& file) {
  for (int round = 0; round < kCreateRounds; ++round) {
    std::int16_t rc = OpenWithRetry(RoutesPath(), Access::Exclusive, Policy(), file);
    if (rc == kFerrNotFound) {
      rc = CreateExclusive(RoutesPath(), file);
      // Made meanwhile by another process, or opened by one before our
      // locks were set on the new file: either way it is there to open.
      if (rc == kFerrExists || rc == kFerrSharing || rc == kFerrLocked) continue;
      return rc;
    }
    if (rc != 0) return rc;
    std::int64_t end = 0;
    rc = SeekEnd(file, end);
    const std::int64_t whole = end - end % kRouteEntrySize;
    if (rc == 0 && whole != end) rc = SetSize(file, static_cast<std::uint64_t>(whole));
    if (rc == 0) rc = SeekStart(file, whole);
    if (rc != 0) CloseFile(file);
    return rc;
  }
  return kFerrSharing;
}

}  // namespace

extern "C" {

int16_t _NetGetAltRoute(char* app, char* target, char* route) {
  DispatcherState& s = State();
  if (!FitsField(app, kNameField) || !FitsField(target, kNameField)) return s.Fail(kErrNameTooLong);
  UpperInPlace(target);
  UpperInPlace(app);
  FileHandle file = 0;
  std::int16_t rc = OpenWithRetry(RoutesPath(), Access::SharedRead, Policy(), file);
  if (rc == kFerrNotFound) return kNetNotFound;
  if (rc != 0) return s.Fail(rc);
  bool found = false;
  rc = ScanRouteEntries(file, [&](int, const RouteEntry& e) {
    if (!e.MatchesTarget(app, target)) return true;
    CopyField(route, kRouteField, e.route().c_str());
    found = true;
    return false;
  });
  CloseFile(file);
  if (rc != 0) return s.Fail(rc);
  return found ? 0 : kNetNotFound;
}

int16_t _NetSetAltRoute(char* app, char* owner, char* target, char* route) {
  DispatcherState& s = State();
  if (!FitsField(app, kNameField) || !FitsField(owner, kNameField) || !FitsField(target, kNameField))
    return s.Fail(kErrNameTooLong);
  if (!FitsField(route, kRouteField)) return s.Fail(kErrRouteTooLong);
  UpperInPlace(target);
  UpperInPlace(app);
  UpperInPlace(owner);
  FileHandle file = 0;
  std::int16_t rc = OpenRoutesForAppend(file);
  if (rc != 0) return s.Fail(rc);
  RouteEntry entry = RouteEntry::Make(target, app, owner, route);
  rc = WriteAll(file, entry.bytes.data(), kRouteEntrySize);
  if (rc == 0) rc = Flush(file);
  std::int16_t closed = CloseFile(file);
  if (rc == 0) rc = closed;
  return rc == 0 ? 0 : s.Fail(rc);
}

int16_t _NetDeleteAltRoutes(char* app, char* owner) {
  DispatcherState& s = State();
  if (!FitsField(app, kNameField) || !FitsField(owner, kNameField)) return s.Fail(kErrNameTooLong);
  UpperInPlace(owner);
  UpperInPlace(app);
  // The table is held exclusively from the read to the end of the rewrite
  // and is rewritten in place: it never disappears, so an append waits
  // instead of landing in a file about to be deleted, or creating a new
  // table that the rename of the copy would then fail against.  ROUTES.TMP
  // holds the new table while the table itself is rewritten.
  FileHandle table = 0;
  std::int16_t rc = OpenWithRetry(RoutesPath(), Access::Exclusive, Policy(), table);
  if (rc != 0) return s.Fail(rc);
  std::vector<RouteEntry> kept;
  bool removed = false;
  rc = ScanRouteEntries(table, [&](int, const RouteEntry& e) {
    if (e.MatchesOwner(app, owner)) removed = true; else kept.push_back(e);
    return true;
  });
  if (rc != 0 || !removed) {
    CloseFile(table);
    return rc == 0 ? 0 : s.Fail(rc);
  }
  FileHandle copy = 0;
  rc = CreateOrReplace(RoutesTempPath(), Access::WriteOthersRead, copy);
  if (rc != 0) {
    CloseFile(table);
    return s.Fail(rc);
  }
  for (const RouteEntry& e : kept)
    if (rc == 0) rc = WriteAll(copy, e.bytes.data(), kRouteEntrySize);
  if (rc == 0) rc = Flush(copy);
  std::int16_t closed = CloseFile(copy);
  if (rc == 0) rc = closed;
  if (rc != 0) {
    CloseFile(table);
    DeleteFile(RoutesTempPath());  // the old table stays in force
    return s.Fail(rc);
  }
  rc = SeekStart(table, 0);
  for (const RouteEntry& e : kept)
    if (rc == 0) rc = WriteAll(table, e.bytes.data(), kRouteEntrySize);
  if (rc == 0) rc = SetSize(table, static_cast<std::uint64_t>(kept.size()) * kRouteEntrySize);
  if (rc == 0) rc = Flush(table);
  closed = CloseFile(table);
  if (rc == 0) rc = closed;
  // A failed rewrite leaves ROUTES.TMP holding the new table.
  if (rc != 0) return s.Fail(rc);
  DeleteFile(RoutesTempPath());
  return 0;
}

}  // extern "C"
