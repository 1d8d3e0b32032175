// Alternate routes and the NetWare stand-in.
#include "tests/support/mailroom_fixture.h"

#include "dispatcher/errors.h"
#include "dispatcher/netware.h"

using namespace quaytest;

namespace {

// Builds the expected record by hand, so the tests pin the layout on disk: target at 0,
// application at 24, owner at 48, route at 72. The route has 312 - 72 = 240 bytes, 239 characters
// and a closing zero. Bytes past each text stay zero. The arguments follow the record's order, not
// the order the calls take.
Bytes HandMadeRoute(const char* target, const char* app, const char* owner, const char* route) {
  Bytes r(312, 0);
  PutText(r, 0, target);
  PutText(r, 24, app);
  PutText(r, 48, owner);
  PutText(r, 72, route);
  return r;
}

// Joins records with nothing between them, so comparing the result with the whole file also
// catches stray bytes and a wrong order.
Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

class RoutesTest : public MailroomTest {
 protected:
  void SetUp() override {
    MailroomTest::SetUp();
    WriteNames({});
    ASSERT_EQ(Start(), 0);
  }
  // Passes copies because the call upper-cases names in the caller's buffers and so needs writable
  // memory. The target comes third here but first in the record.
  int16_t Set(const char* app, const char* owner, const char* target, const char* route) {
    std::string a = app, o = owner, t = target, r = route;
    return _NetSetAltRoute(a.data(), o.data(), t.data(), r.data());
  }
  // Folds the return code and the route into one string, so a failed lookup compares as "error
  // -29". The buffer holds the longest route, 239 characters, and its closing zero.
  std::string Get(const char* app, const char* target) {
    std::string a = app, t = target;
    char route[240];
    int16_t rc = _NetGetAltRoute(a.data(), t.data(), route);
    return rc == 0 ? std::string(route) : "error " + std::to_string(rc);
  }
  int16_t Delete(const char* app, const char* owner) {
    std::string a = app, o = owner;
    return _NetDeleteAltRoutes(a.data(), o.data());
  }
};

TEST_F(RoutesTest, NoTableMeansNotFound) {
  // A lookup returns -29 itself, while a delete returns the general -8 and leaves the detail in
  // the last error code.
  EXPECT_EQ(Get("MLNORVEL", "BOB"), "error -29");
  EXPECT_EQ(Delete("MLNORVEL", "GATE"), -8);
  EXPECT_EQ(LastErrorCode(), -1220);
}

TEST_F(RoutesTest, AppendsRecordsByteForByte) {
  // Both calls name the same application and target, once in lower case. The second must add a
  // record rather than replace the first, and only the route text keeps its case.
  ASSERT_EQ(Set("mlnorvel", "gate", "bob", "GATE!bob"), 0);
  ASSERT_EQ(Set("MLNORVEL", "OTHER", "BOB", "OTHER!BOB"), 0);
  EXPECT_EQ(ReadHostFile(Host("ROUTES.DAT")),
            Join({HandMadeRoute("BOB", "MLNORVEL", "GATE", "GATE!bob"),
                  HandMadeRoute("BOB", "MLNORVEL", "OTHER", "OTHER!BOB")}));
}

TEST_F(RoutesTest, FirstRouteWinsUntilItsOwnerDeletes) {
  ASSERT_EQ(Set("MLNORVEL", "GATE", "BOB", "GATE!BOB"), 0);
  ASSERT_EQ(Set("MLNORVEL", "OTHER", "BOB", "OTHER!BOB"), 0);
  ASSERT_EQ(Set("OTHERAPP", "GATE", "CAROL", "GATE!CAROL"), 0);
  // Two records match here; the earlier one in the file answers.
  EXPECT_EQ(Get("MLNORVEL", "bob"), "GATE!BOB");
  EXPECT_EQ(Get("MLNORVEL", "CAROL"), "error -29");   // another application only
  // A record goes only when application and owner both match: GATE's route for OTHERAPP stays, and
  // the remaining records keep their order.
  ASSERT_EQ(Delete("mlnorvel", "gate"), 0);
  EXPECT_EQ(Get("MLNORVEL", "BOB"), "OTHER!BOB");
  EXPECT_EQ(Get("OTHERAPP", "CAROL"), "GATE!CAROL");
  EXPECT_EQ(ReadHostFile(Host("ROUTES.DAT")),
            Join({HandMadeRoute("BOB", "MLNORVEL", "OTHER", "OTHER!BOB"),
                  HandMadeRoute("CAROL", "OTHERAPP", "GATE", "GATE!CAROL")}));
  EXPECT_FALSE(Exists("ROUTES.TMP"));
}

TEST_F(RoutesTest, DeletingAnOwnerWithoutEntriesKeepsTheTable) {
  ASSERT_EQ(Set("MLNORVEL", "GATE", "BOB", "GATE!BOB"), 0);
  const auto before = ReadHostFile(Host("ROUTES.DAT"));
  // Finding nothing to delete is a success as long as the table exists; without a table the same
  // call gives -8.
  ASSERT_EQ(Delete("MLNORVEL", "NOBODY"), 0);
  EXPECT_EQ(ReadHostFile(Host("ROUTES.DAT")), before);
  EXPECT_FALSE(Exists("ROUTES.TMP"));
}

TEST_F(RoutesTest, UpperCasesTheCallersBuffers) {
  char app[] = "mlnorvel", owner[] = "gate", target[] = "bob", route[] = "gate!bob";
  ASSERT_EQ(_NetSetAltRoute(app, owner, target, route), 0);
  EXPECT_STREQ(app, "MLNORVEL");
  EXPECT_STREQ(owner, "GATE");
  EXPECT_STREQ(target, "BOB");
  EXPECT_STREQ(route, "gate!bob");   // the route text is kept as given
}

TEST_F(RoutesTest, OverlongValuesAreRefusedAndNothingIsWritten) {
  // Each refused value is one character too long: a 240-character route leaves no room for the
  // zero in 240 bytes, nor does a 24-character name in 24. The 239-character route is the longest
  // that fits.
  std::string longRoute(240, 'R'), route239(239, 'R'), longName(24, 'N');
  EXPECT_EQ(Set("MLNORVEL", "GATE", "BOB", longRoute.c_str()), -8);
  EXPECT_EQ(LastErrorCode(), quay::kErrRouteTooLong);
  EXPECT_EQ(ErrorText(), "Route is longer than 239 characters.");
  EXPECT_EQ(Set("MLNORVEL", longName.c_str(), "BOB", "R"), -8);
  EXPECT_EQ(Set(longName.c_str(), "GATE", "BOB", "R"), -8);
  EXPECT_EQ(Set("MLNORVEL", "GATE", longName.c_str(), "R"), -8);
  EXPECT_EQ(LastErrorCode(), quay::kErrNameTooLong);
  // Must come before the valid call below, which creates the table.
  EXPECT_FALSE(Exists("ROUTES.DAT"));
  ASSERT_EQ(Set("MLNORVEL", "GATE", "BOB", route239.c_str()), 0);
  EXPECT_EQ(Get("MLNORVEL", "BOB"), route239);
  EXPECT_EQ(Delete(longName.c_str(), "GATE"), -8);
  std::string a = "MLNORVEL";
  char out[240];
  EXPECT_EQ(_NetGetAltRoute(a.data(), longName.data(), out), -8);
}

TEST_F(RoutesTest, PartialRecordIsCutBeforeAppending) {
  ASSERT_EQ(Set("MLNORVEL", "GATE", "BOB", "GATE!BOB"), 0);
  Bytes file = ReadHostFile(Host("ROUTES.DAT"));
  Bytes torn = file;
  // The 100 extra bytes are less than one 312-byte record. The table is 412 bytes long, must be
  // cut back to 312, and ends at 624 with the new record; appending at 412 would misalign it.
  torn.insert(torn.end(), 100, 'T');
  WriteHostFile(Host("ROUTES.DAT"), torn);
  ASSERT_EQ(Set("MLNORVEL", "GATE", "CAROL", "GATE!CAROL"), 0);
  EXPECT_EQ(ReadHostFile(Host("ROUTES.DAT")),
            Join({file, HandMadeRoute("CAROL", "MLNORVEL", "GATE", "GATE!CAROL")}));
}

class NetWareTest : public MailroomTest {
 protected:
  // Sets the fake library's variables anew for each test, so a login name that one test unsets is
  // back for the next. The log lies beside the mailroom directory, not in it.
  void SetUp() override {
    MailroomTest::SetUp();
    log_ = dir_ + "-nw.log";
    ::setenv("FAKENW_LOG", log_.c_str(), 1);
    ::setenv("FAKENW_LOGIN", "clerk2", 1);
    ::setenv("FAKENW_USERS", "SALES=12,ABCDEFGHIJKLMNOPQRSTUVW=14", 1);
    ::unsetenv("FAKENW_FAIL");
    WriteNames({HandMadeNameRecord("CLERK2", "MLNORVEL", "CLERK201", Bytes(16, 0x33))});
  }
  void TearDown() override {
    ::unlink(log_.c_str());
    MailroomTest::TearDown();
  }
  // Reads the file afresh at each call, so lines logged since the last look are seen. A missing
  // log gives an empty list.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Empty when nothing was logged (the fake library was not found).
  std::string FirstLine() const {
    const std::vector<std::string> lines = Log();
    return lines.empty() ? std::string() : lines.front();
  }
  // Gives the first broadcast, or an empty string when none was sent.
  std::string Broadcast() const {
    for (const auto& l : Log())
      if (l.rfind("BROADCAST", 0) == 0) return l;
    return "";
  }
  // Opens a message for sending (mode 0). The notice goes out during this call, so tests can look
  // for it before closing or abandoning the handle.
  int16_t Open(const char* recipient) {
    char q[] = "SALES001", app[] = "MLNORVEL";
    std::string r = recipient;
    return _NetOpen(q, app, r.data(), 0);
  }
  std::string log_;
};

TEST_F(NetWareTest, NoticeOnSend) {
  // The last argument selects the NetWare options: 2 for the notice, 1 for the login name, 3 for
  // both.
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 2), 0);
  EXPECT_TRUE(quay::NetWare().loaded());
  int16_t h = Open("SALES");
  ASSERT_NE(h, 0);
  // The 12 is the number FAKENW_USERS gives SALES, and the sender appears in the case of
  // FAKENW_LOGIN.
  EXPECT_EQ(Broadcast(), "BROADCAST 7 1 12 [SALES has an Orvel message waiting from clerk2.]");
  EXPECT_EQ(FirstLine(), "DRIVE 13 2");   // M: is drive 13
  EXPECT_EQ(_NetAbandon(h), 0);
}

