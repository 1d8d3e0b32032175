// Drawing primitives on the console, in 1-based coordinates.
#include <algorithm>
#include <cstring>

#include "platform/term/console.h"
#include "ui/screen/screen.h"

// Draws text, fills, frames and labels on the console, and also into cell buffers held in memory.
// Console writes funnel through PutRun and PutRepeat, which clip and turn 1-based coordinates into
// the console's 0-based ones. The write position and current attribute are shared state, so
// callers set the position and colours before writing text. Saving, restoring and scrolling go to
// the console directly, and the Buf functions touch only the caller's memory.
const std::uint8_t kFrameSingle[7] = {0xC0, 0xC4, 0xD9, 0xB3, 0xDA, 0xC4, 0xBF};
const std::uint8_t kFrameDouble[7] = {0xC8, 0xCD, 0xBC, 0xBA, 0xC9, 0xCD, 0xBB};

namespace {

int gCol = 1;
int gRow = 1;
bool gModeRead = false;
plat::ScreenMode gMode;
int gPointerHidden = 0;

// The order must match the bytes of both frame sets above and of any set a caller passes in, since
// these values index them directly.
enum FrameIndex { kBL, kBottom, kBR, kSide, kTL, kTop, kTR };

void PutRun(int col, int row, const std::uint8_t* chars, int count) {
  if (count <= 0 || row < 1 || row > kScreenRows) return;
  // Clip on the left; the console clips on the right.
  if (col < 1) {
    // For column -2 and five characters, skip is 3: the first three are dropped and the last two
    // land in columns 1 and 2.
    int skip = 1 - col;
    if (skip >= count) return;
    chars += skip;
    count -= skip;
    col = 1;
  }
  plat::Con().WriteCharsAttr(row - 1, col - 1, chars, count, ScrAttr());
}

void PutRepeat(int col, int row, std::uint8_t ch, int count) {
  if (row < 1 || row > kScreenRows) return;
  if (col < 1) {
    // Shortens the run by the cells lost on the left, so its right end stays put: five cells from
    // column -1 become three from column 1.
    count -= 1 - col;
    col = 1;
  }
  count = std::min(count, kScreenCols - col + 1);
  if (count <= 0 || col > kScreenCols) return;
  plat::Con().WriteNCell(row - 1, col - 1, plat::Cell{ch, ScrAttr()}, count);
}

}  // namespace

void ScrInit() {
  gMode = plat::Con().Mode();
  gModeRead = true;
}

int ScrCols() {
  if (!gModeRead) ScrInit();
  return gMode.cols;
}

int ScrRows() {
  if (!gModeRead) ScrInit();
  return gMode.rows;
}

int ScrCellHeight() {
  if (!gModeRead) ScrInit();
  // Pixel height divided by text rows, so 400 over 25 gives 16. A mode with no rows gets 16
  // instead of a division by zero.
  return gMode.rows ? gMode.vres / gMode.rows : 16;
}

void ScrMoveTo(int col, int row) {
  gCol = col;
  gRow = row;
}

int ScrCol() { return gCol; }
int ScrRow() { return gRow; }

void ScrWrite(const char* text) {
  if (!text) return;
  ScrWriteN(text, static_cast<int>(std::strlen(text)));
}

void ScrWriteN(const char* text, int count) {
  if (!text || count <= 0) return;
  PutRun(gCol, gRow, reinterpret_cast<const std::uint8_t*>(text), count);
  // Advances by the full count even when PutRun clipped the text, so the next piece keeps its
  // place. Nothing wraps to the next row.
  gCol += count;
}

void ScrFill(int left, int top, int right, int bottom, std::uint8_t ch) {
  for (int row = std::max(top, 1); row <= std::min(bottom, kScreenRows); ++row)
    PutRepeat(left, row, ch, right - left + 1);
}

void ScrFrame(int left, int top, int right, int bottom,
              const std::uint8_t* set) {
  if (!set || right < left || bottom < top) return;
  // Corners go out one cell at a time so each is clipped on its own. In a one-column frame the
  // right corners overwrite the left ones.
  PutRepeat(left, top, set[kTL], 1);
  PutRepeat(right, top, set[kTR], 1);
  PutRepeat(left, bottom, set[kBL], 1);
  PutRepeat(right, bottom, set[kBR], 1);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    PutRepeat(left, row, set[kSide], 1);
    PutRepeat(right, row, set[kSide], 1);
  }
  // The line between the corners: from 10 to 14 it is three cells starting at 11. A width of one
  // or two gives a count below one, and nothing is drawn.
  PutRepeat(left + 1, top, set[kTop], right - left - 1);
  PutRepeat(left + 1, bottom, set[kBottom], right - left - 1);
}

// The buffer must hold width * 2 bytes for each row, so columns 10..14 over three rows take 30
// bytes.
void ScrSave(int left, int top, int right, int bottom, std::uint8_t* buffer) {
  const int width = right - left + 1;
  if (!buffer || width <= 0) return;
  for (int row = top; row <= bottom; ++row, buffer += width * 2)
    plat::Con().ReadCells(row - 1, left - 1, buffer, width);
}

