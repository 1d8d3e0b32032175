// The help viewer control against the memory console: link selection,
// scrolling, colours, history, the mouse, and damaged topics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "helpfile/help_file.h"
#include "shell/help/help_viewer.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/support/help_bytes.h"
#include "tools/helpc/help_compiler.h"
#include "ui/table/dialog_ids.h"

namespace {

using namespace toolkit_test;

constexpr uint16_t kViewer = help::kViewer;
constexpr uint16_t kButton = help::kPrevious;
// The viewer item of the help dialog: window (2,1)-(55,19), item (3,3)-(52,14).
constexpr int kTextLeft = 5;
constexpr int kTextTop = 4;
constexpr int kBarColumn = 53;
constexpr int kTextBottom = 13;

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\n";
  return s;
}

// Topic 5: a link on line 0, plain lines, a link on line 12.
const std::string kSource = "@topic start 5 : Start\n[first](6) of the topic\n" + Lines(1, 11) +
                            "[second](6)\n" + Lines(13, 14) + "@topic target 6 : Target\ntarget text\n" +
                            "[back](5) link\n" + "@topic 2 : None\nno help\n" +
                            "@topic long 8 : Long\n" + Lines(0, 24);

class HelpViewerTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_EQ(HelpViewerRegister(), 0);
    path_ = std::filesystem::temp_directory_path() / ("orvel-viewer-" + std::to_string(getpid()) + ".hlp");
    Write(kSource);
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    ToolkitTest::TearDown();
  }
  void Write(const std::string& source) {
    const helpc::Result r = helpc::Compile({{"t.help", source}}, kHelpTextWidth);
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    bytes_ = r.bytes;
    Save();
  }
  void Save() { std::ofstream(path_, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size())); }

  // Runs the help dialog's layout on topic `topic`; the script was queued
  // before, `atEnd` sees the viewer before it is destroyed.
  void Run(int16_t topic, std::function<void()> atEnd, std::function<void()> afterInit = nullptr) {
    TestDialog dialog({{kCtlHelpViewer, 0, kViewer, 3, 3, 52, 14, nullptr},
                       {kCtlButton, kButton, kButton, 34, 17, 51, 17, "F10-&Previous Topic"},
                       {kCtlAccelerator, kButton, kKeyF10, 0, 0, 0, 0, nullptr}},
                      kViewer, 2, 1, 55, 19);
    dialog.Install(39, InspectingHandler);
    const std::string path = path_.string();
    gOnInit = [&] {
      ASSERT_EQ(HelpViewerOpen(kViewer, path.c_str()), 0);
      ASSERT_EQ(HelpViewerShowTopic(kViewer, topic), 0);
      if (afterInit) afterInit();
    };
    gAtEnd = [&] {
      ASSERT_TRUE(HelpViewerQuery(kViewer, &state_));
      if (atEnd) atEnd();
    };
    ASSERT_EQ(DlgRun(39), 0);
  }
  uint32_t OffsetOf(int16_t number) { return help_test::TopicOffset(bytes_, number); }

  std::filesystem::path path_;
  std::vector<uint8_t> bytes_;
  HelpViewerState state_{};
};

TEST_F(HelpViewerTest, ShowsTheTopicWithItsLinksColoured) {
  Run(5, [&] {
    EXPECT_EQ(Text(kTextLeft, kTextTop, 22), "first of the topic    ");
    EXPECT_EQ(Text(kTextLeft, kTextTop + 1, 6), "line 1");
    // The selected link while focused, the rest of the line as text.
    EXPECT_EQ(Attr(kTextLeft, kTextTop), ElementAttr(1, kElFieldFocused));
    EXPECT_EQ(Attr(kTextLeft + 6, kTextTop), ElementAttr(1, kElBody));
    EXPECT_EQ(Ch(kBarColumn, kTextTop), 0x18);
    EXPECT_EQ(Ch(kBarColumn, kTextBottom), 0x19);
  });
  EXPECT_EQ(state_.selected, 0);
  EXPECT_EQ(state_.lines, 15);
  EXPECT_EQ(state_.links, 2);
}

TEST_F(HelpViewerTest, LosingTheFocusShowsTheSelectionInTheLinkColour) {
  InputScriptKey(kKeyF10);  // the button's accelerator takes the focus
  Run(5, [&] { EXPECT_EQ(Attr(kTextLeft, kTextTop), ElementAttr(1, kElHotLetter)); });
}

