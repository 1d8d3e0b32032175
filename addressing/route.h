// Route texts: the tokenizer, the recipient tree the parser builds, the
// canonical form of a recipient field, and the route texts sending takes
// from the tree, one copy each.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/mem/mem.h"
#include "ui/msgbox/codes.h"

// Route error codes are message codes: kMsgRouteSyntax .. kMsgRouteTooLong.

// Token budgets.
constexpr int kRouteBudget = 199;
constexpr int kNameBudget = 23;
constexpr int kSecondWordBudget = 15;

// List bits of a recipient.
constexpr uint16_t kListTo = 4, kListCc = 2, kListBcc = 1, kListAll = 7;

// Legal inside a name: 32 and up, not 127, none of , " ( ) * ? / : ; backslash.
bool IsNameChar(unsigned char c);

enum class TokenKind : uint8_t {
  kEnd = 0, kColon = 1, kComma = 2, kName = 3, kOpen = 4, kClose = 5, kListName = 6, kSemicolon = 7,
};

struct RouteToken {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // names and list names; quoted qualifier included
  int start = 0;     // offset of the token in the text
};

// Reads one token from text[pos]; pos moves past it.  0, or -10201..-10203
// with token.start on the failing token.
int16_t ReadRouteToken(const char* text, int& pos, int budget, RouteToken& token);

struct RecipientNode {
  const char* name = "";
  RecipientNode* child = nullptr;    // most recently added first
  RecipientNode* sibling = nullptr;
  RecipientNode* link = nullptr;     // group stack while a group parent, else the root
  uint16_t bits = 0;
};

// One tree from a parse (or several parses in turn) to its discard.
class RecipientTree {
 public:
  RecipientTree();
  ~RecipientTree();
  RecipientTree(const RecipientTree&) = delete;
  RecipientTree& operator=(const RecipientTree&) = delete;

  // Root only, counters 0, no hand-over subtree.  0 or -500.
  int16_t Start();
  // Releases every node and name.
  void Discard();

  RecipientNode* Root() { return root_; }
  void SetListBits(uint16_t bits) { bits_ = bits; }
  uint16_t ListBits() const { return bits_; }
  // Name actions so far, duplicates included.
  int RecipientCount() const { return recipients_; }
  // Start of the token the last failing parse stopped on.
  int ErrorPosition() const { return errorPos_; }
  // Children given to the last node of each named element while set
  // (sending re-parses an alternate route with the rest of the old route
  // hanging behind it).  Null clears.
  void SetHandOver(RecipientNode* subtree) { handOver_ = subtree; }

  // A node owned by the tree, not yet linked anywhere; null when out of
  // memory.
  RecipientNode* NewNode(const char* name, uint16_t bits);

  // Each recipient ends up in one list: To before Cc before Blind Cc.
  void NormaliseListBits();

  // One route text for `bit`; false when no node below the root carries
  // it any more.  compress: one first hop with all its recipients per
  // text, else one recipient path per text.  A call with another bit than
  // the last starts again from the root's first child.
  bool NextRouteText(uint16_t bit, bool compress, std::string& out);

 private:
  friend class RouteParser;
  friend int16_t ParseRoute(RecipientTree& tree, const char* text, bool lookup);
  struct Chunk;
  RecipientNode* root_ = nullptr;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<std::unique_ptr<char[]>> pools_;
  std::vector<std::unique_ptr<char[]>> oversize_;  // names longer than a pool block
  int nodesUsed_ = 0, poolUsed_ = 0;
  uint16_t bits_ = 0;
  int recipients_ = 0, pathNames_ = 0, depth_ = 0, errorPos_ = 0;
  RecipientNode* current_ = nullptr;
  RecipientNode* handOver_ = nullptr;
  RecipientNode* cursor_ = nullptr;
  uint16_t cursorBit_ = 0;
  const char* StoreName(const char* text, std::size_t length);
};

// Parses `text` into the tree under the current list bits.  lookup: names
// are looked up in the address books and lists expanded.  0 or a route
// error code (-10200..-10203, or -500); the failing token's start is in
// tree.ErrorPosition().
int16_t ParseRoute(RecipientTree& tree, const char* text, bool lookup);

// The canonical text of a recipient field: names in upper case up to their
// qualifier, ", " between elements, no other spaces.  0, or the token
// error with `out` untouched.
int16_t CanonicalRouteText(const char* text, std::string& out);
// Rewrites the text block in place.  0; -500 when the block cannot grow;
// a text that does not tokenize is left as it is and answers 0.
int16_t CanonicalRoute(MemHandle block);

// Name of a recipient: the route's first element up to ":" or a quote,
// at most 23 characters.
std::string FirstComponent(const char* routeText);
