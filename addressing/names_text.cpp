#include "addressing/names_text.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "addressing/route.h"

namespace {

constexpr char kCr = 13, kLf = 10, kCtrlZ = 26;
constexpr const char kRoutesSection[] = "[ROUTES]";

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool AllSpaces(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// Splits bytes into lines: CR ends a line and a LF right after it is
// dropped; a bare LF ends a line too (files edited here); a Ctrl-Z as the
// last byte is dropped.  At most kNamesLineKeep characters of a line are
// kept.  The sink answers false to stop.
template <class Sink>
class LineSplitter {
 public:
  explicit LineSplitter(Sink& sink) : sink_(sink) {}

  // State lives in the members, so a CR ending one chunk and a LF starting the next still make one
  // line break.
  bool Feed(std::string_view bytes) {
    for (char c : bytes) {
      if (stopped_) return false;
      // A Ctrl-Z is held back until another byte proves it was not the last; one still held at the
      // end is lost.
      if (pendingCtrlZ_) {
        pendingCtrlZ_ = false;
        Add(kCtrlZ);
      }
      if (c == kCtrlZ) {
        pendingCtrlZ_ = true;
        continue;
      }
      Add(c);
    }
    return !stopped_;
  }

  void Finish() {
    // any_ tells an unfinished last line from a text that ended with a line break, which gives no
    // extra blank line.
    if (!stopped_ && any_) End();
  }

 private:
  void End() {
    if (!sink_(std::string_view(line_))) stopped_ = true;
    line_.clear();
    any_ = false;
  }
  void Add(char c) {
    if (c == kLf) {
      if (!afterCr_) End();
      afterCr_ = false;
      return;
    }
    afterCr_ = c == kCr;
    if (afterCr_) {
      End();
      return;
    }
    any_ = true;
    // Characters past the limit are dropped without an error.
    if (line_.size() < static_cast<std::size_t>(kNamesLineKeep)) line_ += c;
  }

  Sink& sink_;
  std::string line_;
  bool any_ = false, afterCr_ = false, pendingCtrlZ_ = false, stopped_ = false;
};

// The entry of one address-book-style line, or a line error.
struct ParsedLine {
  NameEntry entry;
  int16_t routeError = 0;
  bool ok = false;
};

ParsedLine ParseEntryLine(std::string_view raw, int t, bool member) {
  ParsedLine out;
  const std::string line(raw);
  int pos = 0;
  RouteToken token;
  if (ReadRouteToken(line.c_str(), pos, kNameBudget, token) != 0) return out;
  const bool plain = token.kind == TokenKind::kName && token.text.find('"') == std::string::npos;
  const bool list = member && token.kind == TokenKind::kListName && token.text.size() > 1;
  if (!plain && !list) return out;
  // Lookups compare exact bytes, so names are upper-cased on the way in.
  out.entry.name = Upper(token.text);
  // pos may be at the end of the line, where indexing a std::string gives the terminating null and
  // the second field stays empty.
  if (line[static_cast<std::size_t>(pos)] == ';') {
    const char* rest = line.c_str() + pos + 1;
    if (t == kTableAutoLogin) {
      int p = 0;
      RouteToken word;
      if (ReadRouteToken(rest, p, kSecondWordBudget, word) != 0) return out;
      if (word.kind == TokenKind::kName && word.text.find('"') == std::string::npos) {
        out.entry.second = Upper(word.text);
      } else if (word.kind != TokenKind::kEnd) {
        return out;
      }
    } else if (!AllSpaces(rest)) {
      RecipientTree check;
      int16_t r = check.Start();
      if (r == 0) r = ParseRoute(check, rest, false);
      if (r != 0) {
        out.routeError = r;
        return out;
      }
      // Parsing served as a check only; the route is stored as text, just as it was passed in.
      out.entry.second = rest;
    }
  }
  out.ok = true;
  return out;
}

bool ValidListName(const std::string& name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kNameMax)) return false;
  for (std::size_t i = name[0] == '*' ? 1 : 0; i < name.size(); ++i)
    if (!IsNameChar(static_cast<unsigned char>(name[i]))) return false;
  return name != "*";
}

class TableReader {
 public:
  explicit TableReader(int t) : t_(t) {}

