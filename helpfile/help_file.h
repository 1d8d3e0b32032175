// ORVELVIO.HLP: the layout the help compiler writes and the viewer reads,
// and the checked reading of it.  Every offset, length, link column and
// link number read from the file is checked against the file and the
// topic before use, so a damaged or hostile file yields "no topic", never
// a read outside a block.
#pragma once
#include <cstdint>

constexpr const char kHelpFileName[] = "ORVELVIO.HLP";

// Header: 56 bytes.  Bytes 0-39 carry an identifying text and 44-47 the
// number of topics; the viewer reads neither.
constexpr int kHelpHeaderSize = 56;
constexpr int kHelpFormatOffset = 40;
constexpr int kHelpIndexCountOffset = 42;
constexpr int kHelpTopicCountOffset = 44;
constexpr int kHelpLinkTableOffset = 48;
constexpr int kHelpIndexOffset = 52;
constexpr uint16_t kHelpFormat = 1;
constexpr const char kHelpIdentity[] = "Orvel on-line help";

constexpr int kHelpIndexEntrySize = 6;   // number (16-bit signed), topic offset (32-bit)
constexpr int kHelpIndexChunk = 85;      // entries read at once while searching
constexpr int kHelpLinkEntrySize = 4;    // topic offset
constexpr int kHelpTitleSize = 24;       // NUL-terminated
constexpr int kHelpTopicHeadSize = 26;   // title and the text length
constexpr int kHelpLinkRecordSize = 8;   // tab, spare, column, length, link number
constexpr uint8_t kHelpLinkMark = 9;
constexpr uint32_t kHelpMaxTextLength = 0xFFFF;

// The viewer's text area inside its frame (the help dialog's viewer item
// less one cell on each side); the compiler refuses longer lines.
constexpr int kHelpTextWidth = 48;
constexpr int kHelpTextRows = 10;

constexpr int16_t kHelpTopicList = 1;  // the list of topics, the main screen's first topic
constexpr int16_t kHelpTopicNone = 2;  // "no help for this context"
constexpr int16_t kHelpErrNoTopic = -750;
constexpr int16_t kHelpErrFormat = -1;

// Where the bytes come from: the open file in the viewer, a buffer in
// tests and the fuzz target.  read answers the bytes read (short at the
// end) or a negative code.
struct HelpSource {
  void* context;
  int32_t (*read)(void* context, uint32_t offset, void* buffer, uint32_t count);
  uint32_t size;
};

struct HelpHeader {
  uint16_t format;
  uint16_t indexCount;
  uint32_t linkTable;
  uint32_t index;
};

// 0, kHelpErrFormat when the format number is not 1 (the header is still
// filled in), or a negative read failure.
int16_t HelpReadHeader(const HelpSource& src, HelpHeader* header);
// File offset of the first index entry numbered `number`, searched in
// chunks straight from the file.  0 or kHelpErrNoTopic.
int16_t HelpFindTopic(const HelpSource& src, const HelpHeader& header, int16_t number,
                      uint32_t* offset);
// Topic offset in the link target table for a link number.  0 or
// kHelpErrNoTopic (outside the file).
int16_t HelpLinkTarget(const HelpSource& src, const HelpHeader& header, uint16_t link,
                       uint32_t* offset);

// Topic head at a file offset: the title (NUL-terminated) and the length
// of the text, which must lie wholly within the file.  0 or kHelpErrNoTopic.
int16_t HelpReadTopicHead(const HelpSource& src, uint32_t offset, char title[kHelpTitleSize],
                          uint16_t* length);

// ---- topic text ------------------------------------------------------------
// Lines end with CR LF; a line may begin with 8-byte link records whose
// column and length place the link within the line's visible text.

struct HelpTopicShape {
  uint16_t lines;
  uint16_t links;
};
// Counts the lines and links and checks every record: false when a record
// runs past its line, a link's span leaves the visible text or is empty,
// or the counts overflow.  Only a topic that passes is ever drawn.
bool HelpScanTopic(const uint8_t* text, uint16_t length, HelpTopicShape* shape);

struct HelpLine {
  const uint8_t* visible;  // the text after the link records
  uint16_t visibleLength;
  uint16_t firstLink;      // topic-wide number of the line's first link
  uint16_t linkCount;
  const uint8_t* records;  // linkCount records of 8 bytes
};
// Line n of a topic that passed HelpScanTopic; false beyond its end.
bool HelpGetLine(const uint8_t* text, uint16_t length, int n, HelpLine* line);

struct HelpLink {
  uint16_t line;
  uint16_t column;
  uint16_t length;
  uint16_t number;  // index into the link target table
};
HelpLink HelpLinkRecord(const HelpLine& line, int k);  // k < line.linkCount
// Link i (text order) of a topic that passed HelpScanTopic; false when none.
bool HelpGetLink(const uint8_t* text, uint16_t length, int i, HelpLink* link);
