/*
 * One pass over the input yields the cleaned bytes, and counting, writing and comparing only plug
 * different actions into it, so the three cannot disagree.
 */
#include "editor/text_filter.h"

#include "editor/gap_text.h"

namespace editor {

namespace {

// Walks the cleaned form, handing each output byte to emit.
template <class Emit>
void Walk(const uint8_t* s, int n, Incoming kind, Emit emit) {
  for (int i = 0; i < n; ++i) {
    const uint8_t c = s[i];
    if (c == kCR || c == kLF) {
      emit(kCR);
      emit(kLF);
      // CR LF counts as one line end; LF CR becomes two pairs.
      if (c == kCR && i + 1 < n && s[i + 1] == kLF) ++i;
    } else if (c >= 32 || kind == Incoming::kPaste) {
      emit(c);
    }
  }
}

}  // namespace

int CleanLength(const uint8_t* s, int n, Incoming kind) {
  int count = 0;
  Walk(s, n, kind, [&](uint8_t) { ++count; });
  return count;
}

// out must not overlap s: a lone LF grows to two bytes, so writing can overtake reading.
int Clean(const uint8_t* s, int n, Incoming kind, uint8_t* out) {
  int count = 0;
  Walk(s, n, kind, [&](uint8_t c) { out[count++] = c; });
  return count;
}

bool IsClean(const uint8_t* s, int n, Incoming kind) {
  int i = 0;
  bool same = true;
  Walk(s, n, kind, [&](uint8_t c) {
    if (i >= n || s[i] != c) same = false;
    ++i;
  });
  return same && i == n;
}

}  // namespace editor
