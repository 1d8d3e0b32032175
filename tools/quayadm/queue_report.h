// What a mailroom holds: each registered queue with its counter, waiting,
// taken and misplaced files, and the files that belong to no queue.
#pragma once
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "dispatcher/records.h"
#include "dispatcher/set_aside.h"

namespace quayadm {

struct QueueState {
  std::string queue;
  std::vector<std::string> owners;      // "USER (APP)"
  bool has_counter = false;
  bool dead_counter = false;            // fewer than four bytes
  bool bad_counter = false;             // W below R, or beyond 999
  bool readonly_counter = false;        // nobody may write it: the queue stops
  quay::QueueCounter counter;
  std::vector<unsigned> waiting;        // numbered files in R..W-1
  std::vector<unsigned> gaps;           // numbers in R..W-1 without a file
  std::vector<unsigned> strays;         // numbered files outside R..W-1
  std::vector<unsigned> taken;          // taken files, by number
  std::map<unsigned, std::int64_t> taken_age;   // seconds since taken

  bool healthy() const {
    return !dead_counter && !bad_counter && !readonly_counter && gaps.empty() && strays.empty() &&
           taken.empty() &&
           !(has_counter && counter.next_write <= counter.next_read);
  }
};

struct TempFile {
  std::string name;
  std::int64_t age = 0;   // seconds since its last write
};

// A queue's file that can be no message or counter: it stops its queue
// until a receive or repair sets it aside.
struct OddFile {
  std::string name;
  std::string kind;
};

struct MailroomState {
  std::vector<std::string> registry;     // what is wrong with NAMES.DAT itself
  std::vector<OddFile> odd;              // a read-only counter is not among them (readonly_counter)
  std::vector<quay::SetAsideEntry> set_aside;
  std::string flush_record;              // the shared flush record's file, when there is one
  std::string flush_distrust;            // why no sender trusts it; empty when they do
  std::vector<QueueState> queues;        // registered queues, then unregistered ones
  std::vector<TempFile> temps;
  bool routes_tmp = false;
  bool routes_dat = false;
};

// Reads the directory and the counters (without locking anything).
bool InspectMailroom(const std::string& mailroom, const std::vector<quay::NameEntry>& entries,
                     MailroomState& out, std::string& error);
// The files of one queue only, measured against `held`, the counter as
// read by whoever holds the counter file now.
void InspectQueue(const std::string& mailroom, QueueState& queue, const quay::QueueCounter& held);

// Problems of a state, one line each.
std::vector<std::string> Problems(const MailroomState& state);

}  // namespace quayadm
