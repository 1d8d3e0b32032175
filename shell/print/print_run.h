// The print run: which parts to print, in which order, how many copies.
// The parts write through the printer device (print_device.h).
#pragma once
#include <cstdint>

// Print mode bits, printed in this order within each copy.
constexpr uint16_t kPrintMarked = 0x01;         // marked mailbox items
constexpr uint16_t kPrintViewed = 0x02;         // the message being viewed
constexpr uint16_t kPrintMailboxList = 0x04;
constexpr uint16_t kPrintAutoLogin = 0x08;
constexpr uint16_t kPrintPersonalBook = 0x10;
constexpr uint16_t kPrintPublicBook = 0x20;
constexpr uint16_t kPrintPersonalLists = 0x40;
constexpr uint16_t kPrintPublicLists = 0x80;

// Prints `copies` copies of every part whose bit is set in `mode`, with
// "Printing..." on the status line.
void PrintParts(uint16_t mode, int copies);
// The Print dialog on the menu bar `bar`, then PrintParts; false when
// nothing was printed (cancelled, or no copies).
bool PrintRun(uint16_t mode, uint16_t bar);
