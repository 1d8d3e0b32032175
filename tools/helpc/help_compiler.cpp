/*
 * Compiles help source text into the bytes of a binary help file. Compile feeds the source files
 * to one Compiler, which collects topics with their lines and links, and then Finish checks the
 * whole set and lays out the output. Links are looked up only after the last file is read, so a
 * topic may link to one defined later or in another file. Mistakes are gathered with their file
 * and line instead of stopping the run, and output bytes are produced only when there are none.
 */
#include "tools/helpc/help_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "helpfile/help_file.h"

namespace helpc {
namespace {

// Column and length count bytes of the visible text, not of the source. "See [Printing](print)
// now" shows "See Printing now", with the link at column 4, length 8.
struct Link {
  uint16_t column;
  uint16_t length;
  std::string target;
  std::string where;  // file:line of the link
};

struct Line {
  std::string visible;  // code page 437 bytes
  std::vector<Link> links;
};

// The topic's position in the compiler's list is also the number that link records store, so the
// order of topics must not change once they are indexed.
struct Topic {
  std::string name;
  std::vector<int16_t> numbers;
  std::string title;
  std::string where;
  std::vector<Line> lines;
};

// UTF-8 characters a writer may type, with their code page 437 bytes.
struct Glyph {
  const char* utf8;
  uint8_t cp437;
};
const Glyph kGlyphs[] = {
    {"\u2191", 0x18}, {"\u2193", 0x19}, {"\u2192", 0x1A}, {"\u2190", 0x1B},
    {"\u2500", 0xC4}, {"\u2502", 0xB3}, {"\u25BA", 0x10}, {"\u2591", 0xB0},
    {"\u2592", 0xB1}, {"\u2018", '\''}, {"\u2019", '\''},
};

std::string Where(const std::string& file, int line) { return file + ":" + std::to_string(line); }

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

// Accepts an optional minus sign and digits only. The limit of six characters just fits "-32768"
// and keeps stol from overflowing before the range check; *out is left alone on failure.
bool ParseNumber(const std::string& s, int16_t* out) {
  if (s.empty() || s.size() > 6) return false;
  std::size_t i = (s[0] == '-') ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
  const long v = std::stol(s);
  if (v < -32768 || v > 32767) return false;
  *out = static_cast<int16_t>(v);
  return true;
}

// Splits at spaces only. Runs of spaces give no empty tokens, so a caller may read the first
// character of each token.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

class Compiler {
 public:
  explicit Compiler(int width) : width_(width) {}

  // Splits the text into lines numbered from 1, for the error messages. A newline at the very end
  // does not produce an extra empty line.
  void Read(const SourceFile& file) {
    std::size_t pos = 0;
    int number = 0;
    while (pos < file.text.size()) {
      std::size_t end = file.text.find('\n', pos);
      if (end == std::string::npos) end = file.text.size();
      std::string line = file.text.substr(pos, end - pos);
      // Drops the CR of a CR LF pair, which TakeChar would otherwise refuse as a control
      // character.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++number;
      ReadLine(line, Where(file.name, number), file.name);
      pos = end + 1;
    }
    current_ = -1;  // a topic never runs on into the next file
  }

  Result Finish() {
    Result r;
    ResolveAndCheck();
    // Write relies on the checks just made: links that resolve and text lengths that fit. It must
    // not run after an error.
    if (errors_.empty()) Write(&r.bytes);
    r.errors = errors_;
    r.topics = static_cast<int>(topics_.size());
    r.numbers = static_cast<int>(byNumber_.size());
    if (!r.errors.empty()) r.bytes.clear();
    return r;
  }

 private:
  void Error(const std::string& where, const std::string& message) { errors_.push_back(where + ": " + message); }

  void ReadLine(const std::string& line, const std::string& where, const std::string& file) {
    // Comment lines are dropped inside topics too; text that should begin with # is written \#.
    if (!line.empty() && line[0] == '#') return;
    // The name must end there or be followed by a space, so "@topics" falls through to the unknown
    // directive error.
    if (line.rfind("@topic", 0) == 0 && (line.size() == 6 || line[6] == ' ')) {
      StartTopic(line.substr(6), where);
      return;
    }
    if (!line.empty() && line[0] == '@') {
      Error(where, "unknown directive (write \\@ for a plain @)");
      return;
    }
    // Blank lines outside a topic pass silently; only real text is an error.
    if (current_ < 0) {
      if (!Trim(line).empty()) Error(where, "text before the first @topic in " + file);
      return;
    }
    Line parsed;
    // A refused line is left out and reading goes on, so one run reports the faults of several
    // lines.
    if (ParseText(line, where, &parsed)) topics_[current_].lines.push_back(parsed);
  }