// Scrolling by one line keeps the selection on screen; Previous to a link
// above the shown lines scrolls it back to the top line.
TEST_F(HelpViewerTest, PreviousAboveTheShownLinesScrollsItIntoView) {
  for (int i = 0; i < 3; ++i) InputScriptKey(kKeyDown);
  HelpViewerState afterScroll{};
  Run(5, [&] { HelpViewerQuery(kViewer, &afterScroll); });
  EXPECT_EQ(afterScroll.firstLine, 3);
  EXPECT_EQ(afterScroll.selected, 1);  // link 0 left the screen, link 1 (line 12) came on

  for (int i = 0; i < 3; ++i) InputScriptKey(kKeyDown);
  InputScriptKey(kKeyShiftTab);
  Run(5, [&] {
    EXPECT_EQ(Text(kTextLeft, kTextTop, 5), "first");
    EXPECT_EQ(Attr(kTextLeft, kTextTop), ElementAttr(1, kElFieldFocused));
  });
  EXPECT_EQ(state_.firstLine, 0);
  EXPECT_EQ(state_.selected, 0);
}

TEST_F(HelpViewerTest, NextWrapsToTheFirstLinkOnScreen) {
  struct Case {
    std::vector<KeyCode> keys;
    int selected;
  };
  const Case cases[] = {
      {{kKeyTab}, 0},                  // link 1 is below the screen
      {{kKeyRight}, 0},
      {{kKeyLeft}, 0},                 // nothing before: the last on screen
      {{kKeyPgDn, kKeyTab}, 1},        // lines 10-14: only link 1
      {{kKeyPgDn, kKeyShiftTab}, 0},   // link 0 lies above: scrolled back to it
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) InputScriptKey(k);
    Run(5, nullptr);
    EXPECT_EQ(state_.selected, c.selected) << c.keys.size();
  }
}

TEST_F(HelpViewerTest, PagesStopAtTheTopicsEnds) {
  struct Case {
    std::vector<KeyCode> keys;
    int first;
  };
  const Case cases[] = {
      {{kKeyPgDn}, 10},
      {{kKeyPgDn, kKeyPgDn}, 20},
      {{kKeyPgDn, kKeyPgDn, kKeyPgDn}, 20},  // the last line is shown already
      {{kKeyPgDn, kKeyPgDn, kKeyPgUp}, 10},
      {{kKeyPgUp}, 0},
      {{kKeyUp}, 0},
      {{kKeyPgDn, kKeyPgDn, kKeyDown}, 20},  // one line scrolls only while the end is not shown
      {{kKeyDown, kKeyDown, kKeyUp}, 1},
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) InputScriptKey(k);
    Run(8, nullptr);
    EXPECT_EQ(state_.firstLine, c.first) << c.keys.size();
  }
  for (int i = 0; i < 2; ++i) InputScriptKey(kKeyPgDn);
  Run(8, [&] {
    EXPECT_EQ(Text(kTextLeft, kTextTop, 7), "line 20");
    EXPECT_EQ(Text(kTextLeft, kTextTop + 5, 7), "       ");  // beyond the topic: blank
  });
}

// Topic 8 has 25 lines in a window of 10: Down stops with line 24 on the
// bottom row, never a blank row after it, from the top or from a page.
TEST_F(HelpViewerTest, DownStopsWithTheLastLineOnTheBottomRow) {
  for (const KeyCode start : {kKeyDown, kKeyPgDn}) {
    InputScriptKey(start);
    for (int i = 0; i < 30; ++i) InputScriptKey(kKeyDown);
    Run(8, [&] {
      EXPECT_EQ(Text(kTextLeft, kTextTop, 7), "line 15");
      EXPECT_EQ(Text(kTextLeft, kTextBottom, 7), "line 24");
    });
    EXPECT_EQ(state_.firstLine, 15) << start;
  }
}

