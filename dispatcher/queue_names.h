// Names of the files of one queue, and recognising them in a listing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace quay {

std::string CounterFileName(const std::string& queue);                   // Q.CNT
std::string NumberedFileName(const std::string& queue, unsigned number); // Q.537
std::string TakenFileName(const std::string& queue, unsigned number);    // Q.F37

// A queue name is 1 to 8 characters that are usable in a file name and hold
// no dot or path character.
bool IsValidQueueName(const std::string& queue);
// A plain file name directly inside the mailroom: no drive, no directory,
// not "." or "..", at most 12 characters.
bool IsPlainMailroomName(const std::string& name);

enum class QueueFileKind { Counter, Numbered, Taken };
struct QueueFileName {
  std::string queue;
  QueueFileKind kind;
  unsigned number = 0;   // for numbered and taken files
};
// Recognises Q.CNT, Q.NNN and Q.LNN (any case); nullopt for anything else.
std::optional<QueueFileName> ParseQueueFileName(const std::string& name);
// A temporary send file: 8 characters without an extension.
bool LooksLikeTempName(const std::string& name);

}  // namespace quay
