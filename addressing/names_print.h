// Printing a names list as one printed part.  The printer side implements
// the sink; the lines are the same whatever prints them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class PrintPartSink {
 public:
  virtual ~PrintPartSink() = default;
  // Each answers 0 or a negative code; the first failure ends the part.
  virtual int16_t OpenPart() = 0;
  virtual int16_t WriteLine(const char* text) = 0;
  virtual int16_t EndPart() = 0;
};

// Keeps the lines in memory (tests, previews).
class MemoryPrintSink : public PrintPartSink {
 public:
  int16_t OpenPart() override;
  int16_t WriteLine(const char* text) override;
  int16_t EndPart() override;
  std::vector<std::string> lines;
  int partsOpened = 0, partsEnded = 0;
};

// Writes table t as one part.  Stored passwords are never written.  0, or
// the sink's first failure (the part is still ended when it was opened).
int16_t PrintNamesList(int t, PrintPartSink& sink);
