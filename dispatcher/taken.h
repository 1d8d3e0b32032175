// Taken files: held by their taker from the take until they are received,
// so a taken file that nobody holds belongs to a taker that is gone.
#pragma once
#include <string>

#include "dispatcher/mailfile.h"

namespace quay {

// Takes over a taken file whose taker is gone: on success `out` holds it
// exclusively.  False while someone holds it, when it is gone, or when it
// was taken less than the grace ago.
bool ClaimStaleTaken(const std::string& path, FileHandle& out);
// Removes the queue number's name from a held taken file that still has
// it (a rename done as a link and an unlink, its taker killed in between).
void DropNumberedName(FileHandle held, const std::string& takenPath);
// Whether a taken file could be claimed now (nothing is kept).
bool StaleTakenWaits(const std::string& path);

// This process's handed-out taken files.
void KeepTaken(const std::string& name, FileHandle held);
// The hold of a handed-out name, moved to the caller; 0 when this process
// did not hand it out.
FileHandle TakeOverHold(const std::string& name);
// Whether this process holds the taken file, handed out or not.
bool HandedOut(const std::string& name);
// Taken files a take moved out of the queue beyond the one it handed out:
// held here, and handed out by the next takes of their queue in order.
void KeepTakenAhead(const std::string& name, FileHandle held);
bool NextTakenAhead(const std::string& queue, std::string& name, FileHandle& held);
bool TakenAheadWaits(const std::string& queue);
// Lets go of the ones of queues no registered name has any more.
void DropTakenAheadOfGoneQueues();
// Lets every hold go: their files come back to whoever asks next.
void DropTakenHolds();

// Deletes a temporary file whose sender is gone: one nobody holds or
// keeps, unchanged for at least `minAge` seconds.  0 when deleted, -1220
// when it was gone already; anything else means it stays.
std::int16_t DeleteLeftTemp(const std::string& path, std::int64_t minAge);

// Taken names and whether numbered files exist, per registered queue, as
// the mailroom holds them now; the directory is read again only when its
// names changed.  `settled`: a listing younger than that many milliseconds
// is used as it is (a queue with a counter needs no listing to be served).
void RefreshScan(std::int64_t settledMs = 0);

}  // namespace quay
