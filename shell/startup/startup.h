// The program's entry sequence, main-screen run and exit path.
#pragma once

// Exit code 0 after a normal exit, 1 after any start-up failure.
int OrvelMain(int argc, char** argv);

