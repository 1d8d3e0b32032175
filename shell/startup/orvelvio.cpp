/*
 * Hands the command line to OrvelMain and returns its exit code.
 */
#include "shell/startup/startup.h"

int main(int argc, char** argv) { return OrvelMain(argc, argv); }
