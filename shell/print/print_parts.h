// The printed parts: what the mailbox screen shows, and the names lists.
#pragma once

// Every marked line of the mailbox list (or the current one), in list
// order: marked read, then printed as the viewed message is; one device
// opening, a form feed after each.
void PrintMarkedItems();
// The message being viewed, wrapped in lines of 77 after two blanks.
void PrintViewedMessage();
// "Mailbox list for " NAME, a blank line, and every list line cut to 78.
void PrintMailboxList();
// Names table t (auto-login list, address books, mailing lists) as one
// part; stored passwords never reach the printer.
void PrintNamesTable(int t);
