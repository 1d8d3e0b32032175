#include "editor/wrap.h"

namespace editor {

int NextLineStart(GapView& v, int start, int width) {
  int lastSpace = -1;
  for (int i = 0;; ++i) {
    const int p = start + i;
    const uint8_t c = v.at(p);
    // A line end right after a full line still belongs to it.
    if (c == kCR) return v.at(p + 1) == kLF ? p + 2 : p + 1;
    if (c == kLF) return p + 1;
    if (i == width) break;
    if (c == kSoftBreak) v.put(p, ' ');
    if (c == ' ' || c == kSoftBreak) lastSpace = p;
  }
  if (lastSpace >= 0) {
    v.put(lastSpace, kSoftBreak);
    return lastSpace + 1;
  }
  return start + width;  // no space to wrap at: the word is cut
}

namespace {

// First position of the hard line (paragraph) that holds position pos.
int ParagraphStart(const GapView& v, int pos) {
  int j = pos - 1;
  while (j >= -kLeadMarks && v.at(j) != kLF) --j;
  return j + 1;
}

}  // namespace

int PrevLineStart(GapView& v, int start, int width) {
  if (start <= -kLeadMarks + 1) return -kLeadMarks;
  int line = ParagraphStart(v, start - 1);
  for (;;) {
    const int next = NextLineStart(v, line, width);
    if (next >= start) return line;
    line = next;
  }
}

int LineContaining(GapView& v, int pos, int width) {
  int line = ParagraphStart(v, pos);
  for (;;) {
    const int next = NextLineStart(v, line, width);
    if (next > pos) return line;
    line = next;
  }
}

int LineEnd(const GapView& v, int start, int next) {
  if (next <= start) return start;
  const uint8_t last = v.at(next - 1);
  if (last == kLF) {
    const int end = (next - 2 >= start && v.at(next - 2) == kCR) ? next - 2 : next - 1;
    return end < start ? start : end;
  }
  return next - 1;  // before the soft break, or before a cut line's last byte
}

}  // namespace editor
