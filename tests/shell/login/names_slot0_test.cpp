#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "shell/login/names_slot0.h"
#include "shell/core/settings.h"
#include "tests/support/names_fixture.h"

namespace {

class AutoLoginList : public namestest::NamesFixture {
 protected:
  void SetUp() override {
    NamesFixture::SetUp();
    SettingsReset();
  }
  void TearDown() override {
    SettingsReset();
    NamesFixture::TearDown();
  }
};

TEST_F(AutoLoginList, PutReplacesByNameKeepsOrderAndMarksChanged) {
  const AutoLoginOps& list = AutoLogin();
  EXPECT_FALSE(list.modified());
  EXPECT_FALSE(list.hasFile());
  EXPECT_EQ(list.put({"carol", ""}), 0);
  EXPECT_EQ(list.put({"ALICE", "pw"}), 0);
  EXPECT_EQ(list.put({"Carol", "secret"}), 0);
  ASSERT_EQ(list.count(), 2);
  AutoLoginEntry e{};
  ASSERT_TRUE(list.at(0, &e));
  EXPECT_STREQ(e.name, "ALICE");
  EXPECT_STREQ(e.password, "PW");
  ASSERT_TRUE(list.find("CAROL", &e));
  EXPECT_STREQ(e.password, "SECRET");
  EXPECT_TRUE(list.modified());
  list.setFile(Dos("DEFAULT.NMY").c_str());
  EXPECT_TRUE(list.hasFile());
  EXPECT_EQ(list.save(), 0);
  EXPECT_FALSE(list.modified());
  EXPECT_EQ(list.remove("BOB"), -10102);
  EXPECT_FALSE(list.modified());
  EXPECT_EQ(list.remove("alice"), 0);
  EXPECT_TRUE(list.modified());
  EXPECT_FALSE(list.find("ALICE", nullptr));
  EXPECT_EQ(list.count(), 1);
}

TEST_F(AutoLoginList, SaveWritesTheListOwnerOnly) {
  const AutoLoginOps& list = AutoLogin();
  ASSERT_EQ(list.put({"bob", ""}), 0);
  ASSERT_EQ(list.put({"alice", "pw"}), 0);
  list.setFile(Dos("DEFAULT.NMY").c_str());
  ASSERT_EQ(list.save(), 0);
  EXPECT_EQ(Read("DEFAULT.NMY"), "[YOUR]\r\nALICE;PW\r\nBOB\r\n");
  struct stat st {};
  ASSERT_EQ(stat(Host("DEFAULT.NMY").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
