// Every hook the client installs: where a lower layer calls back into the
// shell, listed in one place with why.  Each stage is installed when start-up
// reaches it; a hook installed earlier would run before what it needs.
#pragma once

enum class HookStage {
  kStart,       // before anything registers
  kRegistered,  // control types, command rows and dialog handlers are in
  kMainScreen,  // settings read, dispatcher running, the main screen next
};

void InstallHooks(HookStage stage);
