// Start-up, shutdown and the error text.
#include <cstring>

#include "dispatcher/entry_common.h"
#include "dispatcher/errors.h"
#include "dispatcher/login_marks.h"
#include "dispatcher/netware.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/start_text.h"
#include "dispatcher/taken.h"
#include "platform/fs/dir_watch.h"
#include "platform/fs/dosfs.h"

using namespace quay;

extern "C" {

int16_t _NetCheckDriver(void) { return 1; }

int16_t _NetInitCheck(void) { return 1; }

int16_t _NetInitStart(int32_t interval, int32_t retries, int32_t pause, int32_t options,
                      char* text) {
  DispatcherState& s = State();
  // Refused text, or a directory that is no mailroom, changes nothing at
  // all: the mailroom in force stays in force with its registrations.
  StartText parsed = ParseStartText(text);
  if (parsed.error != 0) return s.Fail(parsed.error);
  plat::SetExactDirectory("");
  std::string namesHost;
  const bool hasNames = FileExists(parsed.mailroom + "NAMES.DAT") &&
                        plat::ResolvePath(parsed.mailroom + "NAMES.DAT", namesHost) == 0;
  if (!hasNames) {
    if (!s.mailroom.empty()) plat::SetExactDirectory(s.mailroom);
    s.error_path = parsed.mailroom;
    return s.Fail(kErrNoNamesFile);
  }

  if (parsed.reset_attributes) s.reset_attributes = true;
  const auto bits = static_cast<std::uint16_t>(options & 0xFFFF);
  if (bits & 1) s.login_name_option = true;
  if (bits & 2) s.notify_option = true;
  if (bits & 4) s.reset_attributes = true;
  if (s.login_name_option || s.notify_option) NetWare().Load();

  // Handles still open belong to the mailroom we are leaving: give them up
  // there instead of orphaning their files.
  for (HandleSlot& slot : s.handles) {
    if (!slot.in_use) continue;
    HandleSlot copy = slot;
    slot.Clear();
    AbandonSlot(copy);
  }
  DropTakenHolds();

  s.mailroom = parsed.mailroom;
  plat::DirWatchClose(s.mailroom_watch);
  s.mailroom_watch = -1;
  s.watch_tried = false;
  // Every other mailroom name is made by the dispatcher in upper case; the
  // registry may be spelled otherwise by whoever made it.
  s.names_path = s.mailroom + namesHost.substr(namesHost.find_last_of('/') + 1);
  plat::SetExactDirectory(s.mailroom);
  s.sending_prefix.clear();
  s.scan = MailroomScan{};
  s.places_seen = PlacesSeen{};
  s.error_path.clear();

  s.last_check = 0;
  if (interval != 0)
    s.check_interval = static_cast<std::int16_t>(static_cast<std::uint16_t>(interval) * 18);
  if (retries != 0) s.retry_count = static_cast<std::int16_t>(retries & 0xFFFF);
  if (pause != 0) s.retry_pause = static_cast<std::int16_t>(pause & 0xFFFF);
  ApplyLockPatience(Policy());
  for (NameSlot& slot : s.names) slot.Clear();
  UpdateLoginMarks();
  return 0;
}

int16_t _NetTerminate(void) {
  DispatcherState& s = State();
  if ((s.login_name_option || s.notify_option) && NetWare().loaded()) NetWare().Unload();
  return 1;
}

int16_t _NetGetError(char* text) {
  const DispatcherState& s = State();
  if (text) {
    const std::string& where = s.last_error == kErrNoNamesFile && !s.error_path.empty() ? s.error_path : s.mailroom;
    std::string message = DetailText(s.last_error, where, s.missing_number);
    // The caller's buffer holds at least 256 bytes.
    if (message.size() > 255) message.resize(255);
    std::memcpy(text, message.c_str(), message.size() + 1);
  }
  return s.last_result;
}

}  // extern "C"