TEST_F(NetWareTest, NoticeIsCutAtSixtyCharacters) {
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 2), 0);
  int16_t h = Open("ABCDEFGHIJKLMNOPQRSTUVW");
  ASSERT_NE(h, 0);
  // The 23-character recipient and the 35 characters of fixed text make 58, which leaves room for
  // two letters of the sender's name.
  EXPECT_EQ(Broadcast(),
            "BROADCAST 7 1 14 [ABCDEFGHIJKLMNOPQRSTUVW has an Orvel message waiting from cl]");
  _NetAbandon(h);
}

TEST_F(NetWareTest, RecipientNotLoggedInGetsNothingAndTheSendWorks) {
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 2), 0);
  int16_t h = Open("NOBODY");
  ASSERT_NE(h, 0);
  EXPECT_EQ(Broadcast(), "");
  // Closed rather than abandoned, since only a finished send shows that the missing notice did not
  // stop delivery.
  EXPECT_EQ(_NetClose(h), 0);
  EXPECT_TRUE(Exists("SALES001.000"));
}

TEST_F(NetWareTest, WithoutTheOptionNothingIsAsked) {
  ASSERT_EQ(Start("M:\\"), 0);
  EXPECT_FALSE(quay::NetWare().loaded());
  int16_t h = Open("SALES");
  ASSERT_NE(h, 0);
  _NetAbandon(h);
  // Not even the drive query may be logged.
  EXPECT_TRUE(Log().empty());
}

