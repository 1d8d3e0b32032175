// A tiny module for the loader tests.
extern "C" int OrvelTestTriplePlusOne(int x) { return x * 3 + 1; }
extern "C" const char OrvelTestName[] = "TESTMOD";
