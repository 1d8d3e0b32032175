/*
 * Exercises the auto-login list through its table of operations: storing, lookup, removal and the
 * changed mark. The list is shared state, so the test resets it at both ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/names_slot0.h"

TEST(AutoLoginList, PutReplacesByNameKeepsOrderAndMarksChanged) {
  AutoLoginResetBuiltIn();
  const AutoLoginOps& list = AutoLogin();
  EXPECT_FALSE(list.modified());
  EXPECT_EQ(list.put({"carol", ""}), 0);
  EXPECT_EQ(list.put({"ALICE", "pw"}), 0);
  EXPECT_EQ(list.put({"Carol", "secret"}), 0);
  ASSERT_EQ(list.count(), 2);
  AutoLoginEntry e{};
  // Comes first although "carol" was put earlier.
  ASSERT_TRUE(list.at(0, &e));
  EXPECT_STREQ(e.name, "ALICE");
  EXPECT_STREQ(e.password, "PW");
  ASSERT_TRUE(list.find("CAROL", &e));
  EXPECT_STREQ(e.password, "SECRET");
  EXPECT_TRUE(list.modified());
  EXPECT_EQ(list.save(), 0);
  EXPECT_FALSE(list.modified());
  // A removal that finds nothing must not set the mark that save has just cleared.
  EXPECT_EQ(list.remove("BOB"), -10102);
  EXPECT_FALSE(list.modified());
  EXPECT_EQ(list.remove("alice"), 0);
  EXPECT_TRUE(list.modified());
  EXPECT_FALSE(list.find("ALICE", nullptr));
  EXPECT_EQ(list.count(), 1);
  AutoLoginResetBuiltIn();
}