  // Reads the rest of a topic line: "printing 12 -3: Printing a page" gives the name printing, the
  // numbers 12 and -3 and the title after the colon. After most errors the topic is still added,
  // so that its text gets checked as well.
  void StartTopic(const std::string& rest, const std::string& where) {
    Topic t;
    t.where = where;
    std::string head = rest;
    const std::size_t colon = rest.find(':');
    // Only the first colon divides, so a title may contain further colons.
    if (colon != std::string::npos) {
      head = rest.substr(0, colon);
      t.title = Trim(rest.substr(colon + 1));
    }
    const std::vector<std::string> tokens = Tokens(head);
    if (tokens.empty()) {
      Error(where, "@topic needs a name or a number");
      current_ = -1;
      return;
    }
    std::size_t k = 0;
    // A name begins with a letter and so can never be mistaken for a number. Only the first token
    // may be a name; the later ones must be numbers.
    if (IsNameStart(tokens[0][0])) {
      for (char c : tokens[0]) {
        if (!IsNameChar(c)) {
          Error(where, "bad character in topic name '" + tokens[0] + "'");
          break;
        }
      }
      t.name = tokens[0];
      k = 1;
    }
    for (; k < tokens.size(); ++k) {
      int16_t n;
      if (!ParseNumber(tokens[k], &n)) {
        Error(where, "'" + tokens[k] + "' is not a topic number (-32768 to 32767)");
        continue;
      }
      t.numbers.push_back(n);
    }
    if (t.name.empty()) {
      // Reached only when each token was refused as a number, so the errors are already reported.
      if (t.numbers.empty()) {
        current_ = -1;
        return;
      }
      // A topic with numbers only is named after the first one: "40" gives the name "40", which
      // also becomes the title if none is written.
      t.name = std::to_string(t.numbers[0]);
    }
    if (t.title.empty()) t.title = t.name;
    // One byte of the title field is kept for a closing zero.
    if (t.title.size() > kHelpTitleSize - 1)
      Error(where, "title longer than " + std::to_string(kHelpTitleSize - 1) + " characters");
    if (byName_.count(t.name)) {
      Error(where, "topic name '" + t.name + "' already used at " + topics_[byName_[t.name]].where);
    }
    // Taken before the push_back below, so it is the position the new topic will have.
    const int index = static_cast<int>(topics_.size());
    for (int16_t n : t.numbers) {
      auto it = byNumber_.find(n);
      if (it != byNumber_.end()) {
        Error(where, "topic number " + std::to_string(n) + " already used at " + topics_[it->second].where);
      } else {
        byNumber_[n] = index;
      }
    }
    // emplace does not replace an entry, so after a duplicate the name still leads to the first
    // topic.
    byName_.emplace(t.name, index);
    topics_.push_back(t);
    current_ = index;
  }

  // One character of text at s[i] (advances i); false on a refused character.
  bool TakeChar(const std::string& s, std::size_t* i, std::string* out, const std::string& where) {
    const unsigned char c = static_cast<unsigned char>(s[*i]);
    if (c == '\t') {
      Error(where, "tab character (use spaces)");
      return false;
    }
    if (c < 0x20) {
      Error(where, "control character in text");
      return false;
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
      ++*i;
      return true;
    }
    // Each character found here becomes a single byte, which keeps the size of the visible text
    // equal to its width in columns. A sequence cut off by the end of the line matches no entry
    // and is refused.
    for (const Glyph& g : kGlyphs) {
      const std::size_t n = std::strlen(g.utf8);
      if (s.compare(*i, n, g.utf8) == 0) {
        out->push_back(static_cast<char>(g.cp437));
        *i += n;
        return true;
      }
    }
    Error(where, "character the help file cannot show");
    return false;
  }

