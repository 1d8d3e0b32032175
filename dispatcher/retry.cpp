#include "dispatcher/retry.h"

#include "dispatcher/errors.h"
#include "dispatcher/pause.h"

namespace quay {

std::int16_t OpenWithRetry(const std::string& path, Access access, const RetryPolicy& policy,
                           FileHandle& out) {
  out = 0;
  for (int attempt = 0; attempt < policy.count; ++attempt) {
    std::int16_t rc = OpenExisting(path, access, out);
    if (rc != kFerrAccess && rc != kFerrLocked && rc != kFerrSharing) return rc;
    if (attempt + 1 < policy.count) WaitPackedPause(policy.pause);
  }
  return kFerrSharing;
}

}  // namespace quay
