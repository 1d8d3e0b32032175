// The help viewer control (control type 6): shows one topic of the help
// file in a framed area with a scroll bar, lets the user move between the
// topic's links and follow them, and keeps a history to go back.
#pragma once
#include <cstdint>

// Registers control type 6.  0 or -500.
int16_t HelpViewerRegister();

// Operations on the viewer registered under `id`.
// Opens the file (read, others may not write) and reads its header: 0,
// kHelpErrFormat (the header is kept all the same), or a negative file code.
int16_t HelpViewerOpen(uint16_t id, const char* path);
// Shows the topic numbered `topic` from its first line, the topic shown
// before going onto the history: 0, kHelpErrNoTopic when the index has no
// such topic or its record is damaged, kErrNoMemory (shown) when the pool
// has no room; in both cases nothing changes.
int16_t HelpViewerShowTopic(uint16_t id, int16_t topic);
// Shows the topic on top of the history again as it was left; nothing
// when the history is empty (or, after -500, when the pool has no room).
void HelpViewerBack(uint16_t id);

// What the viewer shows (tests, and the dialog's checks).
struct HelpViewerState {
  bool hasTopic;
  uint32_t topicOffset;
  char title[24];
  int lines;
  int links;
  int firstLine;
  int selected;  // -1 none
  int historyDepth;
};
bool HelpViewerQuery(uint16_t id, HelpViewerState* state);
