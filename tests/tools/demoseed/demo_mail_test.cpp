// The demo's seeded mail, for each demo user: from the other demo users
// only, the draft to one of them, Cc and trails naming demo users, and
// texts that name only the people the message is between.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "store/record.h"
#include "tools/demoseed/seed.h"

namespace {

const std::vector<std::string> kUsers = {"ALICE", "BOB", "CAROL"};

bool IsUser(const std::string& name) { return std::find(kUsers.begin(), kUsers.end(), name) != kUsers.end(); }

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "Alice" and the like, as the texts write the names.
std::set<std::string> NamesIn(const std::string& text) {
  std::set<std::string> out;
  for (const std::string& u : kUsers) {
    std::string lower = u;
    for (std::size_t i = 1; i < lower.size(); ++i) lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
    if (text.find(lower) != std::string::npos || text.find(u) != std::string::npos) out.insert(u);
  }
  return out;
}

TEST(DemoMail, EachUsersMailIsBetweenDemoUsersAndMakesSenseForThem) {
  std::set<std::string> mailboxes;
  for (const std::string& user : kUsers) {
    SCOPED_TRACE(user);
    const std::vector<SeedMessage> mail = DemoMessages(user, kUsers, "D:\\FIGURES.TXT", "D:\\AGENDA.TXT");
    ASSERT_FALSE(mail.empty());
    std::string all;
    int drafts = 0, certified = 0;
    for (const SeedMessage& m : mail) {
      SCOPED_TRACE(m.subject);
      all += m.from + "|" + m.subject + "|" + m.body + "\n";
      // Between the user and another demo user, one way or the other.
      const std::string other = m.draft ? m.to : m.from;
      EXPECT_EQ(m.draft ? m.from : m.to, user);
      EXPECT_TRUE(IsUser(other)) << other;
      EXPECT_NE(other, user);
      drafts += m.draft;
      certified += (m.handling & kHandlingCertified) != 0;
      if (!m.cc.empty()) {
        EXPECT_TRUE(IsUser(m.cc)) << m.cc;
        EXPECT_NE(m.cc, user);
      }
      // Every line of a trail names the user or the other one.
      for (std::size_t at = 0, end; (end = m.trail.find("\r\n", at)) != std::string::npos; at = end + 2) {
        const std::string who = Trim(m.trail.substr(at + 15, 22));
        EXPECT_TRUE(who == user || who == other) << who;
      }
      // The text speaks of no third person.
      for (const std::string& named : NamesIn(m.subject + " " + m.body))
        EXPECT_TRUE(named == user || named == other || named == m.cc) << named << " in " << m.body;
    }
    EXPECT_EQ(drafts, 1);
    EXPECT_EQ(certified, 1);
    mailboxes.insert(all);
  }
  EXPECT_EQ(mailboxes.size(), kUsers.size()) << "every user gets the same mail";
}

}  // namespace
