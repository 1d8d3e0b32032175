// Alternate routes: ROUTES.DAT lookups, appends and deletions by owner.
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
      if (rc == kFerrExists) continue;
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
  // Held exclusively while the copy is made, so an append cannot slip in
  // between the read and the replacement and be lost.
  FileHandle table = 0;
  std::int16_t rc = OpenWithRetry(RoutesPath(), Access::Exclusive, Policy(), table);
  if (rc != 0) return s.Fail(rc);
  FileHandle copy = 0;
  rc = CreateOrReplace(RoutesTempPath(), Access::WriteOthersRead, copy);
  if (rc != 0) {
    CloseFile(table);
    return s.Fail(rc);
  }
  std::int16_t written = 0;
  rc = ScanRouteEntries(table, [&](int, const RouteEntry& e) {
    if (e.MatchesOwner(app, owner)) return true;
    written = WriteAll(copy, e.bytes.data(), kRouteEntrySize);
    return written == 0;
  });
  if (rc == 0) rc = written;
  if (rc == 0) rc = Flush(copy);
  std::int16_t closed = CloseFile(copy);
  if (rc == 0) rc = closed;
  CloseFile(table);
  if (rc != 0) {
    DeleteFile(RoutesTempPath());   // the old table stays in force
    return s.Fail(rc);
  }
  rc = DeleteFile(RoutesPath());
  if (rc != 0) {
    DeleteFile(RoutesTempPath());
    return s.Fail(rc);
  }
  rc = RenameFile(RoutesTempPath(), RoutesPath());
  return rc == 0 ? 0 : s.Fail(rc);
}

}  // extern "C"
