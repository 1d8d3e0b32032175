/*
 * Turns route texts into a tree of recipients and takes route texts back out of it. ParseRoute
 * drives a predictive parser that pulls tokens from ReadRouteToken and whose actions add nodes,
 * swap names for address book routes and expand lists. Start comes first; several texts can then
 * be parsed into one tree under different list bits. NormaliseListBits settles the bits before
 * NextRouteText is called until it answers false, clearing them as it goes. The canonical form
 * uses the tokenizer alone.
 */
#include "addressing/route.h"

#include <cstring>
#include <new>

#include "addressing/names_tables.h"
#include "ui/msgbox/delivery_log.h"

namespace {

constexpr int kNodesPerChunk = 20;
constexpr int kPoolBlock = 256;

bool IsSpace(char c) { return c == ' '; }

void DropTrailingSpaces(std::string& s) {
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
}

}  // namespace

bool IsNameChar(unsigned char c) {
  if (c < 32 || c == 127) return false;
  return std::strchr(",\"()*?/:;\\", c) == nullptr;
}

// The first character is not charged and the loops fail when the budget reaches zero, so 199
// admits 199 characters before a qualifier, trailing spaces included.
int16_t ReadRouteToken(const char* text, int& pos, int budget, RouteToken& token) {
  token.text.clear();
  while (IsSpace(text[pos])) ++pos;
  token.start = pos;
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  switch (c) {
    case 0: token.kind = TokenKind::kEnd; return 0;
    case '(': token.kind = TokenKind::kOpen; ++pos; return 0;
    case ')': token.kind = TokenKind::kClose; ++pos; return 0;
    case ',': token.kind = TokenKind::kComma; ++pos; return 0;
    case ':': token.kind = TokenKind::kColon; ++pos; return 0;
    case ';': token.kind = TokenKind::kSemicolon; ++pos; return 0;
    default: break;
  }
  int left = budget;
  if (c == '*') {
    token.text += '*';
    ++pos;
    while (IsNameChar(static_cast<unsigned char>(text[pos]))) {
      if (--left <= 0) return kMsgRouteTooLong;
      token.text += text[pos++];
    }
    DropTrailingSpaces(token.text);
    token.kind = TokenKind::kListName;
    return 0;
  }
  if (!IsNameChar(c)) return kMsgRouteCharacter;
  token.text += text[pos++];
  while (IsNameChar(static_cast<unsigned char>(text[pos]))) {
    if (--left <= 0) return kMsgRouteTooLong;
    token.text += text[pos++];
  }
  const std::size_t before = token.text.size();
  DropTrailingSpaces(token.text);
  token.kind = TokenKind::kName;
  if (text[pos] != '"') return 0;
  // Dropped spaces go back to the budget: BOB, two spaces and a quote leave 199 - 4 + 2 = 197 for
  // the qualifier.
  left += static_cast<int>(before - token.text.size());
  token.text += text[pos++];
  while (text[pos] && text[pos] != '"') {
    // The character after a backslash is taken as it is, so an escaped quote does not close the
    // qualifier.
    const bool escape = text[pos] == '\\';
    if (--left <= 0) break;
    token.text += text[pos++];
    if (escape && text[pos]) {
      if (--left <= 0) break;
      token.text += text[pos++];
    }
  }
  // Has to come before the append below: when the budget ran out, text[pos] need not be the
  // closing quote.
  if (--left <= 0) return kMsgRouteTooLong;
  if (!text[pos]) return kMsgRouteQuote;
  token.text += text[pos++];
  return 0;
}

// ---- the tree ------------------------------------------------------------------

struct RecipientTree::Chunk {
  RecipientNode nodes[kNodesPerChunk];
};

RecipientTree::RecipientTree() = default;
RecipientTree::~RecipientTree() { Discard(); }

void RecipientTree::Discard() {
  chunks_.clear();
  pools_.clear();
  oversize_.clear();
  nodesUsed_ = poolUsed_ = 0;
  root_ = current_ = handOver_ = cursor_ = nullptr;
  cursorBit_ = 0;
  recipients_ = pathNames_ = depth_ = errorPos_ = 0;
}

