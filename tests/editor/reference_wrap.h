// An independent word wrap over a plain string, written from the wrap
// rules alone, to check the editor's incremental line table against.
#pragma once
#include <string>
#include <vector>

namespace editor_test {

struct RefLine {
  int start;
  int next;  // start of the line after it
  int end;   // last cursor position on the line
};

// Display lines of text (CR LF line ends, spaces only as blanks) at width.
inline std::vector<RefLine> RefWrap(const std::string& text, int width) {
  std::vector<RefLine> out;
  const int len = static_cast<int>(text.size());
  int para = 0;
  for (;;) {
    int paraEnd = para;  // position of the CR, or len
    while (paraEnd < len && text[paraEnd] != '\r') ++paraEnd;
    int pos = para;
    for (;;) {
      if (paraEnd - pos <= width) {
        // Fits, line end included.
        const int next = paraEnd < len ? paraEnd + 2 : len + 2;
        out.push_back({pos, next, paraEnd});
        break;
      }
      int space = -1;
      for (int i = pos; i < pos + width; ++i)
        if (text[i] == ' ') space = i;
      const int next = space >= 0 ? space + 1 : pos + width;
      out.push_back({pos, next, next - 1});
      pos = next;
    }
    if (paraEnd >= len) break;
    para = paraEnd + 2;
  }
  return out;
}

// Index of the line that holds cursor position pos.
inline int RefLineOf(const std::vector<RefLine>& lines, int pos) {
  for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
    if (lines[i].start <= pos) return i;
  return 0;
}

}  // namespace editor_test
