// The help context stack: one 16-bit topic per open dialog level, plus one
// while a message box is up.  The help viewer shows the topic on top.
#pragma once
#include <cstdint>

#include "helpfile/help_file.h"  // kHelpTopicList
#include "ui/dialog/dialog.h"

constexpr int kHelpContextMax = 32;

// Back to one entry holding `first` (the main screen's initialisation).
void HelpContextReset(int16_t first);
void HelpContextPush(int16_t topic);
void HelpContextPop();
void HelpContextSetTop(int16_t topic);
int16_t HelpContextTop();  // 0 when empty
int HelpContextDepth();

// What every dialog handler does with the stack: takes an entry on
// EvInit and records the first word of EvFocusGained and EvMenuHighlight.
// Call before the handler's own work.
void HelpContextTrack(const UiEvent* ev);
// The handler ends its dialog: gives its entry back.  Answers `closing`.
int16_t HelpContextLeave(int16_t closing);

// Hooks the message boxes use to push and pop their codes and to run
// help when F1 is pressed in them.
void HelpContextInstallBoxHooks(void (*runHelp)(), bool (*helpRunning)());
