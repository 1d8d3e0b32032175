/*
 * Keeps the process's single dispatcher state, built on the first call, and puts it back to its
 * defaults on request.
 */
#include "dispatcher/state.h"

#include "dispatcher/netware.h"
#include "platform/fs/dir_watch.h"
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
  // Files and watch are closed before the assignment below, which overwrites the only handles kept
  // here.
  for (const TakenHold& t : Instance().taken_holds) CloseFile(t.file);
  if (Instance().login_file) CloseFile(Instance().login_file);
  plat::DirWatchClose(Instance().mailroom_watch);
  Instance() = DispatcherState();
  // Read after the reset, so the defaults apply: 5 * 10 * 10 = 500 ms.
  ApplyLockPatience(RetryPolicy{Instance().retry_count, Instance().retry_pause});
  plat::SetExactDirectory("");
}

}  // namespace quay
