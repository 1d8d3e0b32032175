// The per-process state of the dispatcher: one instance, zero at load and
// set to the defaults on first use.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dispatcher/constants.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/tempname.h"

namespace quay {

struct NameSlot {
  char user[kNameField] = {};
  char queue[10] = {};
  char app[kNameField] = {};
  bool free() const { return user[0] == 0; }
  void Clear() { *this = NameSlot{}; }
};

struct HandleSlot {
  bool in_use = false;
  std::int16_t mode = 0;            // 1 reading a taken file, else sending
  FileHandle file = 0;
  char temp_name[kTargetField] = {};
  std::string temp_dir;             // where the temporary file was made
  char target[kTargetField] = {};
  std::int16_t write_error = 0;     // a failed write: this send is never queued
  bool recycled = false;            // written over a received message's file
  std::uint64_t written = 0;
  bool reading() const { return mode == 1; }
  std::string temp_path() const { return temp_dir + temp_name; }
  void Clear() { *this = HandleSlot{}; }
};

// A taken file this process handed out and holds until it is received.
struct TakenHold {
  std::string name;
  FileHandle file = 0;
};

// The sending directory's stamp when the last look at the places for
// received files found every one taken (putting one away) or none there
// (claiming one): the next such look is skipped while it is unchanged.
struct PlacesSeen {
  std::int64_t all_taken = -1;
  std::int64_t none_there = -1;
};

// What the last look at the mailroom's names found for the registered
// queues, kept until the directory changes.
struct MailroomScan {
  bool valid = false;
  std::int64_t stamp = 0;
  std::int64_t made_at_ms = -1;                             // steady clock
  std::map<std::string, std::vector<std::string>> taken;   // queue -> taken names
  std::map<std::string, bool> numbered;                     // queue -> numbered files seen
  std::vector<std::string> temps;                           // temporary files seen
};

struct DispatcherState {
  std::int16_t check_interval = 180;
  std::int16_t retry_count = 5;
  std::int16_t retry_pause = 10;
  std::uint32_t last_check = 0;
  // A watch on the mailroom directory where its file system tells of
  // changes: a change lets the next check look at once.  -1 when none.
  int mailroom_watch = -1;
  bool watch_tried = false;
  bool reset_attributes = false;
  bool login_name_option = false;
  bool notify_option = false;
  std::string mailroom;
  std::string names_path;
  std::array<NameSlot, kNameSlots> names{};
  int current_queue_slot = 0;
  int next_check_slot = 0;          // where the next look starts: slots in turn
  std::array<HandleSlot, kHandleSlots> handles{};
  int missing_number = 0;
  std::int16_t last_error = 0;
  std::int16_t last_result = 0;
  TempNameGenerator temp_names;
  std::vector<TakenHold> taken_holds;
  std::vector<TakenHold> taken_ahead;   // taken by a take, not handed out yet; oldest first
  FileHandle login_file = 0;             // NAMES.DAT, carrying the login marks
  std::vector<std::string> login_marked;
  MailroomScan scan;
  PlacesSeen places_seen;
  // A taken file nobody holds is left alone this long after its take: a
  // taker of the previous version holds it only from its open on.
  std::int64_t taken_grace_seconds = 2;
  // A temporary file nobody holds is removed this long after its last
  // write: a sender of the previous version lets it go while it waits for
  // the counter.
  std::int64_t temp_grace_seconds = 60;
  std::string error_path;           // the mailroom a failed start named
  std::string sending_prefix;       // where temporary files go; found on first use

  DispatcherState();
  // Records a failure: the detail code, and -8 as the last result.
  std::int16_t Fail(std::int16_t detail) {
    last_error = detail;
    last_result = -8;
    return -8;
  }
};

DispatcherState& State();
// Back to the state of a freshly loaded library (tests; the NetWare module
// is released first).
void ResetState();

}  // namespace quay
