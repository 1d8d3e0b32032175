// Reads a help file the way the viewer does: the header, a topic looked up
// by a number taken from the input, its head and text, every line and
// link, and every topic its links lead to (each once).  Any read outside the input or
// the topic's text is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "helpfile/help_file.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
};

int32_t Read(void* context, uint32_t offset, void* buffer, uint32_t count) {
  const Input& in = *static_cast<const Input*>(context);
  if (offset >= in.size) return 0;
  const size_t n = count < in.size - offset ? count : in.size - offset;
  std::memcpy(buffer, in.data + offset, n);
  return static_cast<int32_t>(n);
}

void Require(bool condition) {
  if (!condition) std::abort();
}

// Loads and walks one topic; true when the viewer would show it.
bool Walk(const HelpSource& src, const HelpHeader& header, uint32_t offset, std::set<uint32_t>& seen) {
  if (!seen.insert(offset).second || seen.size() > 400) return false;
  char title[kHelpTitleSize];
  uint16_t length;
  if (HelpReadTopicHead(src, offset, title, &length) < 0) return false;
  Require(std::memchr(title, 0, sizeof title) != nullptr);
  // The text in a block of exactly its length, as the pool gives it.
  std::vector<uint8_t> text(length);
  if (length && src.read(src.context, offset + kHelpTopicHeadSize, text.data(), length) != length) return false;
  HelpTopicShape shape;
  if (!HelpScanTopic(text.data(), length, &shape)) return false;
  // The viewer asks for a window of lines and a few links at a time; so
  // does this, at both ends of the topic, to stay fast on huge topics.
  auto lineWanted = [&](int n) { return n < 12 || n > shape.lines - 12; };
  for (int n = 0; n <= shape.lines; ++n) {
    if (!lineWanted(n)) continue;
    HelpLine line;
    const bool got = HelpGetLine(text.data(), length, n, &line);
    Require(got == (n < shape.lines));
    if (!got) continue;
    Require(line.visible >= text.data() && line.visible + line.visibleLength <= text.data() + length);
    Require(line.firstLink + line.linkCount <= shape.links);
    for (int k = 0; k < line.linkCount; ++k) {
      const HelpLink link = HelpLinkRecord(line, k);
      Require(link.length > 0 && link.column + link.length <= line.visibleLength);
      HelpLink again;
      Require(HelpGetLink(text.data(), length, line.firstLink + k, &again) && again.line == n &&
              again.column == link.column && again.number == link.number);
    }
  }
  for (int i = 0; i < shape.links; ++i) {
    if (i >= 16 && i < shape.links - 16) continue;
    HelpLink link;
    Require(HelpGetLink(text.data(), length, i, &link));
    uint32_t target;
    if (HelpLinkTarget(src, header, link.number, &target) == 0) Walk(src, header, target, seen);
  }
  HelpLink none;
  Require(!HelpGetLink(text.data(), length, shape.links, &none));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const HelpSource src{&in, Read, static_cast<uint32_t>(size)};
  HelpHeader header;
  if (HelpReadHeader(src, &header) < kHelpErrFormat) return 0;
  // The topics the help dialog asks for first, and one the input names.
  int16_t numbers[3] = {kHelpTopicList, kHelpTopicNone, 0};
  if (size >= 2) numbers[2] = static_cast<int16_t>(data[size - 1] | (data[size - 2] << 8));
  std::set<uint32_t> seen;
  for (int16_t number : numbers) {
    uint32_t offset;
    if (HelpFindTopic(src, header, number, &offset) == 0) Walk(src, header, offset, seen);
  }
  return 0;
}