  // Turns one source line into visible bytes and links. The first fault is reported and ends the
  // line with false.
  bool ParseText(const std::string& s, const std::string& where, Line* line) {
    std::size_t i = 0;
    while (i < s.size()) {
      const char c = s[i];
      // The next character is taken literally, so \[ and \] give plain brackets. A backslash that
      // ends the line has nothing to escape and is kept as text.
      if (c == '\\' && i + 1 < s.size()) {
        ++i;
        if (!TakeChar(s, &i, &line->visible, where)) return false;
        continue;
      }
      if (c == ']') {
        Error(where, "']' outside a link (write \\] for a plain one)");
        return false;
      }
      if (c != '[') {
        if (!TakeChar(s, &i, &line->visible, where)) return false;
        continue;
      }
      // [link text](target)
      const std::size_t start = line->visible.size();
      ++i;
      bool closed = false;
      // Link text goes into the visible line as it is read. A second [ leaves the loop with closed
      // still false, so nested links are refused below.
      while (i < s.size()) {
        if (s[i] == '\\' && i + 1 < s.size()) {
          ++i;
        } else if (s[i] == ']') {
          closed = true;
          ++i;
          break;
        } else if (s[i] == '[') {
          break;
        }
        if (!TakeChar(s, &i, &line->visible, where)) return false;
      }
      if (!closed || i >= s.size() || s[i] != '(') {
        Error(where, "a link is written [link text](target)");
        return false;
      }
      // The target runs to the first ')' and knows no escapes, so it cannot contain that
      // character.
      const std::size_t close = s.find(')', i);
      if (close == std::string::npos) {
        Error(where, "link target without ')'");
        return false;
      }
      const std::string target = Trim(s.substr(i + 1, close - i - 1));
      i = close + 1;
      if (line->visible.size() == start) {
        Error(where, "link without text");
        return false;
      }
      if (target.empty()) {
        Error(where, "link without a target");
        return false;
      }
      // The limits keep the casts from wrapping round, as the width is checked only after the
      // whole line is read.
      line->links.push_back(Link{static_cast<uint16_t>(std::min<std::size_t>(start, 0xFFFF)),
                                 static_cast<uint16_t>(std::min<std::size_t>(line->visible.size() - start, 0xFFFF)),
                                 target, where});
    }
    // Measures what the viewer shows, without brackets, targets or backslashes: the 25 source
    // characters of "See [Printing](print) now" count as 16.
    if (static_cast<int>(line->visible.size()) > width_) {
      Error(where, "line is " + std::to_string(line->visible.size()) + " characters wide; the viewer shows " +
                       std::to_string(width_));
      return false;
    }
    return true;
  }

  // Returns the topic's position, or -1 if there is none. Anything that reads as a number is
  // looked up by number only, so "007" finds topic number 7.
  int Resolve(const std::string& target) const {
    int16_t n;
    if (ParseNumber(target, &n)) {
      auto it = byNumber_.find(n);
      return it == byNumber_.end() ? -1 : it->second;
    }
    auto it = byName_.find(target);
    return it == byName_.end() ? -1 : it->second;
  }

  // Must count exactly the bytes Write puts out for the lines, since the topic offsets are
  // computed from it. The 2 is the CR LF: a line with one link and 16 visible bytes takes
  // kHelpLinkRecordSize + 18.
  static uint32_t TextLength(const Topic& t) {
    uint32_t n = 0;
    for (const Line& l : t.lines) n += static_cast<uint32_t>(l.links.size() * kHelpLinkRecordSize + l.visible.size() + 2);
    return n;
  }

  void ResolveAndCheck() {
    for (Topic& t : topics_) {
      // Drops the blank lines before the next topic, ahead of measuring the length. A line that
      // shows only spaces but carries a link is kept.
      while (!t.lines.empty() && Trim(t.lines.back().visible).empty() && t.lines.back().links.empty())
        t.lines.pop_back();
      for (const Line& l : t.lines)
        for (const Link& k : l.links)
          if (Resolve(k.target) < 0) Error(k.where, "link to a missing topic '" + k.target + "'");
      if (TextLength(t) > kHelpMaxTextLength)
        Error(t.where, "topic text is " + std::to_string(TextLength(t)) + " bytes; at most " +
                           std::to_string(kHelpMaxTextLength) + " fit");
    }
    // Link records hold the topic's position in 16 bits.
    if (topics_.size() > 0xFFFF) Error("help", "too many topics");
  }

