/*
 * Binds the dispatcher library by a path on drive T: and checks what callers see when that fails
 * or succeeds. A failing bind or start opens a message box that waits for a key, so Enter is
 * scripted before the call, and an empty keyboard afterwards proves the box took it.
 * DispatcherStart also needs a mailroom, which the tests prepare first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/delivery/binding_fixture.h"
#include "tests/support/mailroom_listing.h"

namespace {

TEST_F(BindingTest, MissingLibraryShowsTheLocateMessage) {
  InputScriptKey(kKeyEnter);
  EXPECT_EQ(DispatcherBind(""), -25000);
  EXPECT_FALSE(DispatcherBound());
  InputScriptKey(kKeyEnter);
  EXPECT_EQ(DispatcherBind("T:\\NO\\QUAYNET.SO"), -25000);
  // Each box took its Enter: nothing is left waiting.
  EXPECT_EQ(KbdPoll(), 0);
}

TEST_F(BindingTest, LibraryMissingTheLastEntryPointIsNotInstalled) {
  InputScriptKey(kKeyEnter);
  EXPECT_EQ(DispatcherBind(AsSetting(PARTIAL_QUAYNET_PATH).c_str()), -11006);
  EXPECT_FALSE(DispatcherBound());
  // Unbound forwarders fail instead of jumping anywhere.
  char app[] = "MLNORVEL", user[] = "ALICE", pw[] = "";
  // Each forwarder has its own failure value when nothing is bound; for NetOpen it is 0, which is
  // why a successful open is tested as greater than 0.
  EXPECT_EQ(NetSubmitName(app, user, pw), -8);
  EXPECT_EQ(NetOpen(user, app, user, 2), 0);
  EXPECT_EQ(NetAbandon(1), -105);
}

TEST_F(BindingTest, UpperCasedPathFindsTheLibraryAndStartsIt) {
  ASSERT_TRUE(inst_.MakeMailroom({"ALICE"}));
  ASSERT_EQ(DispatcherStart(AsSetting(QUAYNET_PATH).c_str(), 0, 0, 0, 0, MailroomText().c_str()), 0);
  EXPECT_TRUE(DispatcherBound());
  char app[] = "mlnorvel", user[] = "alice", pw[] = "";
  EXPECT_EQ(NetSubmitName(app, user, pw), 0);
  EXPECT_STREQ(user, "ALICE");  // upper-cased in place by the library

  // _NetAbandon is resolved apart from the eighteen: a send given up
  // leaves nothing in the mailroom.
  char queue[16];
  ASSERT_EQ(NetWhereIs(app, user, queue), 0);
  const int16_t h = NetOpen(queue, app, user, 2);
  ASSERT_GT(h, 0);
  char bytes[] = "partial";
  ASSERT_EQ(NetWrite(h, bytes, 7), 7);
  EXPECT_EQ(NetAbandon(h), 0);
  // The seven bytes already written must not survive as a queue or temporary file.
  EXPECT_EQ(testing_mailroom::MailroomListing(inst_.Path("mailroom")), std::set<std::string>{"NAMES.DAT"});
}

TEST_F(BindingTest, StartOnAMailroomWithoutNamesDatFails) {
  inst_.Write("mailroom/README", "nothing");
  InputScriptKey(kKeyEnter);
  EXPECT_EQ(DispatcherStart(AsSetting(QUAYNET_PATH).c_str(), 0, 0, 0, 0, MailroomText().c_str()), -8);
  EXPECT_EQ(KbdPoll(), 0);
  char text[kNetErrorTextSize];
  // The reason for the failed start can still be fetched afterwards, as code and text.
  EXPECT_EQ(NetGetError(text), -8);
  EXPECT_STREQ(text, "File NAMES.DAT not found in T:\\MAILROOM\\");
}

}  // namespace
