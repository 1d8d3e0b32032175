// The program's entry sequence, main-screen run and exit path.
#pragma once

// Exit code 0 after a normal exit, 1 after any start-up failure.
int OrvelMain(int argc, char** argv);

// Extra registrations the screens add to the toolkit chain (menu bar,
// editor, dialog handlers).  Each answers 0 or a negative code; the first
// failure stops the chain.  Set before OrvelMain runs.
using RegisterStep = int (*)();
void AddRegisterStep(RegisterStep step);