  // Stores the low byte first, so 0x1234 becomes 34 12. The vector must already reach past the
  // bytes written; nothing grows here.
  static void Put16(std::vector<uint8_t>* b, std::size_t at, uint16_t v) {
    (*b)[at] = static_cast<uint8_t>(v);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  static void Put32(std::vector<uint8_t>* b, std::size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<uint8_t>(v >> (8 * k));
  }

  // Lays the file out as header, number index, link table and then the topics. The offsets are
  // worked out in a first pass, because both tables come before the topics they point to.
  void Write(std::vector<uint8_t>* out) {
    const uint32_t indexAt = kHelpHeaderSize;
    const uint32_t linksAt = indexAt + static_cast<uint32_t>(byNumber_.size()) * kHelpIndexEntrySize;
    uint32_t topicAt = linksAt + static_cast<uint32_t>(topics_.size()) * kHelpLinkEntrySize;
    std::vector<uint32_t> offsets;
    for (const Topic& t : topics_) {
      offsets.push_back(topicAt);
      topicAt += kHelpTopicHeadSize + TextLength(t);
    }
    std::vector<uint8_t>& b = *out;
    // Sized in full and zeroed at once, so title padding and the second byte of each link record
    // need no writing.
    b.assign(topicAt, 0);
    std::memcpy(b.data(), kHelpIdentity, std::strlen(kHelpIdentity));
    Put16(&b, kHelpFormatOffset, kHelpFormat);
    Put16(&b, kHelpIndexCountOffset, static_cast<uint16_t>(byNumber_.size()));
    Put32(&b, kHelpTopicCountOffset, static_cast<uint32_t>(topics_.size()));
    Put32(&b, kHelpLinkTableOffset, linksAt);
    Put32(&b, kHelpIndexOffset, indexAt);
    std::size_t at = indexAt;
    for (const auto& [number, topic] : byNumber_) {  // ascending numbers
      // Entries are sorted as signed values but stored as 16-bit patterns: -3 comes before 12 and
      // is written as 0xFFFD.
      Put16(&b, at, static_cast<uint16_t>(number));
      Put32(&b, at + 2, offsets[topic]);
      at += kHelpIndexEntrySize;
    }
    // Link number n leads to topic n.
    for (std::size_t n = 0; n < topics_.size(); ++n) Put32(&b, linksAt + n * kHelpLinkEntrySize, offsets[n]);
    for (std::size_t n = 0; n < topics_.size(); ++n) {
      const Topic& t = topics_[n];
      at = offsets[n];
      std::memcpy(&b[at], t.title.data(), std::min<std::size_t>(t.title.size(), kHelpTitleSize - 1));
      Put16(&b, at + kHelpTitleSize, static_cast<uint16_t>(TextLength(t)));
      at += kHelpTopicHeadSize;
      for (const Line& l : t.lines) {
        // A line's link records stand directly before its text, in the order TextLength counts
        // them.
        for (const Link& k : l.links) {
          b[at] = kHelpLinkMark;
          Put16(&b, at + 2, k.column);
          Put16(&b, at + 4, k.length);
          // Never -1 here, as a missing target was reported earlier and would have kept Write from
          // running.
          Put16(&b, at + 6, static_cast<uint16_t>(Resolve(k.target)));
          at += kHelpLinkRecordSize;
        }
        std::memcpy(&b[at], l.visible.data(), l.visible.size());
        at += l.visible.size();
        b[at++] = '\r';
        b[at++] = '\n';
      }
    }
  }

  int width_;
  // Position of the topic that takes the text lines now, or -1 when none is open.
  int current_ = -1;
  std::vector<Topic> topics_;
  // Both maps hold positions in topics_, not pointers, so they stay valid while the vector grows.
  std::map<std::string, int> byName_;
  std::map<int16_t, int> byNumber_;
  std::vector<std::string> errors_;
};

}  // namespace

// Topics are numbered across the files in the order given, so reordering the files changes the
// link numbers in the output.
Result Compile(const std::vector<SourceFile>& files, int width) {
  Compiler c(width);
  for (const SourceFile& f : files) c.Read(f);
  return c.Finish();
}

}  // namespace helpc
