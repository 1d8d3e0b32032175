/*
 * Reads a help file through the caller's read callback and parses topic text already in memory.
 * The header comes first: HelpFindTopic and HelpLinkTarget need its table offsets, and the file
 * offset they give goes to HelpReadTopicHead for the title and text length. The text functions
 * keep no state between calls; each one parses again from the first byte through WalkLines, whose
 * callback picks out the line or link wanted.
 */
#include "helpfile/help_file.h"

#include <cstring>

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// True when [offset, offset + count) lies within the file.
bool Within(const HelpSource& src, uint64_t offset, uint64_t count) {
  // Testing offset first keeps the subtraction from wrapping; offset + count is never formed, so
  // large values cannot slip past.
  return offset <= src.size && count <= src.size - offset;
}

// A short read counts as failure, so callers never decode a partly filled buffer.
bool ReadExact(const HelpSource& src, uint32_t offset, void* buffer, uint32_t count) {
  if (!Within(src, offset, count)) return false;
  return src.read(src.context, offset, buffer, count) == static_cast<int32_t>(count);
}

// Parses the line starting at `pos`; false when it breaks a rule.
bool ParseLine(const uint8_t* text, uint32_t length, uint32_t pos, HelpLine* line, uint32_t* next) {
  // For pos < length the line takes at least one byte, a record, a character or the CR, so
  // WalkLines always moves on.
  uint32_t p = pos;
  const uint8_t* records = text + pos;
  uint32_t count = 0;
  while (p < length && text[p] == kHelpLinkMark) {
    if (kHelpLinkRecordSize > length - p) return false;
    p += kHelpLinkRecordSize;
    ++count;
  }
  uint32_t q = p;
  // Only CR ends a line; an LF without one counts as visible text.
  while (q < length && text[q] != '\r') {
    if (text[q] == kHelpLinkMark) return false;  // records only lead a line
    ++q;
  }
  const uint32_t visible = q - p;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* r = records + k * kHelpLinkRecordSize;
    const uint32_t column = U16(r + 2);
    const uint32_t span = U16(r + 4);
    // Both values are 16-bit and added in 32 bits, so the sum cannot wrap. With 10 visible bytes,
    // column 8 and span 2 pass, while span 3 fails.
    if (span == 0 || column + span > visible) return false;
  }
  // Both ends are optional, so the last line may stop at the end of the text, and a closing CR LF
  // starts no extra empty line.
  if (q < length) ++q;                       // the CR
  if (q < length && text[q] == '\n') ++q;    // and its LF
  line->visible = text + p;
  line->visibleLength = static_cast<uint16_t>(visible);
  line->linkCount = static_cast<uint16_t>(count);
  line->records = records;
  *next = q;
  return true;
}

// Walks the lines in order; visit(line number, line) answers true to stop.
// False when a line breaks a rule or the counts overflow 16 bits.
template <class Visit>
bool WalkLines(const uint8_t* text, uint16_t length, Visit visit, uint32_t* lines = nullptr,
               uint32_t* links = nullptr) {
  uint32_t pos = 0;
  uint32_t n = 0;
  uint32_t seen = 0;
  while (pos < length) {
    HelpLine line;
    uint32_t next;
    if (!ParseLine(text, length, pos, &line, &next)) return false;
    line.firstLink = static_cast<uint16_t>(seen);
    // Stopping here leaves the later lines unchecked and the current one uncounted, so only a
    // visitor that never stops gets full totals.
    if (visit(n, line)) break;
    ++n;
    seen += line.linkCount;
    if (n > 0xFFFF || seen > 0xFFFF) return false;
    pos = next;
  }
  if (lines) *lines = n;
  if (links) *links = seen;
  return true;
}

}  // namespace

int16_t HelpReadHeader(const HelpSource& src, HelpHeader* header) {
  uint8_t raw[kHelpHeaderSize];
  *header = HelpHeader{};
  // The header was cleared above, so a failed read leaves it all zero.
  if (!ReadExact(src, 0, raw, sizeof raw)) return -1280;
  header->format = U16(raw + kHelpFormatOffset);
  header->indexCount = U16(raw + kHelpIndexCountOffset);
  header->linkTable = U32(raw + kHelpLinkTableOffset);
  header->index = U32(raw + kHelpIndexOffset);
  return header->format == kHelpFormat ? 0 : kHelpErrFormat;
}