TEST_F(HelpViewerTest, EnterFollowsAndBackReturnsToTheSamePlace) {
  InputScriptKey(kKeyPgDn);   // lines 10-14, link 1 selected
  InputScriptKey(kKeyEnter);  // to topic 6
  HelpViewerState back{};
  Run(5, [&] {
    HelpViewerBack(kViewer);
    HelpViewerQuery(kViewer, &back);
  });
  EXPECT_EQ(state_.topicOffset, OffsetOf(6));  // before Back
  EXPECT_EQ(state_.historyDepth, 1);
  EXPECT_EQ(state_.selected, 0);
  EXPECT_EQ(back.topicOffset, OffsetOf(5));
  EXPECT_EQ(back.firstLine, 10);
  EXPECT_EQ(back.selected, 1);
  EXPECT_EQ(back.historyDepth, 0);
  InputScriptKey(kKeyDown);
  HelpViewerState unchanged{};
  Run(5, [&] {
    HelpViewerBack(kViewer);  // empty history: nothing
    HelpViewerQuery(kViewer, &unchanged);
  });
  EXPECT_EQ(unchanged.topicOffset, OffsetOf(5));
  EXPECT_EQ(unchanged.firstLine, 1);
  EXPECT_EQ(unchanged.historyDepth, 0);
}

TEST_F(HelpViewerTest, MissingTopicChangesNothing) {
  Run(5, [&] { EXPECT_EQ(HelpViewerShowTopic(kViewer, 99), kHelpErrNoTopic); });
  EXPECT_EQ(state_.topicOffset, OffsetOf(5));
  EXPECT_EQ(state_.historyDepth, 0);
}

TEST_F(HelpViewerTest, MousePressSelectsReleaseFollowsAndTheBarScrolls) {
  InputScriptPress(kTextLeft + 2, kTextTop);
  InputScriptRelease(kTextLeft + 2, kTextTop);
  Run(5, nullptr);
  EXPECT_EQ(state_.topicOffset, OffsetOf(6));

  // A release off the link follows nothing.
  InputScriptPress(kTextLeft + 2, kTextTop);
  InputScriptRelease(kTextLeft + 12, kTextTop);
  Run(5, nullptr);
  EXPECT_EQ(state_.topicOffset, OffsetOf(5));

  InputScriptPress(kBarColumn, kTextBottom);  // the down arrow
  InputScriptRelease(kBarColumn, kTextBottom);
  InputScriptPress(kBarColumn, kTextBottom - 1);  // the track below the thumb
  InputScriptRelease(kBarColumn, kTextBottom - 1);
  Run(8, nullptr);
  EXPECT_EQ(state_.firstLine, 11);
}

// With the pool used up, following a link shows "Not enough memory" once
// and the topic stays as it was.
TEST_F(HelpViewerTest, WithoutRoomForATopicOneBoxAndTheTopicStays) {
  std::vector<MemHandle> hog;
  InputScriptKey(kKeyEnter);  // follow the link: no room for topic 6
  InputScriptKey(kKeyEnter);  // answers the one box; a second would wait for ever
  Run(
      5, [&] {
        for (MemHandle h : hog) MemFree(h);
      },
      [&] {
        for (uint32_t size = 65536; size >= 8; size /= 2)
          while (MemHandle h = MemAlloc(size)) hog.push_back(h);
      });
  EXPECT_EQ(state_.topicOffset, OffsetOf(5));
  EXPECT_EQ(state_.historyDepth, 0);
  EXPECT_EQ(state_.selected, 0);
}

// A link whose number points outside the file leads to topic 2; with
// topic 2 damaged too the viewer stays empty.
TEST_F(HelpViewerTest, DamagedLinkShowsTopicTwoOrNothing) {
  const uint32_t start = OffsetOf(5) + kHelpTopicHeadSize;
  bytes_[start + 6] = 0xFF;  // link number of the first link record
  bytes_[start + 7] = 0xFF;
  Save();
  InputScriptKey(kKeyEnter);
  Run(5, nullptr);
  EXPECT_TRUE(state_.hasTopic);
  EXPECT_EQ(state_.topicOffset, OffsetOf(2));

  bytes_[OffsetOf(2) + kHelpTitleSize] = 0xFF;  // topic 2's length runs past the file
  bytes_[OffsetOf(2) + kHelpTitleSize + 1] = 0xFF;
  Save();
  InputScriptKey(kKeyEnter);
  Run(5, [&] { EXPECT_EQ(Text(kTextLeft, kTextTop, 10), "          "); });
  EXPECT_FALSE(state_.hasTopic);
}

}  // namespace