// A name of up to 255 characters fits a pool block with its terminator; if the current block has
// too little room, a new one is opened and the rest of the old stays unused. Blocks do not move,
// so names keep their address until Discard.
const char* RecipientTree::StoreName(const char* text, std::size_t length) {
  const std::size_t need = length + 1;
  char* p;
  if (need > static_cast<std::size_t>(kPoolBlock)) {
    oversize_.emplace_back(new char[need]);
    p = oversize_.back().get();
  } else {
    if (pools_.empty() || poolUsed_ + need > static_cast<std::size_t>(kPoolBlock)) {
      pools_.emplace_back(new char[kPoolBlock]);
      poolUsed_ = 0;
    }
    p = pools_.back().get() + poolUsed_;
    poolUsed_ += static_cast<int>(need);
  }
  std::memcpy(p, text, length);
  p[length] = 0;
  return p;
}

RecipientNode* RecipientTree::NewNode(const char* name, uint16_t bits) {
  try {
    if (chunks_.empty() || nodesUsed_ == kNodesPerChunk) {
      chunks_.push_back(std::make_unique<Chunk>());
      nodesUsed_ = 0;
    }
    RecipientNode* n = &chunks_.back()->nodes[nodesUsed_++];
    *n = RecipientNode{};
    n->name = StoreName(name, std::strlen(name));
    // While Start makes the root there is none yet, so it links to itself, which stands for an
    // empty group stack.
    n->link = root_ ? root_ : n;
    n->bits = bits;
    return n;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int16_t RecipientTree::Start() {
  Discard();
  root_ = NewNode("", 0);
  if (!root_) return kErrNoMemory;
  root_->link = root_;
  current_ = root_;
  return 0;
}

namespace {

// Works from the leaves up: a leaf keeps its strongest bit, and a node with children takes the
// union of theirs in place of its own. Leaves with 6 and 1 become 4 and 1, their parent 5.
uint16_t Normalise(RecipientNode* n) {
  if (n->child) {
    uint16_t bits = 0;
    for (RecipientNode* c = n->child; c; c = c->sibling) bits |= Normalise(c);
    n->bits = bits;
  } else if (n->bits & kListTo) {
    n->bits = kListTo;
  } else if (n->bits & kListCc) {
    n->bits = kListCc;
  }
  return n->bits;
}

bool Carries(const RecipientNode* n, uint16_t bit) { return (n->bits & bit) != 0; }

RecipientNode* FirstCarrying(RecipientNode* n, uint16_t bit) {
  while (n && !Carries(n, bit)) n = n->sibling;
  return n;
}

// One recipient path; clears the bit on the leaf, then on every node on
// the way up that has no child left carrying it.
void WritePath(RecipientNode* n, uint16_t bit, std::string& out) {
  out += n->name;
  RecipientNode* next = FirstCarrying(n->child, bit);
  if (!next) {
    n->bits &= static_cast<uint16_t>(~bit);
    return;
  }
  out += ':';
  WritePath(next, bit, out);
  if (!FirstCarrying(next, bit)) n->bits &= static_cast<uint16_t>(~bit);
}

// Clears nothing. Parentheses appear from two carrying children on, and children come out newest
// first: A:(B,C) is written as A:(C,B).
void WriteCompressed(const RecipientNode* n, uint16_t bit, std::string& out) {
  out += n->name;
  int carrying = 0;
  for (const RecipientNode* c = n->child; c; c = c->sibling) carrying += Carries(c, bit);
  if (!carrying) return;
  out += ':';
  if (carrying > 1) out += '(';
  bool first = true;
  for (const RecipientNode* c = n->child; c; c = c->sibling) {
    if (!Carries(c, bit)) continue;
    if (!first) out += ',';
    first = false;
    WriteCompressed(c, bit, out);
  }
  if (carrying > 1) out += ')';
}

}  // namespace

void RecipientTree::NormaliseListBits() {
  if (root_) Normalise(root_);
}

// The cursor stays on the hop last written, because in path mode one hop gives a text for each
// leaf: A:(B,C) yields A:C, then A:B, and then A's bit is gone and its siblings follow. Texts are
// used up by clearing bits, so a second pass finds nothing.
bool RecipientTree::NextRouteText(uint16_t bit, bool compress, std::string& out) {
  out.clear();
  if (!root_) return false;
  if (bit != cursorBit_ || !cursor_) cursor_ = root_->child;
  cursorBit_ = bit;
  RecipientNode* hop = FirstCarrying(cursor_, bit);
  cursor_ = hop;
  if (!hop) return false;
  try {
    if (compress) {
      WriteCompressed(hop, bit, out);
      hop->bits &= static_cast<uint16_t>(~bit);
    } else {
      WritePath(hop, bit, out);
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

// ---- the parser ----------------------------------------------------------------

class RouteParser {
 public:
  RouteParser(RecipientTree& tree, bool lookup) : t_(tree), lookup_(lookup) {}
  int16_t Parse(const char* text);

 private:
  // Parse compares terminals with TokenKind by number, so the first seven must keep its order; top
  // <= kTList tells terminals from the rest. A semicolon's 7 falls on kNList and matches no
  // terminal.
  enum Sym : uint8_t {
    kTEnd, kTColon, kTComma, kTName, kTOpen, kTClose, kTList,
    kNList, kNListTail, kNElement, kNElementTail, kA1, kA2, kA3, kA4, kA5,
  };
  int16_t Action(Sym a, const RouteToken& look);
  int16_t AddName(const char* name);
  int16_t NameAction(const std::string& name);
  int16_t ExpandList(const std::string& name, int depth);
  int16_t ParseNested(const std::string& route);
  bool LookUpRoute(const std::string& name, std::string& route);
  void Push();
  void Pop();

  RecipientTree& t_;
  bool lookup_;
};

namespace {

// Lists being expanded: a list that reaches itself (tables loaded without
// the check) is not expanded again, so expansion always ends.
std::vector<std::string> gExpanding;

}  // namespace

// The group stack runs through the nodes: root->link is the innermost group's parent, whose link
// leads to the next one out, ending at the root. In A:(B,C) the push makes A the top, so B and C
// both hang below A.
void RouteParser::Push() {
  RecipientNode* root = t_.root_;
  t_.current_->link = root->link;
  root->link = t_.current_;
  ++t_.depth_;
}

void RouteParser::Pop() {
  RecipientNode* root = t_.root_;
  RecipientNode* top = root->link;
  t_.current_ = top->link;
  top->link = root;
  root->link = t_.current_;
  --t_.depth_;
}

// Leaves current_ on the name, so that one behind a colon hangs below it. A name already there
// gains the current list bits instead of a second node: A:B, A:C gives one A with two children.
// Case counts.
int16_t RouteParser::AddName(const char* name) {
  ++t_.recipients_;
  for (RecipientNode* c = t_.current_->child; c; c = c->sibling) {
    if (std::strcmp(c->name, name) == 0) {
      c->bits |= t_.bits_;
      t_.current_ = c;
      return 0;
    }
  }
  RecipientNode* n = t_.NewNode(name, t_.bits_);
  if (!n) return kErrNoMemory;
  n->link = t_.root_;
  n->sibling = t_.current_->child;
  t_.current_->child = n;
  t_.current_ = n;
  return 0;
}

bool RouteParser::LookUpRoute(const std::string& name, std::string& route) {
  for (int table : {kTableTheirs, kTableAuxTheirs}) {
    if (const NameEntry* e = NamesFind(table, name); e && !e->second.empty()) {
      route = e->second;
      return true;
    }
  }
  return false;
}

// Parses into the same tree from the current place with lookup off, so names in a stored route
// stand as written and one lookup cannot lead to another.
int16_t RouteParser::ParseNested(const std::string& route) {
  RouteParser inner(t_, false);
  return inner.Parse(route.c_str());
}

// A name is looked up when the name count is zero and no group is open: in A:B that is A but not
// B. Without a stored route the name itself is added.
int16_t RouteParser::NameAction(const std::string& name) {
  std::string route;
  if (lookup_ && t_.pathNames_ == 0 && t_.depth_ == 0 && LookUpRoute(name, route)) {
    if (int16_t r = ParseNested(route)) return r;
  } else if (int16_t r = AddName(name.c_str())) {
    return r;
  }
  ++t_.pathNames_;
  return 0;
}

int16_t RouteParser::ExpandList(const std::string& name, int depth) {
  const MailList* list = NamesFindList(kTableGroup, name);
  if (!list) list = NamesFindList(kTableAuxGroup, name);
  if (!list) {
    DeliveryLogAdd((name + ": Not found.").c_str(), LOG_ERROR);
    return 0;
  }
  // If *A holds *B and *B holds *A, the inner *A ends here and adds nothing. The same list twice
  // in a row is expanded both times.
  for (const std::string& open : gExpanding)
    if (open == name) return 0;
  // Members are copied: a lookup can never change the tables, but the
  // copy keeps the walk independent of them.
  const std::vector<NameEntry> members = list->members;
  gExpanding.push_back(name);
  // A destructor does this so the entry also goes when an allocation throws; left behind, it would
  // keep the list from being expanded again.
  struct Closing {
    ~Closing() { gExpanding.pop_back(); }
  } closing;
  // In A:*L current_ is A, not yet a group parent; the push makes it one, so that all members hang
  // below A.
  const bool pushed = t_.current_ != t_.root_->link;
  if (pushed) Push();
  int16_t r = 0;
  for (const NameEntry& m : members) {
    if (!m.name.empty() && m.name[0] == '*') {
      r = ExpandList(m.name, depth + 1);
    } else {
      std::string route = m.second;
      if (route.empty() && !LookUpRoute(m.name, route)) {
        r = AddName(m.name.c_str());
      } else {
        r = ParseNested(route);
      }
    }
    t_.current_ = t_.root_->link;
    if (r) break;
  }
  if (pushed) Pop();
  return r;
}

int16_t RouteParser::Action(Sym a, const RouteToken& look) {
  switch (a) {
    case kA1: return NameAction(look.text);
    case kA2: Push(); return 0;
    case kA3: Pop(); return 0;
    case kA4: {
      // A list name ends its element as a name does: the names after a
      // list kept as a name do not hang below it, and the next element
      // is looked up again.
      const int16_t r = lookup_ ? ExpandList(look.text, 0) : AddName(look.text.c_str());
      return r ? r : Action(kA5, look);
    }
    // current_ goes back to the innermost group parent, where the next element starts. The name
    // count is kept inside groups, where depth_ already rules out lookups.
    case kA5:
      if (t_.handOver_) t_.current_->child = t_.handOver_;
      t_.current_ = t_.root_->link;
      if (t_.depth_ == 0) t_.pathNames_ = 0;
      return 0;
    default: return 0;
  }
}

// The top of an explicit stack and the token ahead decide what is pushed, last part first. kA1 and
// kA4 lie above their terminal, so look still holds the name when they run. A:B runs kA1 for A,
// matches A and the colon, runs kA1 for B and ends with kA5. Empty text and () are accepted and
// add nothing.
int16_t RouteParser::Parse(const char* text) {
  if (!t_.root_) return kErrNoMemory;
  try {
    std::vector<Sym> stack{kTEnd, kNList};
    int pos = 0;
    RouteToken look;
    if (int16_t r = ReadRouteToken(text, pos, kRouteBudget, look)) {
      t_.errorPos_ = look.start;
      return r;
    }
    auto fail = [&](int16_t code) {
      t_.errorPos_ = look.start;
      return code;
    };
    const auto k = [&] { return look.kind; };
    while (!stack.empty()) {
      const Sym top = stack.back();
      stack.pop_back();
      if (top <= kTList) {
        if (static_cast<int>(k()) != static_cast<int>(top)) return fail(kMsgRouteSyntax);
        if (top == kTEnd) return 0;
        if (int16_t r = ReadRouteToken(text, pos, kRouteBudget, look)) return fail(r);
        continue;
      }
      switch (top) {
        case kNList:
          if (k() == TokenKind::kName || k() == TokenKind::kOpen || k() == TokenKind::kListName) {
            stack.push_back(kNListTail);
            stack.push_back(kNElement);
          } else if (k() != TokenKind::kEnd && k() != TokenKind::kClose) {
            return fail(kMsgRouteSyntax);
          }
          break;
        case kNListTail:
          if (k() == TokenKind::kComma) {
            stack.push_back(kNListTail);
            stack.push_back(kNElement);
            stack.push_back(kTComma);
          } else if (k() != TokenKind::kEnd && k() != TokenKind::kClose) {
            return fail(kMsgRouteSyntax);
          }
          break;
        case kNElement:
          if (k() == TokenKind::kName) {
            stack.push_back(kNElementTail);
            stack.push_back(kTName);
            stack.push_back(kA1);
          } else if (k() == TokenKind::kOpen) {
            stack.push_back(kTClose);
            stack.push_back(kA3);
            stack.push_back(kNList);
            stack.push_back(kTOpen);
            stack.push_back(kA2);
          } else if (k() == TokenKind::kListName) {
            stack.push_back(kTList);
            stack.push_back(kA4);
          } else {
            return fail(kMsgRouteSyntax);
          }
          break;
        case kNElementTail:
          if (k() == TokenKind::kColon) {
            stack.push_back(kNElement);
            stack.push_back(kTColon);
          } else if (k() == TokenKind::kEnd || k() == TokenKind::kComma || k() == TokenKind::kClose) {
            stack.push_back(kA5);
          } else {
            return fail(kMsgRouteSyntax);
          }
          break;
        default:
          if (int16_t r = Action(top, look)) {
            // A stored route that failed has left a position in its own text; this puts the outer
            // name or list in its place.
            if (r != kErrNoMemory) t_.errorPos_ = look.start;
            return r;
          }
          break;
      }
    }
    return fail(kMsgRouteSyntax);
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
}

int16_t ParseRoute(RecipientTree& tree, const char* text, bool lookup) {
  // Each text starts at the root with no group open, even after a parse
  // that failed half-way.
  if (RecipientNode* root = tree.Root()) {
    root->link = root;
    tree.current_ = root;
    tree.depth_ = tree.pathNames_ = 0;
  }
  RouteParser parser(tree, lookup);
  return parser.Parse(text ? text : "");
}

// ---- canonical text ------------------------------------------------------------

int16_t CanonicalRouteText(const char* text, std::string& out) {
  // Built apart, so out changes on success alone. For example hub : bob "Sales" ,(al) becomes
  // HUB:BOB"Sales", (AL). Tokens are checked but not their order, so A,,B passes.
  std::string built;
  int pos = 0;
  RouteToken token;
  for (;;) {
    if (int16_t r = ReadRouteToken(text, pos, kRouteBudget, token)) return r;
    switch (token.kind) {
      case TokenKind::kEnd: out = std::move(built); return 0;
      case TokenKind::kSemicolon: return kMsgRouteSyntax;
      case TokenKind::kColon: built += ':'; break;
      case TokenKind::kComma: built += ", "; break;
      case TokenKind::kOpen: built += '('; break;
      case TokenKind::kClose: built += ')'; break;
      case TokenKind::kName:
      case TokenKind::kListName: {
        bool quoted = false;
        for (char c : token.text) {
          if (c == '"') quoted = true;
          built += (!quoted && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        break;
      }
    }
  }
}

int16_t CanonicalRoute(MemHandle block) {
  const char* p = static_cast<const char*>(MemLock(block));
  if (!p) return 0;
  // strnlen keeps the read inside a block without a terminating zero, and the copy allows the
  // block to be unlocked before it is resized.
  std::string text(p, strnlen(p, MemSize(block)));
  MemUnlock(block);
  std::string canonical;
  try {
    if (CanonicalRouteText(text.c_str(), canonical) != 0) return 0;
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
  // Spaces after commas can lengthen the text: A,B fills 4 bytes with its zero, A, B needs 5. A
  // shorter result leaves the block's size alone.
  if (canonical.size() + 1 > MemSize(block) && MemResize(block, static_cast<uint32_t>(canonical.size() + 1)) == 0)
    return kErrNoMemory;
  char* q = static_cast<char*>(MemLock(block));
  std::memcpy(q, canonical.c_str(), canonical.size() + 1);
  MemUnlock(block);
  return 0;
}

std::string FirstComponent(const char* routeText) {
  std::string out;
  for (const char* p = routeText; *p && *p != ':' && *p != '"' && out.size() < 23; ++p) out += *p;
  return out;
}
