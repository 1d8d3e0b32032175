// Making a mailroom whole: every queue change is made while its counter
// file is held, as senders and readers do, so repair can run while
// workstations are in use.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dispatcher/records.h"
#include "dispatcher/retry.h"

namespace quayadm {

struct RepairOptions {
  std::int64_t taken_age = 600;                 // seconds before a taken file counts as stale
  std::optional<std::int64_t> temp_age;         // remove temporary files this old (when given)
  bool restore_set_aside = false;               // queue set-aside messages again
  bool delete_set_aside = false;                // remove what is set aside (after any restore)
};

struct RepairResult {
  std::vector<std::string> changes;   // one line per change
  std::vector<std::string> skipped;   // problems left alone, with the reason
  bool failed = false;
};

RepairResult RepairMailroom(const std::string& mailroom, const std::vector<quay::NameEntry>& entries,
                            const RepairOptions& options, quay::RetryPolicy policy);

}  // namespace quayadm
