// The tune player through the wav sink: what sounded is measured in the
// file it wrote.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "delivery/alert.h"
#include "delivery/tune.h"
#include "shell/arrival/arrival.h"
#include "shell/core/settings.h"
#include "tests/support/wav_reader.h"
#include "ui/mem/mem.h"

namespace {

using receive_test::Note;
using receive_test::ReadWav;
using receive_test::SplitNotes;

struct Expected {
  double hertz;
  double ms;
};

class TuneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-tune-XXXXXX";
    dir_ = mkdtemp(tmpl);
    wav_ = dir_ + "/tune.wav";
    setenv("ORVEL_SOUND", ("wav:" + wav_).c_str(), 1);
  }
  void TearDown() override {
    TuneShutdown();
    unsetenv("ORVEL_SOUND");
    std::filesystem::remove_all(dir_);
  }
  static void WaitQuiet() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TunePlaying() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(TunePlaying());
  }
  void ExpectNotes(const std::vector<Expected>& want) {
    const auto wav = ReadWav(wav_);
    ASSERT_TRUE(wav.ok);
    EXPECT_EQ(wav.rate, 44100u);
    const std::vector<Note> got = SplitNotes(wav);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].hertz, want[i].hertz, 0.2) << "note " << i;
      EXPECT_NEAR(got[i].milliseconds, want[i].ms, 0.5) << "note " << i;
    }
  }
  std::string dir_, wav_;
};

// Frequencies worked out by hand from the timer divisors: 1193180 / d.
TEST_F(TuneTest, BuiltInTunesSoundTheirNotes) {
  const std::vector<std::vector<Expected>> tunes = {
      {{659, 300}, {523, 300}, {587, 300}, {392, 300}},
      {{493, 100}, {587, 100}, {493, 100}, {587, 100}, {659, 100}},
      {{523, 200}, {698, 200}, {879, 200}, {1046, 200}},
  };
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    std::filesystem::remove(wav_);
    TuneShutdown();  // a fresh file for each tune
    ASSERT_EQ(PlayTune(BuiltInTune(n), 1), 1);
    WaitQuiet();
    ExpectNotes(tunes[n]);
  }
}

TEST_F(TuneTest, RepeatPlaysTheTuneThatManyTimes) {
  ASSERT_EQ(PlayTune(BuiltInTune(2), 2), 1);
  WaitQuiet();
  ExpectNotes({{523, 200}, {698, 200}, {879, 200}, {1046, 200}, {523, 200}, {698, 200}, {879, 200}, {1046, 200}});
}

TEST_F(TuneTest, RepeatZeroSoundsNothing) {
  ASSERT_EQ(PlayTune(BuiltInTune(0), 0), 1);
  WaitQuiet();
  EXPECT_FALSE(std::filesystem::exists(wav_));
}

TEST_F(TuneTest, StopEndsTheTuneAfterTheNoteThatSounds) {
  ASSERT_EQ(PlayTune(BuiltInTune(0), 100), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(450));
  StopTune();
  WaitQuiet();
  const auto wav = ReadWav(wav_);
  ASSERT_TRUE(wav.ok);
  const std::vector<Note> got = SplitNotes(wav);
  // Far fewer than the 400 notes asked for, and the last one whole.
  ASSERT_GE(got.size(), 1u);
  EXPECT_LE(got.size(), 4u);
  EXPECT_NEAR(got.back().milliseconds, 300, 0.5);
  EXPECT_EQ(wav.samples.size() % 13230, 0u);
}

TEST_F(TuneTest, ASecondTuneWhileOnePlaysIsRefused) {
  ASSERT_EQ(PlayTune(BuiltInTune(1), 1), 1);
  EXPECT_EQ(PlayTune(BuiltInTune(0), 1), 0);
  WaitQuiet();
  ExpectNotes({{493, 100}, {587, 100}, {493, 100}, {587, 100}, {659, 100}});
  EXPECT_EQ(PlayTune(BuiltInTune(2), 0), 1);  // free again once it ended
}

// The alert tune of the settings: NOTES when INCOMING_BEEP is 0 and a
// NOTES tune is stored, otherwise the built-in tune INCOMING_BEEP.
TEST_F(TuneTest, AlertTuneFollowsNotesAndIncomingBeep) {
  ASSERT_EQ(MemInit(204800), 0);
  struct Case {
    const char* beep;
    bool notes;
    std::vector<Expected> want;
  };
  const std::vector<Case> cases = {
      {"0", true, {{596, 200}, {397, 100}}},
      {"0", false, {{659, 300}, {523, 300}, {587, 300}, {392, 300}}},
      {"2", true, {{523, 200}, {698, 200}, {879, 200}, {1046, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.beep) + (c.notes ? " with NOTES" : ""));
    SettingsReset();
    ApplySettingsLine(std::string("INCOMING_BEEP=") + c.beep, 1);
    if (c.notes) ApplySettingsLine("NOTES=2000,2;3000,1", 2);
    std::filesystem::remove(wav_);
    TuneShutdown();
    PlayAlertTune(1);
    WaitQuiet();
    ExpectNotes(c.want);
  }
  SettingsReset();
  MemDone();
}

// ALSA is opened at run time: without a device (or without libasound) the
// tune still plays, on the bell, and ends.
TEST_F(TuneTest, AlsaChoicePlaysWithOrWithoutADeviceAndSaysNothing) {
  setenv("ORVEL_SOUND", "alsa", 1);
  // Whatever libasound has to say must not reach the screen.
  const std::string log = dir_ + "/stderr";
  const int saved = dup(2);
  const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  const auto start = std::chrono::steady_clock::now();
  const int started = PlayTune(BuiltInTune(1), 1);
  WaitQuiet();
  const auto took = std::chrono::steady_clock::now() - start;
  dup2(saved, 2);
  close(saved);
  close(file);
  ASSERT_EQ(started, 1);
  EXPECT_GE(took, std::chrono::milliseconds(450));  // five notes of 100 ms
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
}

// The alert rules: setting bits, the priority bit and the receive depth
// (this receive included).
TEST(AlertRules, Table) {
  struct Row {
    bool beepSet, popupSet;
    uint16_t handling;
    int depth;
    bool beep, popup;
  };
  const Row rows[] = {
      {true, false, 0, 1, true, false},      // the defaults: beep only
      {false, false, 0x20, 1, true, true},   // priority with no action at all
      {false, false, 0, 1, false, false},
      {false, true, 0, 1, false, true},
      {false, false, 0x08, 1, false, false}, // certified alone is no priority
      {true, true, 0x20, 0, false, false},   // login held the depth at -1
      {true, true, 0, 2, true, false},       // inside an open pop-up
      {false, false, 0x28, 2, true, false},  // certified priority, nested
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.beepSet << r.popupSet << " h=" << r.handling << " d=" << r.depth);
    const AlertDecision d = DecideAlert(r.beepSet, r.popupSet, r.handling, r.depth);
    EXPECT_EQ(d.beep, r.beep);
    EXPECT_EQ(d.popup, r.popup);
  }
}

}  // namespace