int16_t HelpFindTopic(const HelpSource& src, const HelpHeader& header, int16_t number,
                      uint32_t* offset) {
  uint8_t chunk[kHelpIndexChunk * kHelpIndexEntrySize];
  uint32_t done = 0;
  while (done < header.indexCount) {
    uint32_t take = header.indexCount - done;
    if (take > kHelpIndexChunk) take = kHelpIndexChunk;
    // Computed in 64 bits, so an index offset near the top of the 32-bit range is rejected below
    // instead of wrapping to the start of the file.
    const uint64_t at = static_cast<uint64_t>(header.index) + done * kHelpIndexEntrySize;
    if (at > 0xFFFFFFFFu) return kHelpErrNoTopic;
    // An index that runs past the end of the file is searched as far as it goes.
    if (!Within(src, at, take * kHelpIndexEntrySize)) {
      if (at >= src.size) return kHelpErrNoTopic;
      // Keeps only whole entries: with 20 bytes left, 3 are searched. The next round then finds no
      // room for another and ends the search.
      take = static_cast<uint32_t>((src.size - at) / kHelpIndexEntrySize);
      if (take == 0) return kHelpErrNoTopic;
    }
    if (!ReadExact(src, static_cast<uint32_t>(at), chunk, take * kHelpIndexEntrySize))
      return kHelpErrNoTopic;
    for (uint32_t i = 0; i < take; ++i) {
      const uint8_t* e = chunk + i * kHelpIndexEntrySize;
      if (static_cast<int16_t>(U16(e)) == number) {
        *offset = U32(e + 2);
        return 0;
      }
    }
    done += take;
  }
  return kHelpErrNoTopic;
}

int16_t HelpLinkTarget(const HelpSource& src, const HelpHeader& header, uint16_t link,
                       uint32_t* offset) {
  // The 64-bit sum matters here too: link 65535 alone adds 262140 bytes to the table offset.
  const uint64_t at = static_cast<uint64_t>(header.linkTable) + static_cast<uint64_t>(link) * kHelpLinkEntrySize;
  uint8_t entry[kHelpLinkEntrySize];
  if (at > 0xFFFFFFFFu || !ReadExact(src, static_cast<uint32_t>(at), entry, sizeof entry))
    return kHelpErrNoTopic;
  *offset = U32(entry);
  return 0;
}

int16_t HelpReadTopicHead(const HelpSource& src, uint32_t offset, char title[kHelpTitleSize],
                          uint16_t* length) {
  uint8_t head[kHelpTopicHeadSize];
  if (!ReadExact(src, offset, head, sizeof head)) return kHelpErrNoTopic;
  *length = U16(head + kHelpTitleSize);
  // On this failure the length has already been stored but the title is untouched, so neither
  // should be used unless 0 comes back.
  if (!Within(src, static_cast<uint64_t>(offset) + kHelpTopicHeadSize, *length)) return kHelpErrNoTopic;
  std::memcpy(title, head, kHelpTitleSize);
  // Ends the title even when the file fills all 24 bytes, at the cost of the last one.
  title[kHelpTitleSize - 1] = '\0';
  return 0;
}

bool HelpScanTopic(const uint8_t* text, uint16_t length, HelpTopicShape* shape) {
  uint32_t lines = 0;
  uint32_t links = 0;
  // The visitor never stops, so every line is checked. WalkLines has also held both counts to
  // 65535, which makes the casts below lossless.
  if (!WalkLines(text, length, [](uint32_t, const HelpLine&) { return false; }, &lines, &links)) return false;
  shape->lines = static_cast<uint16_t>(lines);
  shape->links = static_cast<uint16_t>(links);
  return true;
}

bool HelpGetLine(const uint8_t* text, uint16_t length, int n, HelpLine* line) {
  bool found = false;
  if (n < 0) return false;
  const bool good = WalkLines(text, length, [&](uint32_t i, const HelpLine& l) {
    if (i != static_cast<uint32_t>(n)) return false;
    *line = l;
    // Assigns and returns true at once, which both records the hit and stops the walk.
    return found = true;
  });
  return good && found;
}

HelpLink HelpLinkRecord(const HelpLine& line, int k) {
  const uint8_t* r = line.records + k * kHelpLinkRecordSize;
  // A line does not know its own number, so the line field stays 0 until HelpGetLink fills it in.
  return HelpLink{0, U16(r + 2), U16(r + 4), U16(r + 6)};
}

bool HelpGetLink(const uint8_t* text, uint16_t length, int i, HelpLink* link) {
  bool found = false;
  if (i < 0) return false;
  const bool good = WalkLines(text, length, [&](uint32_t n, const HelpLine& line) {
    // Lines come in order, so the first whose link range ends beyond i holds it. With 2, 0 and 3
    // links per line, firstLink is 0, 2 and 2; link 3 passes over the first two lines and becomes
    // record 1 of the third.
    if (static_cast<uint32_t>(i) >= line.firstLink + line.linkCount) return false;
    *link = HelpLinkRecord(line, i - line.firstLink);
    link->line = static_cast<uint16_t>(n);
    return found = true;
  });
  return good && found;
}
