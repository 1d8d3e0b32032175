// The editor's text: one pool block holding a gap buffer.
//
//   LF LF LF | text before the cursor | gap | text after | CR LF x 51
//
// The marks around the text let every display-line scan run off either
// end without a bounds check.  Positions handed around the editor are
// logical: 0 is the first text byte, Length() the end of the text; the
// leading marks sit at -3..-1 and the trailing CR at Length().
#pragma once
#include <cstdint>

#include "editor/editor.h"
#include "ui/mem/mem.h"

namespace editor {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kSoftBreak = 31;  // a space at which a display line wraps

constexpr int kLeadMarks = 3;
constexpr int kTrailMarks = 52;  // the CR and 51 LF
constexpr int kMarkBytes = kLeadMarks + kTrailMarks;
constexpr int kMaxBlockBytes = 32767;
constexpr int kMaxTextBytes = kMaxBlockBytes - kMarkBytes;  // 32,712
// A viewer holds what a message renders to, up to the pool's largest
// block: more than any body the editor lets one type.
constexpr int kMaxViewBlockBytes = 65534;
constexpr int kMaxViewTextBytes = kMaxViewBlockBytes - kMarkBytes;
static_assert(kMaxViewTextBytes == kEditorMaxViewText);

// Positions and block offsets: a viewer's text passes 32,767 bytes.
using Offset = int32_t;
constexpr int kBlockSlack = 256;  // room a new block gets beyond its text
constexpr int kGrowStep = 256;

// Kept inside the editor instance, so plain data only.  Offsets are block
// offsets; the text always starts at kLeadMarks.
struct GapText {
  MemHandle block;
  int32_t blockSize;
  int32_t maxBlock;   // the block never grows past this
  Offset gapStart;    // block offset of the cursor
  Offset gapEnd;      // first byte after the gap
  Offset textEnd;     // block offset of the trailing CR
};

inline int GapMaxText(const GapText& g) { return g.maxBlock - kMarkBytes; }

// A text block holding `len` bytes of `text` (copied as given), cursor at
// the start, never larger than maxBlock bytes.  0, -600 when the text
// cannot fit, -500.
int16_t GapCreate(GapText* g, const uint8_t* text, int len, int maxBlock = kMaxBlockBytes);
void GapDestroy(GapText* g);

inline int GapLength(const GapText& g) {
  return (g.gapStart - kLeadMarks) + (g.textEnd - g.gapEnd);
}
inline int GapCursor(const GapText& g) { return g.gapStart - kLeadMarks; }
inline int GapRoom(const GapText& g) { return g.gapEnd - g.gapStart; }

// The block locked for one operation.  Valid until the block is resized.
class GapView {
 public:
  explicit GapView(const GapText& g)
      : base_(static_cast<uint8_t*>(MemLock(g.block))),
        cursor_(g.gapStart - kLeadMarks),
        skip_(g.gapEnd - g.gapStart) {}
  bool ok() const { return base_ != nullptr; }
  // pos in [-3, Length() + 52)
  uint8_t at(int pos) const { return base_[Offset(pos)]; }
  void put(int pos, uint8_t c) { base_[Offset(pos)] = c; }

 private:
  int Offset(int pos) const {
    return pos + kLeadMarks + (pos >= cursor_ ? skip_ : 0);
  }
  uint8_t* base_;
  int cursor_;
  int skip_;
};

// Moves the gap so the cursor is at pos (0..Length()).
void GapMoveTo(GapText* g, int pos);
// Inserts n bytes at the cursor; the cursor ends after them.  Grows the
// block in steps of 256 bytes, never beyond its ceiling.  0, -600 (the text
// stays as it was), -500.
int16_t GapInsert(GapText* g, const uint8_t* bytes, int n);
// Removes n bytes after / before the cursor (clipped to the text).
void GapEraseForward(GapText* g, int n);
void GapEraseBackward(GapText* g, int n);
// Copies text [from, to) to out, soft breaks as spaces (no NUL added).
void GapCopyOut(const GapText& g, int from, int to, char* out);

}  // namespace editor
