/*
 * Keeps the text in one block with a gap at the cursor, so typing and deleting there shift no
 * other text. Moving the cursor carries the bytes between the old and the new position across the
 * gap; inserting fills the gap from its front, and erasing merely widens it. Callers therefore
 * move the gap first, then insert or erase. Pointers into the block are not kept between
 * operations, since growing it would make them stale.
 */
#include "editor/gap_text.h"

#include <algorithm>
#include <cstring>

namespace editor {

namespace {

uint8_t* Lock(const GapText& g) { return static_cast<uint8_t*>(MemLock(g.block)); }

void WriteMarks(uint8_t* base, int textEnd) {
  std::memset(base, kLF, kLeadMarks);
  base[textEnd] = kCR;
  std::memset(base + textEnd + 1, kLF, kTrailMarks - 1);
}

}  // namespace

// With 10 bytes of text the block gets 266: textEnd is 214, gapEnd 204, and the gap from 3 to 204
// has room for 201, as the slack also pays for the 55 mark bytes. *g is not written until the
// block is ready.
int16_t GapCreate(GapText* g, const uint8_t* text, int len, int maxBlock) {
  if (len < 0 || len > maxBlock - kMarkBytes) return kEditorErrTooLong;
  const int size = std::min(len + kBlockSlack, maxBlock);
  MemHandle h = MemAlloc(static_cast<uint32_t>(size));
  if (h == 0) return kErrNoMemory;
  auto* base = static_cast<uint8_t*>(MemLock(h));
  if (base == nullptr) {
    MemFree(h);
    return kErrLockFailed;
  }
  // Cursor at the start: the whole text sits after the gap.
  const int textEnd = size - kTrailMarks;
  const int gapEnd = textEnd - len;
  if (len > 0) std::memcpy(base + gapEnd, text, static_cast<size_t>(len));
  WriteMarks(base, textEnd);
  MemUnlock(h);
  g->block = h;
  g->blockSize = size;
  g->maxBlock = maxBlock;
  g->gapStart = kLeadMarks;
  g->gapEnd = static_cast<Offset>(gapEnd);
  g->textEnd = static_cast<Offset>(textEnd);
  return 0;
}

void GapDestroy(GapText* g) {
  MemFree(g->block);
  *g = GapText{};
}

void GapMoveTo(GapText* g, int pos) {
  pos = std::clamp(pos, 0, GapLength(*g));
  const int target = pos + kLeadMarks;
  if (target == g->gapStart) return;
  uint8_t* base = Lock(*g);
  if (target < g->gapStart) {
    // Text [target, gapStart) moves to the end of the gap.
    const int n = g->gapStart - target;
    // memmove, because source and target overlap whenever the move is longer than the gap.
    std::memmove(base + g->gapEnd - n, base + target, static_cast<size_t>(n));
    g->gapStart = static_cast<Offset>(target);
    g->gapEnd = static_cast<Offset>(g->gapEnd - n);
  } else {
    const int n = target - g->gapStart;
    std::memmove(base + g->gapStart, base + g->gapEnd, static_cast<size_t>(n));
    g->gapStart = static_cast<Offset>(g->gapStart + n);
    g->gapEnd = static_cast<Offset>(g->gapEnd + n);
  }
  MemUnlock(g->block);
}

int16_t GapInsert(GapText* g, const uint8_t* bytes, int n) {
  if (n <= 0) return 0;
  const int need = n - GapRoom(*g);
  if (need > 0) {
    // Rounds up to whole steps: 290 missing bytes give 545 / 256 = 2 steps, 512 bytes.
    const int step = (need + kGrowStep - 1) / kGrowStep * kGrowStep;
    int newSize = g->blockSize + step;
    // The last step may be cut short so that a text can always fill the
    // largest block; only a text that cannot fit at all is refused.
    if (newSize > g->maxBlock) {
      if (g->blockSize + need > g->maxBlock) return kEditorErrTooLong;
      newSize = g->maxBlock;
    }
    // No offset has changed yet, so a failed resize leaves the text as it was.
    if (MemResize(g->block, static_cast<uint32_t>(newSize)) == 0) return kErrNoMemory;
    uint8_t* base = Lock(*g);
    const int grow = newSize - g->blockSize;
    const int tail = g->blockSize - g->gapEnd;  // text after the gap and the marks
    // Takes the trailing marks along, so they stay at the very end of the block.
    std::memmove(base + g->gapEnd + grow, base + g->gapEnd, static_cast<size_t>(tail));
    g->gapEnd = static_cast<Offset>(g->gapEnd + grow);
    g->textEnd = static_cast<Offset>(g->textEnd + grow);
    g->blockSize = newSize;
    MemUnlock(g->block);
  }
  uint8_t* base = Lock(*g);
  std::memcpy(base + g->gapStart, bytes, static_cast<size_t>(n));
  g->gapStart = static_cast<Offset>(g->gapStart + n);
  MemUnlock(g->block);
  return 0;
}

void GapEraseForward(GapText* g, int n) {
  // The limit keeps the trailing marks out of the gap.
  n = std::clamp(n, 0, g->textEnd - g->gapEnd);
  g->gapEnd = static_cast<Offset>(g->gapEnd + n);
}

void GapEraseBackward(GapText* g, int n) {
  n = std::clamp(n, 0, g->gapStart - kLeadMarks);
  g->gapStart = static_cast<Offset>(g->gapStart - n);
}

void GapCopyOut(const GapText& g, int from, int to, char* out) {
  GapView v(g);
  for (int p = from; p < to; ++p) {
    const uint8_t c = v.at(p);
    *out++ = static_cast<char>(c == kSoftBreak ? ' ' : c);
  }
}

}  // namespace editor
