#include "dispatcher/state.h"

#include "dispatcher/netware.h"
#include "dispatcher/retry.h"
#include "platform/fs/dosfs.h"
#include "platform/sys/clock.h"

namespace quay {
namespace {

std::uint32_t ReadPackedClock() { return plat::PackedClock(); }

DispatcherState& Instance() {
  static DispatcherState state;
  return state;
}

}  // namespace

DispatcherState::DispatcherState() : temp_names(&ReadPackedClock) {}

DispatcherState& State() { return Instance(); }

void ResetState() {
  NetWare().Unload();
  for (const TakenHold& t : Instance().taken_holds) CloseFile(t.file);
  Instance() = DispatcherState();
  ApplyLockPatience(RetryPolicy{Instance().retry_count, Instance().retry_pause});
  plat::SetExactDirectory("");
}

}  // namespace quay
