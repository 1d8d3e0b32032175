// The delivered help file, walked whole, and its coverage of every item a
// user can ask help for, taken from the dialog, menu and message tables.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shell/help/help_context.h"
#include "helpfile/help_file.h"
#include "tests/support/help_bytes.h"
#include "shell/menu/menu_dispatch.h"
#include "shell/menu/menu_table.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/table.h"

namespace {

using namespace help_test;

class HelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(ORVEL_HELP_FILE, std::ios::binary);
    ASSERT_TRUE(in) << ORVEL_HELP_FILE;
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
    src_ = Source(bytes_);
    ASSERT_EQ(HelpReadHeader(src_, &header_), 0);
  }
  // The topic's text at an offset, after the viewer's own checks.
  bool Text(uint32_t offset, std::vector<uint8_t>* text, HelpTopicShape* shape) {
    char title[kHelpTitleSize];
    uint16_t length;
    if (HelpReadTopicHead(src_, offset, title, &length) < 0) return false;
    text->assign(bytes_.begin() + offset + kHelpTopicHeadSize, bytes_.begin() + offset + kHelpTopicHeadSize + length);
    text->push_back(0);
    return HelpScanTopic(text->data(), length, shape);
  }
  uint32_t Offset(int16_t number) { return TopicOffset(bytes_, number); }

  Bytes bytes_;
  HelpSource src_{};
  HelpHeader header_{};
};

// Every topic reachable from the index, and every link of each, leads to
// a topic the viewer accepts; no line is wider than the viewer.
TEST_F(HelpFile, EveryLinkLeadsToATopicAndEveryLineFits) {
  std::set<uint32_t> seen;
  std::vector<uint32_t> todo = IndexOffsets(bytes_, header_);
  int links = 0;
  while (!todo.empty()) {
    const uint32_t offset = todo.back();
    todo.pop_back();
    if (!seen.insert(offset).second) continue;
    std::vector<uint8_t> text;
    HelpTopicShape shape{};
    ASSERT_TRUE(Text(offset, &text, &shape)) << "topic at " << offset;
    const auto length = static_cast<uint16_t>(text.size() - 1);
    for (int n = 0; n < shape.lines; ++n) {
      HelpLine line;
      ASSERT_TRUE(HelpGetLine(text.data(), length, n, &line));
      EXPECT_LE(line.visibleLength, kHelpTextWidth) << "topic at " << offset << " line " << n;
    }
    for (int i = 0; i < shape.links; ++i) {
      HelpLink link;
      ASSERT_TRUE(HelpGetLink(text.data(), length, i, &link));
      uint32_t target;
      ASSERT_EQ(HelpLinkTarget(src_, header_, link.number, &target), 0) << "topic at " << offset;
      todo.push_back(target);
      ++links;
    }
  }
  EXPECT_GT(links, 100);
}

// The list of topics leads, link by link, to every topic of the file.
TEST_F(HelpFile, TheListOfTopicsReachesEveryTopic) {
  const std::vector<uint32_t> index = IndexOffsets(bytes_, header_);
  const std::set<uint32_t> all(index.begin(), index.end());
  std::set<uint32_t> reached;
  std::vector<uint32_t> todo = {Offset(kHelpTopicList)};
  while (!todo.empty()) {
    const uint32_t offset = todo.back();
    todo.pop_back();
    if (!reached.insert(offset).second) continue;
    std::vector<uint8_t> text;
    HelpTopicShape shape{};
    ASSERT_TRUE(Text(offset, &text, &shape));
    for (int i = 0; i < shape.links; ++i) {
      HelpLink link;
      uint32_t target;
      ASSERT_TRUE(HelpGetLink(text.data(), static_cast<uint16_t>(text.size() - 1), i, &link));
      ASSERT_EQ(HelpLinkTarget(src_, header_, link.number, &target), 0);
      todo.push_back(target);
    }
  }
  std::string unreached;
  for (uint32_t offset : all) {
    if (reached.count(offset)) continue;
    char title[kHelpTitleSize];
    uint16_t length;
    HelpReadTopicHead(src_, offset, title, &length);
    unreached += std::string(title) + "\n";
  }
  EXPECT_TRUE(unreached.empty()) << unreached;
}

// The viewer's text area is the help dialog's viewer item less its frame.
TEST_F(HelpFile, WidthIsTheViewersTextArea) {
  const DialogDef* help = DialogTableDef(kDlgHelp);
  ASSERT_NE(help, nullptr);
  const DialogItem* viewer = nullptr;
  for (int i = 0; i < help->count; ++i)
    if (help->items[i].type == kCtlHelpViewer) viewer = &help->items[i];
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->right - viewer->left + 1 - 2, kHelpTextWidth);
  EXPECT_EQ(viewer->bottom - viewer->top + 1 - 2, kHelpTextRows);
}

// Every number F1 can ask for has a topic of its own, not the "no help" one.
TEST_F(HelpFile, EveryControlCommandAndMessageHasItsOwnTopic) {
  const uint32_t none = Offset(kHelpTopicNone);
  ASSERT_NE(none, 0u);
  ASSERT_NE(Offset(kHelpTopicList), 0u);
  std::vector<std::string> missing;
  auto check = [&](int16_t number, const std::string& what) {
    const uint32_t offset = Offset(number);
    if (offset == 0 || offset == none) missing.push_back(what + " " + std::to_string(number));
  };
  int controls = 0;
  for (int n = 0; n < kDialogCount; ++n) {
    const DialogDef* def = DialogTableDef(n);
    if (!def) continue;
    for (int i = 0; i < def->count; ++i) {
      const DialogItem& item = def->items[i];
      // Types 1-6 take the focus by Tab; buttons hold it while they act
      // and are the first focus of several dialogs.
      if (item.type < kCtlListBox || item.type > kCtlButton) continue;
      check(static_cast<int16_t>(item.id), "dialog " + std::to_string(n) + " control");
      ++controls;
    }
  }
  EXPECT_GT(controls, 200);
  const MenuRecord* menu = MenuTable();
  for (int i = 0; i < kMenuRecordCount; ++i)
    if (menu[i].command >= kCommandFirst && menu[i].command <= kCommandLast)
      check(static_cast<int16_t>(menu[i].command), "menu command");
  for (int id = kCommandFirst; id <= kCommandLast; ++id) check(static_cast<int16_t>(id), "command id");
  for (int i = 0; i < MsgTableSize(); ++i) check(MsgTableAt(i)->code, "message");
  check(kMsgRouteError, "message");  // what every route error box pushes
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (const std::string& m : missing) all += m + "\n";
    return all;
  }();
}

}  // namespace
