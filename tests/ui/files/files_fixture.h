// A pool, a mapped temporary drive T: as the current drive, and an error
// hook that records what it is called with.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace filestest {

struct HookCall {
  int16_t code;
  int16_t handle;
  std::string name;  // what FileNameFor found under the handle argument
};

struct HookRecorder {
  std::vector<HookCall> calls;
  std::deque<int16_t> answers;         // answered in order; then the code itself
  std::function<void()> onCall;        // runs inside the hook
};

inline HookRecorder& Recorder() {
  static HookRecorder r;
  return r;
}

inline int16_t RecordingHook(int16_t code, int16_t handle) {
  HookRecorder& r = Recorder();
  char name[kPathSize];
  FileNameFor(handle, name, sizeof name);
  r.calls.push_back({code, handle, name});
  if (r.onCall) r.onCall();
  if (r.answers.empty()) return code;
  int16_t a = r.answers.front();
  r.answers.pop_front();
  return a;
}

class FileLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemInit(256 * 1024), 0);
    FileLayerReset();
    ErrHookReset();
    Recorder() = HookRecorder{};
    ASSERT_EQ(plat::SelectDrive('T'), 0);
    ASSERT_EQ(plat::ChangeDir("T:\\"), 0);
  }
  void TearDown() override {
    SearchClose();
    FileLayerReset();
    ErrHookReset();
    MemDone();
  }
  void Hook() { ASSERT_EQ(ErrHookPush(RecordingHook), 0); }
  std::vector<HookCall>& calls() { return Recorder().calls; }

  fstest::TempTree tree;
  fstest::DriveMap drives{"C=/,T=" + tree.root()};
};

}  // namespace filestest
