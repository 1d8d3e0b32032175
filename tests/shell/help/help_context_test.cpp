#include <gtest/gtest.h>

#include "shell/help/help_context.h"

TEST(HelpContext, HandlersTakeAnEntryRecordFocusAndGiveItBack) {
  HelpContextReset(kHelpTopicList);
  EXPECT_EQ(HelpContextTop(), 1);
  UiEvent init{EvInit, 0, 0};
  HelpContextTrack(&init);
  EXPECT_EQ(HelpContextDepth(), 2);
  UiEvent focus{EvFocusGained, 9, 10};
  HelpContextTrack(&focus);
  EXPECT_EQ(HelpContextTop(), 9);  // the control the focus left
  UiEvent menu{EvMenuHighlight, 273, 0};
  HelpContextTrack(&menu);
  EXPECT_EQ(HelpContextTop(), 273);
  EXPECT_EQ(HelpContextLeave(0), 0);
  EXPECT_EQ(HelpContextDepth(), 2);
  EXPECT_EQ(HelpContextLeave(1), 1);
  EXPECT_EQ(HelpContextDepth(), 1);
  EXPECT_EQ(HelpContextTop(), 1);
}

TEST(HelpContext, OverflowKeepsPairsBalanced) {
  HelpContextReset(1);
  for (int i = 0; i < kHelpContextMax + 5; ++i) HelpContextPush(static_cast<int16_t>(i));
  EXPECT_EQ(HelpContextDepth(), kHelpContextMax);
  EXPECT_EQ(HelpContextTop(), kHelpContextMax + 4);
  for (int i = 0; i < kHelpContextMax + 10; ++i) HelpContextPop();
  EXPECT_EQ(HelpContextDepth(), 0);
  EXPECT_EQ(HelpContextTop(), 0);
}