void ScrRestore(int left, int top, int right, int bottom,
                const std::uint8_t* buffer) {
  const int width = right - left + 1;
  if (!buffer || width <= 0) return;
  const int skip = left < 1 ? 1 - left : 0;  // cells off the left edge
  // The buffer steps in the loop header, so a row skipped by continue still uses up its saved
  // bytes and later rows stay aligned.
  for (int row = top; row <= bottom; ++row, buffer += width * 2) {
    if (row < 1 || row > kScreenRows || skip >= width) continue;
    plat::Con().WriteCells(row - 1, left - 1 + skip, buffer + skip * 2,
                           width - skip);
  }
}

namespace {
void Scroll(int left, int top, int right, int bottom, int lines, bool up) {
  if (lines <= 0 || right < left || bottom < top) return;
  // Read before scrolling, because the scroll may replace this corner cell.
  plat::Cell corner = plat::Con().At(top - 1, left - 1);
  plat::Cell fill{' ', corner.attr};
  if (up)
    plat::Con().ScrollUp(top - 1, left - 1, bottom - 1, right - 1, lines, fill);
  else
    plat::Con().ScrollDown(top - 1, left - 1, bottom - 1, right - 1, lines, fill);
}
}  // namespace

void ScrScrollUp(int left, int top, int right, int bottom, int lines) {
  Scroll(left, top, right, bottom, lines, true);
}

void ScrScrollDown(int left, int top, int right, int bottom, int lines) {
  Scroll(left, top, right, bottom, lines, false);
}

// Splits the text into runs at each "&". "E&xit" is written as "E", "x", "it", or as "E", "xit"
// when pressed. Of a doubled "&", the second counts as the hot letter and is shown.
void ScrLabel(const char* text, bool pressed) {
  if (!text) return;
  ScrSetElement(kElLabel);
  const char* run = text;
  auto flush = [&](const char* end) {
    if (end > run) ScrWriteN(run, static_cast<int>(end - run));
  };
  for (const char* p = text; *p;) {
    if (*p != '&') {
      ++p;
      continue;
    }
    flush(p);
    ++p;  // the "&" is never shown
    // A trailing "&" has no letter after it; the empty run makes the final flush write nothing.
    if (!*p) {
      run = p;
      break;
    }
    if (pressed) {
      run = p;  // the hot letter joins the run
      ++p;
      continue;
    }
    ScrSetElement(kElHotLetter);
    ScrWriteN(p, 1);
    ScrSetElement(kElLabel);
    ++p;
    run = p;
  }
  flush(run + std::strlen(run));
}

void ScrCursor(bool show) {
  plat::CursorShape shape;
  const int h = ScrCellHeight();
  shape.start = static_cast<std::uint16_t>(h >= 2 ? h - 2 : 0);
  shape.end = static_cast<std::uint16_t>(h);
  shape.width = 1;
  shape.hidden = !show;
  plat::Con().SetCursorShape(shape);
}

void ScrCursorTo(int col, int row) { plat::Con().SetCursorPos(row - 1, col - 1); }

void ScrPointerHide() { ++gPointerHidden; }
void ScrPointerShow() {
  // An unmatched show leaves the count at zero, so the next hide still counts as one.
  if (gPointerHidden > 0) --gPointerHidden;
}

// ---- off-screen cell buffers ----------------------------------------------

namespace {
void BufPut(std::uint8_t* cells, int width, int col0, int row0, std::uint8_t ch) {
  // Two bytes per cell, row by row: width 10, column 3, row 2 gives offset 46. Bounds are left to
  // the callers.
  std::uint8_t* c = cells + (row0 * width + col0) * 2;
  c[0] = ch;
  c[1] = ScrAttr();
}
}  // namespace

void BufFrame(std::uint8_t* cells, int width, int height,
              const std::uint8_t* set) {
  if (!cells || !set || width <= 0 || height <= 0) return;
  for (int r = 0; r < height; ++r) {
    const bool first = r == 0, last = r == height - 1;
    for (int c = 0; c < width; ++c) {
      const bool edgeL = c == 0, edgeR = c == width - 1;
      std::uint8_t ch;
      // The first row is tested before the last and the left edge before the right, so a 1 x 1
      // buffer gets the top-left corner. Inner cells become blanks, whereas ScrFrame leaves them
      // alone.
      if (first) ch = edgeL ? set[kTL] : edgeR ? set[kTR] : set[kTop];
      else if (last) ch = edgeL ? set[kBL] : edgeR ? set[kBR] : set[kBottom];
      else ch = (edgeL || edgeR) ? set[kSide] : ' ';
      BufPut(cells, width, c, r, ch);
    }
  }
}

void BufText(std::uint8_t* cells, int width, int height, int col, int row,
             const char* text) {
  if (!cells || !text || col < 1 || row < 1 || col > width || row > height)
    return;
  // With width 10 and column 8 at most three characters fit; the rest are dropped, not carried
  // into the next row.
  for (int c = col - 1; c < width && *text; ++c, ++text)
    BufPut(cells, width, c, row - 1, static_cast<std::uint8_t>(*text));
}
