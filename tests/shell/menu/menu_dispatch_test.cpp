// The outcome flag across nested screens: a command that runs a screen
// whose own commands set an outcome answers only its own.
#include <gtest/gtest.h>

#include "shell/menu/menu_dispatch.h"

namespace {

constexpr uint16_t kOuter = kCmdView;
constexpr uint16_t kInner = kCmdViewNext;

int16_t gInnerSets = kOutcomeStay;
int16_t gOuterSetsAfter = kOutcomeStay;
int16_t gSeenByInnerScreen = -1;

// What a nested screen's handler does with a menu command.
void NestedScreenRunsInner() {
  MenuSetOutcome(kOutcomeStay);
  UiEvent ev{EvMenuCommand, static_cast<int16_t>(kInner), 0};
  MenuDispatch(&ev);
  gSeenByInnerScreen = MenuOutcome();
}

void Outer(UiEvent*) {
  NestedScreenRunsInner();
  if (gOuterSetsAfter != kOutcomeStay) MenuSetOutcome(gOuterSetsAfter);
}
void Inner(UiEvent*) {
  if (gInnerSets != kOutcomeStay) MenuSetOutcome(gInnerSets);
}

TEST(MenuDispatch, NestedOutcomeStaysWithTheScreenThatAskedForIt) {
  const struct {
    int16_t inner, outerAfter, expectedOuter;
  } cases[] = {
      {kOutcomeClose, kOutcomeStay, kOutcomeStay},
      {kOutcomeLeave, kOutcomeStay, kOutcomeStay},
      {kOutcomeStay, kOutcomeStay, kOutcomeStay},
      {kOutcomeClose, kOutcomeLeave, kOutcomeLeave},
      {kOutcomeStay, kOutcomeClose, kOutcomeClose},
  };
  MenuClearCommands();
  MenuSetCommand(kOuter, Outer);
  MenuSetCommand(kInner, Inner);
  for (const auto& c : cases) {
    gInnerSets = c.inner;
    gOuterSetsAfter = c.outerAfter;
    gSeenByInnerScreen = -1;
    MenuSetOutcome(kOutcomeStay);
    UiEvent ev{EvMenuCommand, static_cast<int16_t>(kOuter), 0};
    MenuDispatch(&ev);
    EXPECT_EQ(gSeenByInnerScreen, c.inner) << c.inner << " " << c.outerAfter;
    EXPECT_EQ(MenuOutcome(), c.expectedOuter) << c.inner << " " << c.outerAfter;
    EXPECT_EQ(ev.op, EvFocusRequest);
  }
  MenuClearCommands();
}

}  // namespace
