/*
 * Builds the file names of a queue's counter, numbered and taken files, and sorts names from a
 * directory listing back into queue, kind and number. The builders use the queue name exactly as
 * given, while the parser upper-cases first, so a parsed queue name comes back in capitals.
 */
#include "dispatcher/queue_names.h"

#include "dispatcher/constants.h"
#include "dispatcher/text.h"
#include "platform/fs/dosfs.h"

namespace quay {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string CounterFileName(const std::string& queue) { return queue + ".CNT"; }

std::string NumberedFileName(const std::string& queue, unsigned number) {
  // Three digits, zero-filled: 7 gives .007. Only the last three digits count, so 1000 would give
  // .000 again.
  char ext[5] = {'.', static_cast<char>('0' + number / 100 % 10),
                 static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10), 0};
  return queue + ext;
}

std::string TakenFileName(const std::string& queue, unsigned number) {
  // 'A' lies 17 above '0', so .537 becomes .F37.
  std::string name = NumberedFileName(queue, number);
  // The letter takes the place of the hundreds digit: A for 0 up to J for 9.
  name[queue.size() + 1] = static_cast<char>(name[queue.size() + 1] + 17);
  return name;
}

bool IsValidQueueName(const std::string& queue) {
  if (queue.empty() || queue.size() > static_cast<std::size_t>(kQueueNameLength)) return false;
  // A dot would shift the point where ParseQueueFileName splits queue from extension.
  if (queue.find('.') != std::string::npos) return false;
  return !plat::IsRefusedName(queue);
}

bool IsPlainMailroomName(const std::string& name) {
  if (name.empty() || name.size() > 12) return false;
  if (name == "." || name == ".." || name.find("..") != std::string::npos) return false;
  return !plat::IsRefusedName(name);
}

std::optional<QueueFileName> ParseQueueFileName(const std::string& raw) {
  std::string name = Upper(raw);
  auto dot = name.find('.');
  // Exactly three characters must follow the first dot, which makes ext[0] to ext[2] below valid;
  // a second dot lands in ext and fails the tests there.
  if (dot == std::string::npos || dot == 0 || dot > static_cast<std::size_t>(kQueueNameLength) ||
      name.size() != dot + 4)
    return std::nullopt;
  std::string queue = name.substr(0, dot);
  std::string ext = name.substr(dot + 1);
  if (ext == "CNT") return QueueFileName{queue, QueueFileKind::Counter, 0};
  if (!IsDigit(ext[1]) || !IsDigit(ext[2])) return std::nullopt;
  unsigned low = static_cast<unsigned>((ext[1] - '0') * 10 + (ext[2] - '0'));
  if (IsDigit(ext[0])) {
    unsigned number = static_cast<unsigned>(ext[0] - '0') * 100 + low;
    if (number >= kQueueCapacity) return std::nullopt;
    return QueueFileName{queue, QueueFileKind::Numbered, number};
  }
  if (ext[0] >= 'A' && ext[0] <= 'J') {
    // F37 gives 5 * 100 + 37 = 537.
    unsigned number = static_cast<unsigned>(ext[0] - 'A') * 100 + low;
    return QueueFileName{queue, QueueFileKind::Taken, number};
  }
  return std::nullopt;
}

// Judges by length and missing dot alone, so SENDING, with seven characters, does not match.
bool LooksLikeTempName(const std::string& name) {
  return name.size() == static_cast<std::size_t>(kQueueNameLength) &&
         name.find('.') == std::string::npos;
}

}  // namespace quay
