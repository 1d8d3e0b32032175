// The command table against the menu table and the dialog table: one row
// for every command a menu item sends and for every dialog, nothing else.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/menu/menu_table.h"
#include "shell/startup/command_table.h"
#include "ui/table/table.h"

namespace {

// No command is reached by keys alone: Enter on the mailbox list sends
// kCmdView, which F3-Mailbox carries too.  A key-only command would be
// listed here.
bool KeyOnly(uint16_t) { return false; }

// What is wrong with `rows` against the menu table; empty when right.
std::vector<std::string> CommandProblems(const std::vector<CommandRow>& rows) {
  std::vector<std::string> problems;
  std::map<uint16_t, const MenuRecord*> sent;  // command -> a leaf that sends it
  const MenuRecord* t = MenuTable();
  for (int i = 0; i < kMenuRecordCount; ++i)
    if ((t[i].flags & kMenuLeaf) && MenuSelectable(t[i])) sent[t[i].command] = &t[i];
  std::map<uint16_t, int> count;
  for (const CommandRow& row : rows) {
    const std::string id = std::to_string(row.id);
    if (++count[row.id] == 2) problems.push_back("two rows for " + id);
    if (!row.fn) problems.push_back("no function for " + id);
    const auto leaf = sent.find(row.id);
    if (leaf == sent.end()) {
      if (!KeyOnly(row.id)) problems.push_back("row for " + id + ", which no menu item sends");
    } else if (row.label != leaf->second->label) {
      problems.push_back("row for " + id + " is not labelled with its menu item's constant");
    }
  }
  for (const auto& [command, leaf] : sent)
    if (!count.count(command)) problems.push_back(std::string("no row for ") + leaf->label);
  return problems;
}

// What is wrong with `rows` against the dialog table; empty when right.
std::vector<std::string> DialogProblems(const std::vector<DialogRow>& rows) {
  std::vector<std::string> problems;
  std::map<int, int> count;
  for (const DialogRow& row : rows) {
    const std::string n = std::to_string(row.dialog);
    if (++count[row.dialog] == 2) problems.push_back("two rows for dialog " + n);
    if (!DialogTableDef(row.dialog)) problems.push_back("row for empty dialog " + n);
    if (!row.fn || !row.name || !*row.name) problems.push_back("row for dialog " + n + " without handler or name");
  }
  for (int n = 0; n < kDialogCount; ++n)
    if (DialogTableDef(n) && !count.count(n)) problems.push_back("no row for dialog " + std::to_string(n));
  return problems;
}

std::vector<CommandRow> Commands() { return {CommandRows().begin(), CommandRows().end()}; }
std::vector<DialogRow> Dialogs() { return {DialogRows().begin(), DialogRows().end()}; }

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& p : v) s += p + "\n";
  return s;
}

TEST(CommandTable, OneRowPerMenuCommandLabelledAsTheMenuItem) {
  EXPECT_EQ(Joined(CommandProblems(Commands())), "");
}

TEST(CommandTable, OneRowPerDialogOfTheTable) { EXPECT_EQ(Joined(DialogProblems(Dialogs())), ""); }

// The checks see a dropped, a doubled, a stray and a mislabelled row.
TEST(CommandTable, ChecksCatchDroppedDoubledAndStrayRows) {
  const auto at = [](std::vector<CommandRow>& rows, MenuCommand id) {
    for (auto it = rows.begin(); it != rows.end(); ++it)
      if (it->id == id) return it;
    ADD_FAILURE() << "no row " << id;
    return rows.begin();
  };
  using Edit = void (*)(std::vector<CommandRow>&, decltype(at)&);
  const struct {
    Edit edit;
    std::vector<std::string> problems;
  } commandCases[] = {
      {[](auto& rows, auto& find) { rows.erase(find(rows, kCmdSearch)); },
       {std::string("no row for ") + kLabelSearch}},
      {[](auto& rows, auto& find) { rows.push_back(*find(rows, kCmdSearch)); }, {"two rows for 271"}},
      {[](auto& rows, auto& find) { rows.push_back({kCmdMailboxMenu, kLabelMailboxMenu, find(rows, kCmdSearch)->fn}); },
       {"row for 257, which no menu item sends"}},
      {[](auto& rows, auto& find) { find(rows, kCmdLogin)->label = kLabelLogout; },
       {"row for 273 is not labelled with its menu item's constant"}},
  };
  for (const auto& c : commandCases) {
    std::vector<CommandRow> rows = Commands();
    c.edit(rows, at);
    EXPECT_EQ(CommandProblems(rows), c.problems);
  }

  std::vector<DialogRow> dialogs = Dialogs();
  const DialogRow help = dialogs[39];
  ASSERT_EQ(help.dialog, kDlgHelp);
  dialogs.erase(dialogs.begin() + 39);
  EXPECT_EQ(DialogProblems(dialogs), std::vector<std::string>{"no row for dialog 39"});
  dialogs.push_back(help);
  dialogs.push_back(help);
  dialogs.push_back({static_cast<DialogNumber>(40), "empty", help.fn});
  EXPECT_EQ(DialogProblems(dialogs), (std::vector<std::string>{"two rows for dialog 39", "row for empty dialog 40"}));
}

// Installing fills exactly the rows of the table, dispatcher and engine.
TEST(CommandTable, InstallFillsTheDispatcherAndTheEngine) {
  MenuClearCommands();
  InstallCommands();
  std::map<uint16_t, MenuCommandFn> byId;
  for (const CommandRow& row : CommandRows()) byId[row.id] = row.fn;
  for (uint16_t id = kCommandFirst; id <= kCommandLast; ++id) {
    const auto row = byId.find(id);
    EXPECT_EQ(MenuCommandOf(id), row == byId.end() ? nullptr : row->second) << id;
  }
  for (const DialogRow& row : DialogRows()) EXPECT_EQ(DlgEntry(row.dialog)->handler, row.fn) << row.name;
  MenuClearCommands();
  for (int n = 0; n < kDialogCount; ++n) DlgSetHandler(n, nullptr);
}

}  // namespace