TEST_F(NetWareTest, LoginNameReplacesStar) {
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 1), 0);
  // The user buffer has room for a full name because the login name is written over the star.
  char app[] = "MLNORVEL", user[24] = "*", pw[] = "no password needed";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  EXPECT_STREQ(user, "CLERK2");
  EXPECT_STREQ(quay::State().names[9].queue, "CLERK201");
  EXPECT_STREQ(pw, "no password needed");
  auto log = Log();
  // Stops the test here if lines are missing, before the indexing below.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "DRIVE 13 2");
  EXPECT_EQ(log[1], "NUMBER 7");
  EXPECT_EQ(log[2], "INFO 7 3");
}

TEST_F(NetWareTest, NoLoginNameIsNotFound) {
  ::unsetenv("FAKENW_LOGIN");
  // The start succeeds without a login name; its absence shows only when the star is submitted.
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 1), 0);
  char app[] = "MLNORVEL", user[24] = "*", pw[] = "";
  EXPECT_EQ(_NetSubmitName(app, user, pw), -29);
  // Without the option the star is an ordinary (unknown) name.
  quay::ResetState();
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(_NetSubmitName(app, user, pw), -29);
}

TEST_F(NetWareTest, MailroomWithoutDriveUsesTheCurrentDrive) {
  // The path below names no drive, so the current one decides the query.
  ASSERT_EQ(plat::SelectDrive('M'), 0);
  ASSERT_EQ(Start("\\", 0, 0, 0, 1), 0);
  char app[] = "MLNORVEL", user[24] = "*", pw[] = "";
  ASSERT_EQ(_NetSubmitName(app, user, pw), 0);
  EXPECT_EQ(FirstLine(), "DRIVE 13 2");
  plat::SelectDrive('C');
}

