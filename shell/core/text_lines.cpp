/*
 * Cuts an open file into lines with a small state machine: chunks are read into a pool block,
 * copied out and fed byte by byte to addChar, which hands over each finished line. The flags live
 * outside the read loop, so a CR LF pair split between two chunks still ends one line.
 */
#include "shell/core/text_lines.h"

#include "ui/files/files.h"
#include "ui/mem/mem.h"

namespace {
constexpr int kReadBuffer = 1024;
constexpr char kCtrlZ = 26;
}  // namespace

int16_t ReadTextLines(int16_t fh, int keep, const std::function<void(const std::string&)>& onLine) {
  MemGuard buffer(MemAlloc(kReadBuffer));
  if (!buffer.get()) return kErrNoMemory;
  std::string line;
  bool skipping = false, pendingCtrlZ = false, afterCr = false, any = false;
  auto endLine = [&]() {
    onLine(line);
    line.clear();
    skipping = false;
    any = false;
  };
  auto addChar = [&](char c) {
    if (c == '\n') {
      if (!afterCr) endLine();
      afterCr = false;
      return;
    }
    afterCr = (c == '\r');
    if (afterCr) {
      endLine();
      return;
    }
    any = true;
    if (skipping) return;
    if (static_cast<int>(line.size()) < keep) line += c; else skipping = true;
  };
  for (;;) {
    auto* bytes = static_cast<char*>(MemLock(buffer.get()));
    const int32_t got = FileReadQuiet(fh, bytes, kReadBuffer);
    if (got <= 0) {
      MemUnlock(buffer.get());
      if (got < 0 && got != kFileErrEof) return static_cast<int16_t>(got);
      break;
    }
    // Copy out first: handling a line may allocate and move blocks.
    const std::string chunk(bytes, static_cast<std::size_t>(got));
    MemUnlock(buffer.get());
    for (char c : chunk) {
      // A Ctrl-Z waits here until another byte proves it is not the last one.
      if (pendingCtrlZ) {
        addChar(kCtrlZ);
        pendingCtrlZ = false;
      }
      if (c == kCtrlZ) pendingCtrlZ = true; else addChar(c);
    }
  }
  // A last line without a line end is still handed on.
  if (any) onLine(line);
  return 0;
}
