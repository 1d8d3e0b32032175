/*
 * Repairs a mailroom in a fixed order: odd files are set aside, unhealthy queues are mended, and
 * then temporary files, set-aside entries and a left-over ROUTES.TMP are dealt with. The first
 * look at the directory takes no locks, so RepairQueue examines a queue's files again once it
 * holds the counter. What was done goes into the result's changes and what was left alone into
 * skipped, each with a line of text. A failure in one queue or file is noted and the run goes on
 * with the next; only a failed inspection ends it early.
 */
#include "tools/quayadm/repair.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "dispatcher/constants.h"
#include "dispatcher/counter.h"
#include "dispatcher/errors.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/set_aside.h"
#include "dispatcher/taken.h"
#include "tools/quayadm/queue_report.h"
#include "platform/fs/dosfs.h"

namespace quayadm {
namespace {

std::string Why(std::int16_t code) { return quay::DetailText(code, "", 0); }

// True when nobody holds the file open.
bool Unused(const std::string& path) {
  quay::FileHandle h = 0;
  // Any failure to open counts as in use, so a file that cannot be checked is left where it is.
  if (quay::OpenExisting(path, quay::Access::Exclusive, h) != 0) return false;
  quay::CloseFile(h);
  return true;
}

// Takes the state by value because InspectQueue refills it later. The order matters: gaps are
// closed first, then strays are queued, and taken files come last, so each step starts from a
// counter that matches the files before it.
void RepairQueue(const std::string& mailroom, QueueState q, const RepairOptions& options,
                 quay::RetryPolicy policy, RepairResult& result) {
  const std::string& name = q.queue;
  // The attribute has to come off before the hold is taken, since the steps below store new values
  // in this file.
  if (q.readonly_counter) {
    std::int16_t rc = quay::SetNormalAttributes(mailroom + quay::CounterFileName(name));
    if (rc != 0) {
      result.skipped.push_back(name + ": counter file stays read-only: " + Why(rc));
      result.failed = true;
      return;
    }
    result.changes.push_back(name + ": counter file made writable");
  }
  quay::CounterHold hold(mailroom, name, policy);
  const bool hasFiles = !q.strays.empty() || !q.taken.empty() || !q.waiting.empty();
  std::int16_t rc = hold.Acquire(hasFiles);
  // An answer rather than a failure: there is no queue to mend, so the failed flag stays as it is.
  if (rc == quay::kErrNoQueue) {
    if (q.dead_counter) result.changes.push_back(name + ": removed an empty counter file");
    return;
  }
  if (rc != 0) {
    result.skipped.push_back(name + ": counter not available: " + Why(rc));
    result.failed = true;
    return;
  }
  if (q.dead_counter || q.bad_counter) result.changes.push_back(name + ": counter rebuilt from the files present");
  // Files outside the counter's range are counted in first, so that one
  // run leaves one run of numbers.
  if (!q.strays.empty() && !hold.fresh()) {
    std::int16_t rebuilt = hold.Rebuild();
    if (rebuilt != 0) {
      result.skipped.push_back(name + ": cannot write the counter: " + Why(rebuilt));
      result.failed = true;
      hold.Release();
      return;
    }
    result.changes.push_back(name + ": counter now covers every numbered file");
  }
  // A copy, which later stores do not change; code that needs current values asks hold.counter()
  // again.
  quay::QueueCounter c = hold.counter();
  auto path = [&](const std::string& file) { return mailroom + file; };
  auto fail = [&](const std::string& what, std::int16_t code) {
    result.skipped.push_back(name + ": " + what + ": " + Why(code));
    result.failed = true;
  };

  // Gaps: the waiting messages move down to close them, in order.
  std::vector<unsigned> present;
  // Collected in rising order, which both keeps the messages in sequence and makes the renames
  // below possible.
  for (unsigned n = c.next_read; n < c.next_write && n < quay::kQueueCapacity; ++n)
    if (quay::FileExists(path(quay::NumberedFileName(name, n)))) present.push_back(n);
  unsigned next = c.next_read;
  for (unsigned n : present) {
    // With R=3, W=8 and files 3, 5 and 7, file 5 becomes 4 and 7 becomes 5, and next ends at 6.
    // The target is free each time, because it was either a gap or has just been vacated.
    if (n != next) {
      rc = quay::RenameFile(path(quay::NumberedFileName(name, n)), path(quay::NumberedFileName(name, next)));
      if (rc != 0) {
        fail("cannot renumber " + quay::NumberedFileName(name, n), rc);
        hold.Store({static_cast<std::uint16_t>(n), c.next_read});
        hold.Release();
        return;
      }
      result.changes.push_back(name + ": closed a gap, " + quay::NumberedFileName(name, n) + " is now " +
                               quay::NumberedFileName(name, next));
    }
    ++next;
  }
  // W is lowered only after all the renames. Until then the old range still covers every file,
  // moved or not. Counter values are given as W first and R second, here and in the message.
  if (next != c.next_write) {
    rc = hold.Store({static_cast<std::uint16_t>(next), c.next_read});
    if (rc != 0) {
      fail("cannot write the counter", rc);
      hold.Release();
      return;
    }
    result.changes.push_back(name + ": counter now " + std::to_string(next) + "/" +
                             std::to_string(c.next_read));
  }

  // Numbered files the counter does not cover are queued behind the rest;
  // the files are looked at again now that nobody else can change them.
  InspectQueue(mailroom, q, hold.counter());
  std::vector<unsigned> above, below;
  // A stray lies outside R..W-1, so one that is not at or above W must be below R.
  for (unsigned n : q.strays) (n >= hold.counter().next_write ? above : below).push_back(n);
  for (const auto* group : {&above, &below}) {
    for (unsigned n : *group) {
      const std::string file = quay::NumberedFileName(name, n);
      // Read afresh for each file, because every file queued moves W.
      const quay::QueueCounter now = hold.counter();
      // This file already has the next number, so raising W is enough to take it in. With W=6,
      // stray 6 stays in place and W becomes 7, while stray 9 has to go through Append.
      if (n == now.next_write) {
        rc = hold.Store({static_cast<std::uint16_t>(now.next_write + 1), now.next_read});
      } else {
        rc = hold.Append(path(file));
      }
      if (rc != 0) {
        fail("cannot queue " + file, rc);
        continue;
      }
      result.changes.push_back(name + ": queued " + file + " as " + quay::NumberedFileName(name, now.next_write));
    }
  }

  // Taken files nobody is receiving go back into the queue.
  for (unsigned n : q.taken) {
    const std::string file = quay::TakenFileName(name, n);
    // With the default of 600, a file taken 599 seconds ago is left alone and one taken 600
    // seconds ago goes on to the next test. A number without a recorded age reads as 0.
    if (q.taken_age[n] < options.taken_age) {
      result.skipped.push_back(name + ": " + file + " taken " + std::to_string(q.taken_age[n]) +
                               " s ago, left alone");
      continue;
    }
    // Age alone does not show that a receive has ended; a slow reader may still have the file
    // open.
    if (!Unused(path(file))) {
      result.skipped.push_back(name + ": " + file + " is being received, left alone");
      continue;
    }
    unsigned number = hold.counter().next_write;
    rc = hold.Append(path(file));
    if (rc == 0) number = hold.appended();
    const quay::QueueCounter now = hold.counter();
    // With R=4 the file becomes number 3 and R drops to 3, so it is the next to be read instead of
    // the last. The test for R above 0 keeps the subtraction from wrapping round.
    if (rc == quay::kErrQueueFull && now.next_read > 0) {
      // No number above is free: the one below the oldest waiting is.
      number = now.next_read - 1u;
      rc = quay::RenameFile(path(file), path(quay::NumberedFileName(name, number)));
      // The rename comes first, so the counter never covers a number whose file is not there yet.
      if (rc == 0) rc = hold.Store({now.next_write, static_cast<std::uint16_t>(number)});
    } else if (rc == quay::kErrQueueFull) {
      result.skipped.push_back(name + ": " + file + " stays taken while all 999 numbers wait; the "
                               "recipient's next poll hands it out");
      continue;
    }
    if (rc != 0) {
      fail("cannot requeue " + file, rc);
      continue;
    }
    result.changes.push_back(name + ": requeued " + file + " as " + quay::NumberedFileName(name, number));
  }

  // Copied while the counter is still held, as the message below needs the values from before the
  // release.
  const quay::QueueCounter final = hold.counter();
  rc = hold.Release();
  if (rc != 0) fail("cannot release the counter", rc);
  if (final.next_write <= final.next_read)
    result.changes.push_back(name + ": removed the counter of an empty queue");
}

// A set-aside message is queued again as the newest of its queue, readable
// and writable for the group again where we may change its mode.  Only
// regular files of a queue's messages: a counter is rebuilt, not restored.
void RestoreSetAside(const std::string& mailroom, const quay::SetAsideEntry& a, quay::RetryPolicy policy,
                     RepairResult& result) {
  // This form with a slash is for messages only; the file calls use the backslash path built
  // below.
  const std::string from = std::string(quay::kSetAsideDirName) + "/" + a.name;
  auto parsed = quay::ParseQueueFileName(a.original);
  // The test of parsed must stand before parsed->kind, which may be read only when the name could
  // be parsed.
  if (!a.regular || !parsed || parsed->kind == quay::QueueFileKind::Counter) {
    result.skipped.push_back(from + " (" + a.kind + ") cannot be restored" +
                             (a.regular ? "" : "; --delete-set-aside removes it"));
    return;
  }
  std::string host;
  // The result is not checked: the file may belong to someone else, and the steps below then go on
  // with the mode it has.
  if (plat::ResolvePath(mailroom + quay::kSetAsideDirName + "\\" + a.name, host) == 0) ::chmod(host.c_str(), 0660);
  const std::string path = mailroom + quay::kSetAsideDirName + "\\" + a.name;
  // Tested after the chmod, so the file is judged with its new mode.
  if (quay::IsOddEntry(path)) {
    result.skipped.push_back(from + " stays set aside: it is still a " + quay::OddEntryKind(path));
    return;
  }
  quay::CounterHold hold(mailroom, parsed->queue, policy);
  std::int16_t rc = hold.Acquire(true);
  if (rc == 0) rc = hold.Append(path);
  const std::uint16_t number = hold.appended();
  // The hold is released whether or not the message was queued, and a failed release also counts
  // as not restored.
  std::int16_t released = hold.Release();
  if (rc == 0) rc = released;
  if (rc != 0) {
    result.skipped.push_back(from + " not restored: " + Why(rc));
    result.failed = true;
    return;
  }
  result.changes.push_back("restored " + from + " as " + quay::NumberedFileName(parsed->queue, number));
}

// Removes the entry itself; a directory with all it holds, links never
// followed.
void DeleteSetAside(const std::string& mailroom, const quay::SetAsideEntry& a, RepairResult& result) {
  const std::string from = std::string(quay::kSetAsideDirName) + "/" + a.name;
  std::string host;
  std::error_code ec;
  // If the path cannot be resolved, remove_all is not run and ec stays clear, so the message then
  // carries no reason.
  if (plat::ResolvePath(mailroom + quay::kSetAsideDirName + "\\" + a.name, host) != 0 ||
      std::filesystem::remove_all(host, ec) == static_cast<std::uintmax_t>(-1) || ec) {
    result.skipped.push_back(from + " not removed" + (ec ? ": " + ec.message() : ""));
    result.failed = true;
    return;
  }
  result.changes.push_back("removed " + from + " (" + a.kind + ")");
}

// Queue files that can be no message or counter go out of the way first,
// as a receive would set them aside; a read-only counter is made writable
// instead (RepairQueue).
void SetAsideOdd(const std::string& mailroom, const MailroomState& state, RepairResult& result) {
  for (const OddFile& o : state.odd) {
    const std::int16_t rc = quay::SetAside(mailroom, o.name);
    if (rc == 0) {
      result.changes.push_back("set aside " + o.name + " (" + o.kind + ") in " + quay::kSetAsideDirName);
    } else {
      result.skipped.push_back(o.name + " (" + o.kind + ") not set aside: " + Why(rc));
      result.failed = true;
    }
  }
}

}  // namespace

RepairResult RepairMailroom(const std::string& mailroom, const std::vector<quay::NameEntry>& entries,
                            const RepairOptions& options, quay::RetryPolicy policy) {
  RepairResult result;
  MailroomState state;
  std::string error;
  if (!InspectMailroom(mailroom, entries, state, error)) {
    result.skipped.push_back(error);
    result.failed = true;
    return result;
  }
  if (!state.odd.empty()) {
    SetAsideOdd(mailroom, state, result);
    // Moving files out of the way makes the first inspection out of date, so the queues are
    // measured again before they are repaired.
    if (!InspectMailroom(mailroom, entries, state, error)) {
      result.skipped.push_back(error);
      result.failed = true;
      return result;
    }
  }
  for (const auto& q : state.queues) {
    if (q.healthy()) continue;
    RepairQueue(mailroom, q, options, policy, result);
  }
  for (const auto& t : state.temps) {
    // Tests whether an age was given, not whether it is zero: an age of 0 is valid and also takes
    // files written just now.
    if (!options.temp_age) {
      result.skipped.push_back("temporary file " + t.name + " kept (give --temp-age to remove)");
      continue;
    }
    if (t.age < *options.temp_age) {
      result.skipped.push_back("temporary file " + t.name + " is " + std::to_string(t.age) +
                               " s old, kept");
      continue;
    }
    std::int16_t rc = quay::DeleteLeftTemp(mailroom + t.name, 0);
    if (rc == 0) {
      result.changes.push_back("removed temporary file " + t.name);
    } else {
      result.skipped.push_back("temporary file " + t.name + " not removed: " + Why(rc));
    }
  }
  if (options.restore_set_aside) {
    for (const auto& a : state.set_aside) RestoreSetAside(mailroom, a, policy, result);
    // Listed again so that the deletion below sees only what could not be restored, not the
    // messages that are back in their queues.
    state.set_aside = quay::ListSetAside(mailroom);
  }
  for (const auto& a : state.set_aside) {
    // After a restore without deletion nothing is added here, because RestoreSetAside has already
    // given the reason for each entry it left.
    if (options.delete_set_aside) DeleteSetAside(mailroom, a, result);
    else if (!options.restore_set_aside)
      result.skipped.push_back(std::string(quay::kSetAsideDirName) + "/" + a.name + " (" + a.kind +
                               ") kept (give --restore-set-aside or --delete-set-aside)");
  }
  // ROUTES.TMP takes the place of ROUTES.DAT only when the inspection found no ROUTES.DAT; with
  // both present, neither is touched.
  if (state.routes_tmp && !state.routes_dat) {
    std::int16_t rc = quay::RenameFile(mailroom + "ROUTES.TMP", mailroom + "ROUTES.DAT");
    if (rc == 0) {
      result.changes.push_back("restored ROUTES.DAT from ROUTES.TMP");
    } else {
      result.skipped.push_back("ROUTES.TMP not restored: " + Why(rc));
      result.failed = true;
    }
  } else if (state.routes_tmp) {
    result.skipped.push_back("ROUTES.TMP left over beside ROUTES.DAT, kept");
  }
  return result;
}

}  // namespace quayadm
