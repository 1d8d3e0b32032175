/*
 * Program entry point: hands the command line to OrvelMain and returns its result.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return OrvelMain(argc, argv); }
