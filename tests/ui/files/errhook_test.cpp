#include <gtest/gtest.h>

#include "ui/files/files.h"

namespace {

// Each hook answers its own number, so the current one can be told apart.
template <int N>
int16_t Numbered(int16_t, int16_t) {
  return static_cast<int16_t>(-N);
}

TEST(ErrHookStack, FiveSavedPlusTheCurrent) {
  ErrHookReset();
  ErrHook hooks[] = {Numbered<1>, Numbered<2>, Numbered<3>, Numbered<4>, Numbered<5>, Numbered<6>};
  EXPECT_EQ(ErrHookCall(-1220, 3), -1220);  // no hook: the code itself
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(ErrHookPush(hooks[i]), 0) << i;
    EXPECT_EQ(ErrHookCall(-1220, 3), -(i + 1));
  }
  EXPECT_EQ(ErrHookPush(Numbered<7>), -150);
  EXPECT_EQ(ErrHookCall(-1220, 3), -6);  // the refused push changed nothing
  for (int i = 6; i >= 1; --i) {
    EXPECT_EQ(ErrHookCall(-1220, 3), -i);
    ASSERT_EQ(ErrHookPop(), 0) << i;
  }
  EXPECT_EQ(ErrHookCall(-1260, 3), -1260);
  EXPECT_EQ(ErrHookPop(), -151);
  ASSERT_EQ(ErrHookPush(Numbered<1>), 0);
  ErrHookReset();
  EXPECT_EQ(ErrHookPop(), -151);
}

TEST(OsErrorCode, SharedTable) {
  struct Case {
    int os2;
    int16_t code;
  };
  const Case cases[] = {{2, -1220}, {3, -1270}, {5, -1240}, {32, -1260}, {33, -1250},
                        {110, -1220}, {112, -1210}, {1, -1200}, {80, -1200}, {123, -1200}};
  for (const Case& c : cases) EXPECT_EQ(OsErrorCode(c.os2), c.code) << c.os2;
}

}  // namespace
