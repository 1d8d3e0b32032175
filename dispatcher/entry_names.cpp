// The name registry: registering users in this process and looking up
// their queues.
#include <cstring>

#include "dispatcher/digest.h"
#include "dispatcher/entry_common.h"
#include "dispatcher/errors.h"
#include "dispatcher/login_marks.h"
#include "dispatcher/names_file.h"
#include "dispatcher/netware.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/taken.h"
#include "dispatcher/text.h"

using namespace quay;

namespace {

bool NamesFit(const char* app, const char* user) {
  return FitsField(app, kNameField) && FitsField(user, kNameField);
}

// Case-sensitive, so both sides must be upper-cased already; the slots are filled only with
// upper-cased names.
bool SameField(const char* field, const char* text) { return std::strcmp(field, text) == 0; }

// The registry record of (app, user); with `check`, the password must match
// its digest.  The record's index, or -8, -29, -102.
std::int16_t FindNameEntry(char* app, char* user, char* password, bool check, NameEntry& entry) {
  DispatcherState& s = State();
  FileHandle file = 0;
  std::int16_t rc = OpenWithRetry(s.names_path, Access::SharedRead, Policy(), file);
  // Start-up found the registry: gone now, the mailroom itself cannot be
  // reached (its share unmounted), which is no missing name.
  if (rc == kFerrNotFound) rc = kFerrAccess;
  if (rc != 0) return s.Fail(rc);
  UpperInPlace(app);
  UpperInPlace(user);
  int index = -1;
  rc = FindNameRecord(file, app, user, entry, index);
  CloseFile(file);
  if (rc != 0) return s.Fail(rc);
  if (index < 0) return kNetNotFound;
  if (check) {
    char empty[1] = {0};
    if (DigestPassword(password ? password : empty) != entry.digest()) return kNetBadPassword;
  }
  return static_cast<std::int16_t>(index);
}

}  // namespace

extern "C" {

int16_t _NetSubmitName(char* app, char* user, char* password) {
  DispatcherState& s = State();
  if (!NamesFit(app, user)) return s.Fail(kErrNameTooLong);
  UpperInPlace(user);
  UpperInPlace(app);
  bool check = true;
  if (user[0] == '*' && s.login_name_option) {
    std::string login;
    if (NetWare().LoginName(s.mailroom, login) != 0) return kNetNotFound;
    CopyField(user, kNameField, Upper(login).c_str());
    check = false;
  }
  int chosen = -1;
  for (int i = 0; i < kNameSlots; ++i) {
    const NameSlot& slot = s.names[i];
    if (slot.free()) {
      chosen = i;   // the highest free slot wins
    } else if (SameField(slot.app, app) && SameField(slot.user, user)) {
      return 0;
    }
  }
  if (chosen < 0) return kNetNoNameSlot;
  NameEntry entry;
  std::int16_t rc = FindNameEntry(app, user, password, check, entry);
  if (rc < 0) return rc;
  NameSlot& slot = s.names[chosen];
  CopyField(slot.app, sizeof slot.app, app);
  CopyField(slot.user, sizeof slot.user, user);
  CopyField(slot.queue, sizeof slot.queue, entry.queue().c_str());
  s.last_check = 0;
  s.scan.valid = false;   // a new queue to look for
  UpdateLoginMarks();
  return 0;
}

int16_t _NetRemoveName(char* app, char* user) {
  DispatcherState& s = State();
  if (user[0] == '*') {
    for (NameSlot& slot : s.names) slot.Clear();
    DropTakenAheadOfGoneQueues();
    UpdateLoginMarks();
    return 0;
  }
  UpperInPlace(user);
  UpperInPlace(app);
  bool freed = false;
  for (NameSlot& slot : s.names) {
    if (!slot.free() && SameField(slot.app, app) && SameField(slot.user, user)) {
      slot.Clear();
      freed = true;
    }
  }
  DropTakenAheadOfGoneQueues();
  UpdateLoginMarks();
  return freed ? 0 : kNetNotFound;
}

int16_t _NetWhereIs(char* app, char* user, char* queueName) {
  DispatcherState& s = State();
  if (!NamesFit(app, user)) return s.Fail(kErrNameTooLong);
  NameEntry entry;
  std::int16_t rc = FindNameEntry(app, user, nullptr, false, entry);
  if (rc < 0) return rc;
  // Written only on success; the buffer must have room for kQueueField bytes.
  CopyField(queueName, kQueueField, entry.queue().c_str());
  return 0;
}

int16_t _NetChangePassword(char* app, char* user, char* oldPassword, char* newPassword) {
  DispatcherState& s = State();
  if (!NamesFit(app, user)) return s.Fail(kErrNameTooLong);
  NameEntry entry;
  std::int16_t rc = FindNameEntry(app, user, oldPassword, true, entry);
  if (rc < 0) return rc;
  // Kept aside because the second lookup overwrites entry.
  const PasswordDigest oldDigest = entry.digest();
  char empty[1] = {0};
  const PasswordDigest newDigest = DigestPassword(newPassword ? newPassword : empty);

  FileHandle file = 0;
  rc = OpenWithRetry(s.names_path, Access::Exclusive, Policy(), file);
  if (rc != 0) return s.Fail(rc);
  // Looked up again under the exclusive open: the registry may have been
  // rewritten by the administrator since the shared lookup.
  int index = -1;
  rc = FindNameRecord(file, app, user, entry, index);
  if (rc == 0 && index < 0) {
    CloseFile(file);
    return kNetNotFound;
  }
  // A different digest here means the password was changed between the two opens; writing now
  // would undo that change.
  if (rc == 0 && entry.digest() != oldDigest) {
    CloseFile(file);
    return kNetBadPassword;
  }
  // The index is the one found under this open, as the record may have moved since the first
  // lookup.
  if (rc == 0) rc = SeekStart(file, NameEntryOffset(index));
  if (rc == 0) {
    entry.set_digest(newDigest);
    rc = WriteAll(file, entry.bytes.data(), kNameEntrySize);
  }
  if (rc == 0) rc = Flush(file);
  // Closed whatever happened before; the first error is the one reported.
  std::int16_t closed = CloseFile(file);
  if (rc == 0) rc = closed;
  return rc == 0 ? 0 : s.Fail(rc);
}

}  // extern "C"
