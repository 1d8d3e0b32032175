/*
 * Checks how DOS-style patterns find files in a host tree: first the wildcard matcher alone, then
 * searches on a mapped drive, then names outside ASCII. Each fixture builds a temporary tree, maps
 * it as T: and calls First, then Next until a code other than kOk comes back, joining the names
 * into one string. That string is compared whole, so the tests fix the order of the results as
 * well as their number. The last tests go the other way and check which host bytes a DOS name
 * leads to.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fs/dosfs.h"
#include "tests/support/temp_tree.h"

namespace {

using fstest::DriveMap;
using fstest::TempTree;
namespace os2 = plat::os2;

// The table pins the rules that differ from a plain glob: "*.*" matches README although it has no
// dot, "LETTER.*" matches LETTER, and "*." takes README but not read.me. A "?" stands for exactly
// one character, so "?.NMG" refuses both AB.NMG and .NMG. The pattern must use up the whole name,
// which is why "*.TXT" refuses notes.txt.bak.
TEST(Wildcards, Os2Rules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README", true},       {"*.*", "notes.txt", true},   {"*.*", "a.b.c", true},
      {"*", "notes.txt", true},      {"*.TXT", "notes.txt", true}, {"*.TXT", "notes.txt.bak", false},
      {"*.TXT", "NOTES", false},     {"LETTER.*", "LETTER", true}, {"LETTER.*", "letter.doc", true},
      {"LETTER.*", "LETTERS", false}, {"*.", "README", true},      {"*.", "read.me", false},
      {"?.NMG", "A.NMG", true},      {"?.NMG", "AB.NMG", false},   {"?.NMG", ".NMG", false},
      {"Q.???", "q.000", true},      {"Q.???", "Q.00", false},     {"Q.A*", "Q.A37", true},
      {"*A*B", "xxAyyB", true},      {"*A*B", "xxAyyBz", false},   {"NAMES.DAT", "names.dat", true},
      {"NAMES.DAT", "NAMES.DA", false}, {"", "", true},            {"*", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("b.txt", "b");
    tree.File("A.TXT", "aa");
    tree.File("readme", "r");
    tree.File(".secret", "s");
    tree.Dir("Sub");
    tree.Dir(".git");
    tree.File("Sub/inner.txt", "i");
  }
  // A code other than kOk ends the loop, so an empty result means either no match or a failed
  // First; the error codes are checked by calling First directly.
  std::string List(const std::string& pattern, unsigned include) {
    plat::DirSearch s;
    plat::FindEntry e;
    std::string out;
    for (int rc = s.First(pattern, include, e); rc == os2::kOk; rc = s.Next(e)) out += e.name + ";";
    return out;
  }
  TempTree tree;
  // Reads tree.root(), so tree has to be declared above it.
  DriveMap drives{"C=/,T=" + tree.root()};
};

TEST_F(Search, AttributesChooseWhatIsListed) {
  using namespace plat::attr;
  EXPECT_EQ(List("T:\\*.*", kNormal), "A.TXT;b.txt;readme;");
  // Asking for directories adds them to the ordinary files instead of replacing them. Names come
  // in byte order, so upper case goes first: A.TXT, Sub, b.txt.
  EXPECT_EQ(List("T:\\*.*", kDirectory), "A.TXT;Sub;b.txt;readme;");
  EXPECT_EQ(List("T:\\*.*", kDirectory | kHidden), ".git;.secret;A.TXT;Sub;b.txt;readme;");
  EXPECT_EQ(List("T:\\*.TXT", kNormal), "A.TXT;b.txt;");
  EXPECT_EQ(List("T:/sub/*.*", kNormal), "inner.txt;");
  EXPECT_EQ(List("T:\\NOTHING.*", kNormal), "");
}

TEST_F(Search, RelativePatternsUseTheDrivesDirectory) {
  // The bare "*.*" below needs both this directory and the drive selection, while "T:*.TXT" names
  // its drive and needs only the directory.
  ASSERT_EQ(plat::ChangeDir("T:\\SUB"), os2::kOk);
  ASSERT_EQ(plat::SelectDrive('T'), os2::kOk);
  EXPECT_EQ(List("*.*", plat::attr::kNormal), "inner.txt;");
  EXPECT_EQ(List("T:*.TXT", plat::attr::kNormal), "inner.txt;");
  EXPECT_EQ(List("..\\*.TXT", plat::attr::kNormal), "A.TXT;b.txt;");
}

TEST_F(Search, EntriesCarrySizeAndStamp) {
  plat::DirSearch s;
  plat::FindEntry e;
  ASSERT_EQ(s.First("T:\\A.TXT", 0, e), os2::kOk);
  EXPECT_EQ(e.name, "A.TXT");
  EXPECT_EQ(e.size, 2u);
  EXPECT_EQ(e.attributes, plat::attr::kNormal);
  EXPECT_NE(e.date, 0u);
  EXPECT_TRUE(s.open());
  // First already delivered the only match. Next gives the same code again after Close.
  EXPECT_EQ(s.Next(e), os2::kNoMoreFiles);
  s.Close();
  EXPECT_FALSE(s.open());
  EXPECT_EQ(s.Next(e), os2::kNoMoreFiles);
}

TEST_F(Search, MissingDirectoryAndBadPatterns) {
  plat::DirSearch s;
  plat::FindEntry e;
  EXPECT_EQ(s.First("T:\\NODIR\\*.*", 0, e), os2::kPathNotFound);
  EXPECT_EQ(s.First("Q:\\*.*", 0, e), os2::kInvalidDrive);
  EXPECT_EQ(s.First("T:\\A|B*", 0, e), os2::kInvalidName);
  EXPECT_EQ(s.First("T:\\", 0, e), os2::kNoMoreFiles);
}

TEST_F(Search, HostNamesAnOs2SystemCouldNotHoldAreLeftOut) {
  // In a DOS path "?" would read as a wildcard and ":" as the end of a drive letter.
  tree.File("what?", "w");
  tree.File("a:b", "w");
  EXPECT_EQ(List("T:\\*", plat::attr::kNormal), "A.TXT;b.txt;readme;");
}

}  // namespace

namespace {

// Host names in UTF-8 (and a stray Latin-1 byte) seen through the DOS
// namespace: listed in code page 437, found again by that name at their
// real bytes, and new names made in the locale's encoding (UTF-8 here).
class HostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LC_ALL", "C.UTF-8", 1);  // before the locale is first read
    tree.File("caf\xC3\xA9.txt", "utf8");
    tree.File("na\xEFve.txt", "latin1");
    tree.File("\xE6\x97\xA5\xE6\x9C\xAC.txt", "cjk");
    tree.Dir("r\xC3\xA9pertoire");
  }
  std::string List(const std::string& pattern) {
    plat::DirSearch s;
    plat::FindEntry e;
    std::string out;
    for (int rc = s.First(pattern, plat::attr::kDirectory, e); rc == os2::kOk; rc = s.Next(e)) out += e.name + ";";
    return out;
  }
  std::string Host(const std::string& dos) {
    std::string host;
    EXPECT_EQ(plat::ResolvePath(dos, host), os2::kOk) << dos;
    return host;
  }
  TempTree tree;
  DriveMap drives{"C=/,T=" + tree.root()};
};

TEST_F(HostNames, ListedInCodePage437AndOpenedByTheirRealBytes) {
  // The two CJK characters have no place in code page 437 and show as 0xFE each, while the lone
  // 0xEF is not valid UTF-8 here and passes through unchanged.
  EXPECT_EQ(List("T:\\*.TXT"), "caf\x82.txt;na\xEFve.txt;\xFE\xFE.txt;");
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {
      {"T:\\caf\x82.txt", "caf\xC3\xA9.txt"},
      {"T:\\CAF\x82.TXT", "caf\xC3\xA9.txt"},            // ASCII letters in any case
      {"T:\\caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},        // the host's own bytes still work
      {"T:\\NA\xEFVE.TXT", "na\xEFve.txt"},             // a byte that is no UTF-8 stays
      {"T:\\\xFE\xFE.TXT", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},  // the one name it can be
      {"T:\\R\x82PERTOIRE\\NEW\x82.TXT", "r\xC3\xA9pertoire/NEW\xC3\xA9.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Host(c.dos), tree.host(c.host)) << c.dos;
  EXPECT_TRUE(plat::FileExistsHost("T:\\caf\x82.TXT"));
}

TEST_F(HostNames, NewNamesAreWrittenInTheLocaleEncodingAndShownInCodePage437) {
  EXPECT_EQ(plat::MakeDir("T:\\NEU\x82"), os2::kOk);
  EXPECT_TRUE(tree.Exists("NEU\xC3\xA9"));
  EXPECT_FALSE(tree.Exists("NEU\x82"));
  ASSERT_EQ(plat::ChangeDir("T:\\R\x82PERTOIRE"), os2::kOk);
  std::string cwd;
  ASSERT_EQ(plat::CurrentDir('T', cwd), os2::kOk);
  // The answer has the case found on disk, not the upper case given to ChangeDir, and carries
  // neither drive nor leading backslash.
  EXPECT_EQ(cwd, "r\x82pertoire");
  std::string dos;
  ASSERT_TRUE(plat::HostToDos(tree.host("r\xC3\xA9pertoire"), dos));
  EXPECT_EQ(dos, "T:\\r\x82pertoire");
  // Renamed to another case of itself and to a new name: in UTF-8 too.
  EXPECT_EQ(plat::FileRenameHost("T:\\caf\x82.txt", "T:\\CAF\x82.TXT"), os2::kOk);
  EXPECT_TRUE(tree.Exists("CAF\xC3\xA9.TXT"));
  EXPECT_EQ(plat::FileRenameHost("T:\\CAF\x82.TXT", "T:\\men\x81.txt"), os2::kOk);
  EXPECT_TRUE(tree.Exists("men\xC3\xBC.txt"));
  EXPECT_EQ(tree.Read("men\xC3\xBC.txt"), "utf8");
}

// Two names that both read as substitutes are ambiguous: neither is taken.
TEST_F(HostNames, TwoNamesWithTheSameCodePage437FormAreNotGuessed) {
  // Also two CJK characters before .txt, so it reads as the same two 0xFE bytes as the fixture's
  // file.
  tree.File("\xE4\xB8\xAD\xE6\x96\x87.txt", "other");
  EXPECT_FALSE(plat::FileExistsHost("T:\\\xFE\xFE.TXT"));
}

}  // namespace
