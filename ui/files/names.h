// The file layer's list of names: the name each reporting open recorded
// under its handle, and the name of a failed name-based operation under its
// error code while the error hook runs.
#pragma once
#include <cstdint>

namespace files_detail {

// Replaces whatever is recorded under the key.
void NameRecord(int16_t key, const char* name);
void NameForget(int16_t key);

// Records a name under an error code for the length of one report; a name
// already there (a report inside a report) comes back afterwards.
class NameForReport {
 public:
  NameForReport(int16_t code, const char* name);
  ~NameForReport();
  NameForReport(const NameForReport&) = delete;
  NameForReport& operator=(const NameForReport&) = delete;

 private:
  int16_t code_;
  char previous_[256];
};

}  // namespace files_detail