TEST_F(NetWareTest, DriveOfTheMailroomPath) {
  // N and M are the same directory; with N current, a path without a drive
  // letter uses N (14), a path naming M uses 13, and a host path the
  // first drive whose directory holds it (M).
  ::setenv("ORVEL_DRIVES", ("C=/,M=" + dir_ + ",N=" + dir_).c_str(), 1);
  // Makes the new drive list take effect before N is selected from it. Drives count from A as 1,
  // hence 13 for M and 14 for N.
  plat::DrivesReload();
  ASSERT_EQ(plat::SelectDrive('N'), 0);
  // Kept in a variable of its own because the table below holds a pointer into it.
  const std::string host = dir_ + "/";
  struct Case {
    const char* mailroom;
    const char* drive;
  } cases[] = {
      {"\\", "DRIVE 14 2"},
      {host.c_str(), "DRIVE 13 2"},
      {"", "DRIVE 14 2"},
      {"M:\\", "DRIVE 13 2"},
      {"m:\\", "DRIVE 13 2"},
      {"M:/", "DRIVE 13 2"},
      {"N:\\", "DRIVE 14 2"},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh state and an empty log; otherwise the first line could be an
    // earlier case's answer.
    quay::ResetState();
    ::unlink(log_.c_str());
    ASSERT_EQ(Start(c.mailroom, 0, 0, 0, 1), 0) << c.mailroom;
    char app[] = "MLNORVEL", user[24] = "*", pw[] = "";
    EXPECT_EQ(_NetSubmitName(app, user, pw), 0) << c.mailroom;
    ASSERT_FALSE(Log().empty()) << c.mailroom;
    EXPECT_EQ(FirstLine(), c.drive) << c.mailroom;
  }
  // The current drive belongs to the whole process, so it is set back to C for what runs next.
  plat::SelectDrive('C');
}

TEST_F(NetWareTest, TerminateReleasesTheLibrary) {
  ASSERT_EQ(Start("M:\\", 0, 0, 0, 3), 0);
  EXPECT_TRUE(quay::NetWare().loaded());
  // Success is 1 here, not 0 as with most of the other calls in these tests.
  EXPECT_EQ(_NetTerminate(), 1);
  EXPECT_FALSE(quay::NetWare().loaded());
}
