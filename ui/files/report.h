// The reporting forms: run the quiet form, hand a failure to the error
// hook, and run the quiet form again while the hook answers 0.
#pragma once
#include <cstdint>

#include "ui/files/files.h"
#include "ui/files/names.h"

namespace files_detail {

// Normal ends of reading and searching: no failure, nothing to report.
constexpr bool IsEndCode(int32_t code) {
  return code == kFileErrEof || code == kDirErrNoMoreDirs || code == kDirErrNoMoreFiles ||
         code == kDirErrNoMoreDrives;
}

// A name-based operation: the hook gets (code, code) and finds the name
// stored under the code.
template <class Quiet>
auto ReportNamed(const char* name, Quiet quiet) -> decltype(quiet()) {
  for (;;) {
    auto result = quiet();
    if (result >= 0 || IsEndCode(result)) return result;
    int16_t code = static_cast<int16_t>(result);
    int16_t answer;
    {
      NameForReport stored(code, name);
      answer = ErrHookCall(code, code);
    }
    if (answer != 0) return answer;
  }
}

// An operation without a name to show: (code, code), nothing stored.
template <class Quiet>
auto ReportUnnamed(Quiet quiet) -> decltype(quiet()) {
  for (;;) {
    auto result = quiet();
    if (result >= 0 || IsEndCode(result)) return result;
    int16_t code = static_cast<int16_t>(result);
    int16_t answer = ErrHookCall(code, code);
    if (answer != 0) return answer;
  }
}

// A handle-based operation: (code, handle); the hook finds the name the
// reporting open recorded under the handle.
template <class Quiet>
auto ReportHandle(int16_t handle, Quiet quiet) -> decltype(quiet()) {
  for (;;) {
    auto result = quiet();
    if (result >= 0 || IsEndCode(result)) return result;
    int16_t answer = ErrHookCall(static_cast<int16_t>(result), handle);
    if (answer != 0) return answer;
  }
}

}  // namespace files_detail
