/*
 * Keeps this process's marks on NAMES.DAT in step with its filled name slots. The dispatcher state
 * holds both the open handle and the list of queues marked through it.
 */
#include "dispatcher/login_marks.h"

#include <algorithm>

#include "dispatcher/state.h"

namespace quay {

std::uint64_t LoginMarkKey(const std::string& queue) {
  std::uint64_t key = 0;
  // The first byte ends up highest in a 56-bit key and a short name is filled up with zeros, so
  // "A" gives 0x41 << 49.
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 7) | (i < queue.size() ? static_cast<unsigned char>(queue[i]) & 0x7F : 0);
  return key;
}

void UpdateLoginMarks() {
  DispatcherState& s = State();
  std::vector<std::string> wanted;
  for (const NameSlot& slot : s.names)
    if (!slot.free()) wanted.emplace_back(slot.queue);
  // Stale marks go first, while the handle they were set through is still open.
  for (const std::string& queue : s.login_marked)
    if (std::find(wanted.begin(), wanted.end(), queue) == wanted.end())
      MarkPresent(s.login_file, LoginMarkKey(queue), false);
  s.login_marked.clear();
  if (wanted.empty()) {
    if (s.login_file) CloseFile(s.login_file);
    s.login_file = 0;
    return;
  }
  // Unshared: the marks must keep no administrator's exclusive open out.
  if (!s.login_file && OpenUnshared(s.names_path, Access::SharedRead, s.login_file) != 0) {
    s.login_file = 0;
    return;
  }
  // Only marks that were really set are listed, so the next call drops no others.
  for (const std::string& queue : wanted)
    if (MarkPresent(s.login_file, LoginMarkKey(queue), true) == 0) s.login_marked.push_back(queue);
}

bool LoggedInElsewhere(FileHandle namesFile, const std::string& queue) {
  return PresentElsewhere(namesFile, LoginMarkKey(queue));
}

}  // namespace quay
