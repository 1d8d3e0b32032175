// Start-up, shutdown and the error text.
#include <cstring>

#include "dispatcher/entry_common.h"
#include "dispatcher/errors.h"
#include "dispatcher/netware.h"
#include "dispatcher/quaynet.h"
#include "dispatcher/start_text.h"

using namespace quay;

extern "C" {

int16_t _NetCheckDriver(void) { return 1; }

int16_t _NetInitCheck(void) { return 1; }

int16_t _NetInitStart(int32_t interval, int32_t retries, int32_t pause, int32_t options,
                      char* text) {
  DispatcherState& s = State();
  // Refused text changes nothing at all.
  StartText parsed = ParseStartText(text);
  if (parsed.error != 0) return s.Fail(parsed.error);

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

  s.mailroom = parsed.mailroom;
  s.names_path = s.mailroom + "NAMES.DAT";
  if (!FileExists(s.names_path)) return s.Fail(kErrNoNamesFile);

  s.last_check = 0;
  if (interval != 0)
    s.check_interval = static_cast<std::int16_t>(static_cast<std::uint16_t>(interval) * 18);
  if (retries != 0) s.retry_count = static_cast<std::int16_t>(retries & 0xFFFF);
  if (pause != 0) s.retry_pause = static_cast<std::int16_t>(pause & 0xFFFF);
  for (NameSlot& slot : s.names) slot.Clear();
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
    std::string message = DetailText(s.last_error, s.mailroom, s.missing_number);
    // The caller's buffer holds at least 256 bytes.
    if (message.size() > 255) message.resize(255);
    std::memcpy(text, message.c_str(), message.size() + 1);
  }
  return s.last_result;
}

}  // extern "C"
