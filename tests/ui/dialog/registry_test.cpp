// The 50-slot control registry and the control type table.
#include <gtest/gtest.h>

#include "tests/support/toolkit_fixture.h"

namespace toolkit_test {
namespace {

TEST_F(ToolkitTest, RegistryHoldsFiftyControlsAndRefusesTheFiftyFirst) {
  CtlRegistryReset();
  // Handles run from 101 to 150, each its id plus 100, so a lookup that landed in a neighbouring
  // slot would give the wrong number.
  for (uint16_t id = 1; id <= kCtlRegistrySlots; ++id) {
    ASSERT_EQ(CtlAttach(id, static_cast<MemHandle>(100 + id)), 0) << id;
  }
  EXPECT_EQ(CtlAttach(51, 151), kCtlErrRegistryFull);
  // A refused attach must leave no entry behind, and 0 is the answer for an id without an
  // instance. Ids 17 and 50 then show that the full table still finds earlier rows, the last slot
  // included.
  EXPECT_EQ(CtlInstance(51), 0);
  EXPECT_EQ(CtlInstance(17), 117);
  EXPECT_EQ(CtlInstance(50), 150);
  // A freed slot takes the next one.
  EXPECT_EQ(CtlDetach(17), 0);
  EXPECT_EQ(CtlInstance(17), 0);
  EXPECT_EQ(CtlAttach(51, 151), 0);
  EXPECT_EQ(CtlInstance(51), 151);
}

TEST_F(ToolkitTest, DetachingAnUnknownIdAnswers126AndIdZeroIsNeverRegistered) {
  CtlRegistryReset();
  EXPECT_EQ(CtlDetach(9), kCtlErrNotRegistered);
  // Any nonzero code will do here; what counts is that id 0 stays unknown to lookup and detach
  // afterwards.
  EXPECT_NE(CtlAttach(0, 5), 0);
  EXPECT_EQ(CtlInstance(0), 0);
  EXPECT_EQ(CtlDetach(0), kCtlErrNotRegistered);
  ASSERT_EQ(CtlAttach(9, 33), 0);
  EXPECT_EQ(CtlDetach(9), 0);
  EXPECT_EQ(CtlDetach(9), kCtlErrNotRegistered);
}

int16_t DrawA(uint16_t, int, int, int, int, const char*) { return 1; }
int16_t DrawB(uint16_t, int, int, int, int, const char*) { return 2; }

TEST_F(ToolkitTest, TypeTableGrowsToTheRegisteredRowAndKeepsEarlierRows) {
  CtlTypesReset();
  EXPECT_EQ(CtlTypeOf(3).draw, nullptr);
  ASSERT_EQ(CtlRegisterType(3, nullptr, DrawA, nullptr, nullptr), 0);
  // Pool usage is the witness for growth: registering row 12 has to take more memory than a table
  // that ended at row 3.
  const uint32_t usedWithThree = MemUsed();
  ASSERT_EQ(CtlRegisterType(12, nullptr, DrawB, nullptr, nullptr), 0);
  EXPECT_GT(MemUsed(), usedWithThree);  // the block grew to row 12
  EXPECT_EQ(CtlTypeOf(3).draw, DrawA);
  EXPECT_EQ(CtlTypeOf(12).draw, DrawB);
  EXPECT_EQ(CtlTypeOf(7).draw, nullptr);  // rows between stay empty
  // Type 13 lies past the last row and type 0 was not registered, yet both must read as empty
  // rows.
  EXPECT_EQ(CtlTypeOf(13).draw, nullptr);
  EXPECT_EQ(CtlTypeOf(0).draw, nullptr);
  // Registering again replaces the row.
  ASSERT_EQ(CtlRegisterType(3, nullptr, DrawB, nullptr, nullptr), 0);
  EXPECT_EQ(CtlTypeOf(3).draw, DrawB);
}

TEST_F(ToolkitTest, TypeTableAnswers500WhenThePoolIsFull) {
  CtlTypesReset();
  // Blocks of 64 bytes and then of 8 are taken until both sizes are refused, so the table finds no
  // room left in the pool.
  std::vector<MemHandle> hog;
  while (MemHandle h = MemAlloc(64)) hog.push_back(h);
  while (MemHandle h = MemAlloc(8)) hog.push_back(h);
  EXPECT_EQ(CtlRegisterType(12, nullptr, DrawA, nullptr, nullptr), -500);
  // With the blocks given back the same call works, so the failed attempt left the table usable.
  for (MemHandle h : hog) MemFree(h);
  EXPECT_EQ(CtlRegisterType(12, nullptr, DrawA, nullptr, nullptr), 0);
}

TEST_F(ToolkitTest, ControlsRegisterFillsItsRowsAndLeavesTheOthersFree) {
  CtlTypesReset();
  ASSERT_EQ(ControlsRegister(), 0);
  for (int type : {1, 3, 4, 5, 7, 8, 9, 10}) EXPECT_NE(CtlTypeOf(type).draw, nullptr) << type;
  for (int type : {2, 6, 11, 12}) {
    const CtlTypeRow row = CtlTypeOf(type);
    // All four pointers must be null, since a single leftover callback would make the type look
    // registered.
    EXPECT_TRUE(!row.create && !row.draw && !row.event && !row.destroy) << type;
  }
  // Labels and lines only draw; option buttons draw and take events.
  EXPECT_EQ(CtlTypeOf(kCtlLabel).create, nullptr);
  EXPECT_EQ(CtlTypeOf(kCtlLine).event, nullptr);
  EXPECT_EQ(CtlTypeOf(kCtlOption).create, nullptr);
  EXPECT_NE(CtlTypeOf(kCtlOption).event, nullptr);
  EXPECT_EQ(CtlTypeOf(kCtlOption).destroy, nullptr);
}

TEST_F(ToolkitTest, ControlsRegisterAnswers500WithoutMemory) {
  CtlTypesReset();
  std::vector<MemHandle> hog;
  while (MemHandle h = MemAlloc(64)) hog.push_back(h);
  while (MemHandle h = MemAlloc(8)) hog.push_back(h);
  EXPECT_EQ(ControlsRegister(), -500);
  for (MemHandle h : hog) MemFree(h);
}

}  // namespace
}  // namespace toolkit_test