  bool operator()(std::string_view raw) {
    ++lineNo_;
    if (lineNo_ == 1) {
      const std::string upper = Upper(raw);
      routes_ = upper == kRoutesSection;
      if (!routes_ && upper != NamesSectionLine(t_)) return Fail(kNamesErrSection);
      return true;
    }
    // A blank line ends the table without an error; whatever follows is ignored.
    if (raw.empty()) return false;
    if (!IsListTable(t_) || routes_) return EntryLine(raw);
    return ListLine(Upper(raw));
  }

  NamesReadResult Finish() {
    if (result_.code == 0 && lineNo_ == 0) result_.code = kNamesErrSection;
    if (result_.code == kNamesErrSection) {
      entries_.clear();
      lists_.clear();
    }
    if (int16_t r = NamesTakeLoaded(t_, std::move(entries_), std::move(lists_)); r != 0) result_.code = r;
    return result_;
  }

 private:
  bool Fail(int16_t code, int16_t routeError = 0) {
    result_.code = code;
    result_.line = lineNo_;
    result_.routeError = routeError;
    return false;
  }

  bool EntryLine(std::string_view raw) {
    ParsedLine p = ParseEntryLine(raw, t_, false);
    if (!p.ok) return Fail(kMsgNamesFileLine, p.routeError);
    // A list file opened as routes is checked but has no lists to fill.
    if (!IsListTable(t_)) entries_.push_back(std::move(p.entry));
    return true;
  }

  bool ListLine(const std::string& line) {
    if (line[0] == '>') {
      std::string name = line.substr(1);
      name.erase(0, name.find_first_not_of(' '));
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!ValidListName(name)) return Fail(kMsgNamesFileLine);
      if (!seen_.insert(name).second) {
        current_ = nullptr;  // a second list of that name: its members go
        return true;
      }
      lists_.emplace_back();
      lists_.back().name = std::move(name);
      current_ = &lists_.back();
      return true;
    }
    if (!current_) return true;
    ParsedLine p = ParseEntryLine(line, t_, true);
    if (!p.ok) return Fail(kMsgNamesFileLine, p.routeError);
    current_->members.push_back(std::move(p.entry));
    return true;
  }

  int t_;
  int lineNo_ = 0;
  bool routes_ = false;
  NamesReadResult result_;
  std::vector<NameEntry> entries_;
  std::vector<MailList> lists_;
  std::unordered_set<std::string> seen_;
  MailList* current_ = nullptr;
};

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

void AppendEntry(std::string& out, const NameEntry& e) {
  out += e.name;
  if (!e.second.empty()) {
    out += ';';
    out += e.second;
  }
  out += "\r\n";
}

}  // namespace

const char* NamesSectionLine(int t) {
  switch (t) {
    case kTableAutoLogin: return "[YOUR]";
    case kTableTheirs:
    case kTableAuxTheirs: return "[THEIR]";
    default: return "[MAILLIST]";
  }
}

struct NamesTextReader::Impl {
  // split keeps a reference to reader, so reader must be declared first and Impl must stay at one
  // address.
  explicit Impl(int t) : reader(t), split(reader) {}
  TableReader reader;
  LineSplitter<TableReader> split;
};

NamesTextReader::NamesTextReader(int t) {
  NamesUnload(t);
  impl_ = std::make_unique<Impl>(t);
}

NamesTextReader::~NamesTextReader() = default;

bool NamesTextReader::Feed(std::string_view bytes) { return impl_->split.Feed(bytes); }

NamesReadResult NamesTextReader::Finish(bool complete) {
  // A line cut off by a read error is not parsed.
  if (complete) impl_->split.Finish();
  return impl_->reader.Finish();
}

NamesReadResult NamesReadText(int t, std::string_view bytes) {
  try {
    NamesTextReader reader(t);
    reader.Feed(bytes);
    return reader.Finish(true);
  } catch (const std::bad_alloc&) {
    NamesUnload(t);
    return NamesReadResult{kErrNoMemory, 0, 0};
  }
}

std::string NamesFileText(int t) {
  std::string out;
  AppendLine(out, NamesSectionLine(t));
  const int n = NamesCount(t);
  for (int i = 0; i < n; ++i) {
    if (IsListTable(t)) {
      const MailList* l = NamesListAt(t, i);
      // Gives ">*SALES" for the list *SALES; its member lines follow up to the next ">".
      AppendLine(out, ">" + l->name);
      for (const NameEntry& m : l->members) {
        // A member line starting with ">" would read back as a list of its own.
        if (!m.name.empty() && m.name[0] == '>') out += ' ';
        AppendEntry(out, m);
      }
    } else {
      AppendEntry(out, *NamesEntryAt(t, i));
    }
  }
  return out;
}

