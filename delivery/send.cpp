/*
 * Sends one message record to the names in its To, Cc and Bcc fields. SendMessage parses the
 * fields into a recipient tree, and Deliver then checks the first hops with the dispatcher, may
 * gather them under a bulk server, and delivers once per route text, list by list. The one record
 * is reused for each delivery, so its routeText, toName and handling change along the way. Lookup
 * failures go to the delivery log, while parse and memory errors are shown through
 * StoreShowMessage.
 */
#include "delivery/send.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "addressing/route.h"
#include "delivery/binding.h"
#include "delivery/dispatcher_error.h"
#include "ui/msgbox/delivery_log.h"
#include "delivery/send_copy.h"
#include "dispatcher/app_name.h"
#include "dispatcher/errors.h"
#include "store/cipher.h"
#include "store/notify.h"
#include "store/text_block.h"
#include "ui/msgbox/msgbox.h"
#include "ui/table/dialog_ids.h"

namespace {

constexpr int kAltRouteSize = 240;

SendEnvironmentFn gSource = nullptr;

// Merges `node` into `list`: a node of the same name takes its list bits
// and, the same way, its children; otherwise it goes to the front.
void MergeInto(RecipientNode*& list, RecipientNode* node) {
  for (RecipientNode* same = list; same; same = same->sibling) {
    if (std::strcmp(same->name, node->name) != 0) continue;
    // Merging A with child B (To) into A with child C (Cc) leaves one A holding both bits, with B
    // in front of C.
    same->bits |= node->bits;
    for (RecipientNode* c = node->child; c;) {
      // Saved first, because the merge may relink c into the other list and overwrite its sibling.
      RecipientNode* next = c->sibling;
      MergeInto(same->child, c);
      c = next;
    }
    return;
  }
  node->sibling = list;
  list = node;
}

void Log(const std::string& name, const char* text, std::int16_t level) {
  DeliveryLogAdd((name + text).c_str(), level);
}

// Registered names stay; the others go along their alternate route, or
// are dropped.  0 or the failing route parse's code.
std::int16_t ResolveRecipients(RecipientTree& tree) {
  RecipientNode* root = tree.Root();
  RecipientNode* resolved = nullptr;
  RecipientNode* node = root->child;
  // Emptied so that after each ParseRoute below the root holds just the alternate route's nodes,
  // which can then be moved to resolved.
  root->child = nullptr;
  char app[sizeof kAppName];
  std::memcpy(app, kAppName, sizeof app);
  while (node) {
    RecipientNode* next = node->sibling;
    node->sibling = nullptr;
    const std::string name = FirstComponent(node->name);
    char who[kNameFieldSize];
    std::snprintf(who, sizeof who, "%s", name.c_str());
    char queue[16] = "";
    const std::int16_t found = NetWhereIs(app, who, queue);
    if (found == 0) {
      MergeInto(resolved, node);
    } else if (found != quay::kNetNotFound) {
      // The registry could not be read (the mailroom's share gone, say):
      // the name may well be registered, and a route is no way round.
      DeliveryLogAdd(DispatcherErrorText(), LOG_NOTICE);
      Log(name, ": Error in delivery.", LOG_ERROR);
    } else {
      Log(name, ": Not found.", LOG_NOTICE);
      char route[kAltRouteSize] = "";
      // Filled again because NetWhereIs was given who as a writable buffer.
      std::snprintf(who, sizeof who, "%s", name.c_str());
      if (NetGetAltRoute(app, who, route) != 0) {
        Log(name, ": No routes available.", LOG_ERROR);
      } else {
        route[kAltRouteSize - 1] = '\0';
        Log(name, ": Alternate route found.", LOG_NOTICE);
        // The replaced node's list bits and onward hops are handed to the tree before the parse,
        // so that the alternate route can take them over.
        tree.SetListBits(node->bits);
        tree.SetHandOver(node->child);
        const std::int16_t r = ParseRoute(tree, route, false);
        // Cleared at once, on success or failure, so a later parse does not pick up this node's
        // children.
        tree.SetHandOver(nullptr);
        if (r != 0) {
          // Deliver returns on this code before its first delivery, so one bad alternate route
          // stops the send for the other recipients too.
          root->child = resolved;
          return r;
        }
        // Names from an alternate route go straight into the result; they are not looked up in
        // turn.
        for (RecipientNode* p = root->child; p;) {
          RecipientNode* after = p->sibling;
          MergeInto(resolved, p);
          p = after;
        }
        root->child = nullptr;
      }
    }
    node = next;
  }
  root->child = resolved;
  return 0;
}

// Asked once per send, as for any recipient.
bool SenderUnregistered(const MessageRecord& record) {
  char app[sizeof kAppName];
  std::memcpy(app, kAppName, sizeof app);
  const std::string name(record.fromName, strnlen(record.fromName, kNameFieldSize - 1));
  char who[kNameFieldSize];
  std::snprintf(who, sizeof who, "%s", name.c_str());
  char queue[16] = "";
  // Only a definite "not found" counts: if the lookup fails in another way, the send goes on.
  if (NetWhereIs(app, who, queue) != quay::kNetNotFound) return false;
  Log(name, ": Not found.", LOG_ERROR);
  return true;
}

// Gathers every first hop under the bulk mail server when asked to.
std::int16_t GatherBulk(RecipientTree& tree, const MessageRecord& record, const SendEnvironment& env) {
  // With bulkCount 10, ten recipients are enough and nine are not; a count of 0 turns this trigger
  // off.
  const bool byCount = !env.bulkServer.empty() && env.bulkCount > 0 && env.bulkCount <= tree.RecipientCount();
  if (!(record.handling & kHandlingBulk) && !byCount) return 0;
  // Reached only through the message's bulk bit, since byCount needs a server name; returning 0
  // lets delivery go on ungathered.
  if (env.bulkServer.empty()) {
    DeliveryLogAdd("No bulk mail server. Delivery completed.", LOG_ERROR);
    return 0;
  }
  RecipientNode* server = tree.NewNode(env.bulkServer.substr(0, kNameFieldSize - 1).c_str(), kListAll);
  if (!server) return kErrNoMemory;
  // The whole first level moves below the server before the server becomes the root's only child.
  server->child = tree.Root()->child;
  tree.Root()->child = server;
  return 0;
}

bool SameName(const char* a, const char* b) { return std::strncmp(a, b, kNameFieldSize) == 0; }

void Count(SendReport& report, const MessageRecord& record, std::int16_t result) {
  if (result < 0) return;
  ++report.delivered;
  if (!SameName(record.toName, record.fromName)) ++report.toOthers;
}

// The sender named as a recipient, straight and not through a route: the
// copy so addressed lands in the sender's mailbox already.
bool AddressedToSender(RecipientTree& tree, const char* from) {
  // Looks at the first level only: a plain name matches, but the same name behind a hop does not.
  for (const RecipientNode* n = tree.Root()->child; n; n = n->sibling)
    if (!n->child && SameName(n->name, from)) return true;
  return false;
}

void DeliverClass(RecipientTree& tree, MessageRecord& record, std::uint16_t bit, const SendEnvironment& env,
                  SendReport& report) {
  std::string route;
  while (tree.NextRouteText(bit, env.compressRoutes, route)) {
    MemFree(record.routeText);
    record.routeText = TextBlockNew(route);
    if (!record.routeText) {
      StoreShowMessage(kErrNoMemory);
      return;
    }
    std::snprintf(record.toName, sizeof record.toName, "%s", FirstComponent(route.c_str()).c_str());
    // Mail whose first hop is the current mailbox is stored directly and does not pass through the
    // queue.
    if (env.currentMailbox == record.toName) {
      Count(report, record, DeliverToSelfAs(record, env, SelfCopy::kAddressed));
    } else {
      Count(report, record, DeliverToQueue(record));
    }
  }
}

// The field texts in canonical form, parsed one after the other.
std::int16_t ParseFields(RecipientTree& tree, MessageRecord& record, SendListError* error) {
  struct Field {
    MemHandle block;
    std::uint16_t bit;
    std::uint16_t id;
  };
  const Field fields[] = {{record.toText, kListTo, message_form::kTo},
                          {record.ccText, kListCc, message_form::kCc},
                          {record.bccText, kListBcc, message_form::kBcc}};
  for (const Field& f : fields) {
    if (!f.block) continue;
    // Rewrites the block before it is parsed, so the error position refers to the canonical text.
    if (CanonicalRoute(f.block) < 0) return kErrNoMemory;
    tree.SetListBits(f.bit);
    const std::int16_t r = ParseRoute(tree, TextBlockRead(f.block).c_str(), true);
    if (r == 0) continue;
    if (r == kErrNoMemory) return r;
    if (error) *error = SendListError{f.id, tree.ErrorPosition()};
    StoreShowMessage(r);
    // The parse error has been shown here; this code tells SendMessage to return without showing
    // another.
    return kMsgRouteError;
  }
  return 0;
}

std::int16_t Deliver(RecipientTree& tree, MessageRecord& record, const SendEnvironment& env, SendReport& report) {
  if (int16_t r = ResolveRecipients(tree); r != 0) return r;
  // Must come after resolving, which can change the first hops, and before GatherBulk, which would
  // push the sender's name down a level.
  const bool toSender = AddressedToSender(tree, record.fromName);
  if (int16_t r = GatherBulk(tree, record, env); r != 0) return r;
  tree.NormaliseListBits();
  const std::uint16_t handling = HandlingForList(record.handling, kListTo);
  if (record.keepCopy && !toSender) {
    record.handling = handling;
    MemFree(record.routeText);
    record.routeText = TextBlockNew(record.fromName, strnlen(record.fromName, kNameFieldSize - 1));
    if (!record.routeText) return kErrNoMemory;
    Count(report, record, DeliverToSelf(record, env));
  }
  for (const std::uint16_t bit : {kListTo, kListCc, kListBcc}) {
    // Worked out from the saved value and not from record.handling, so one list's changes do not
    // carry into the next.
    record.handling = HandlingForList(handling, bit);
    DeliverClass(tree, record, bit, env, report);
  }
  record.handling = handling;
  return 0;
}

}  // namespace

void SendSetEnvironment(SendEnvironmentFn source) { gSource = source; }
// With no source set, callers get a default SendEnvironment.
SendEnvironment SendCurrentEnvironment() { return gSource ? gSource() : SendEnvironment{}; }

std::int16_t SendMessage(MessageRecord& record, SendListError* error, SendReport* report) {
  SendReport counted;
  const SendEnvironment env = SendCurrentEnvironment();
  MemFree(record.senderText);
  record.senderText = TextBlockNew(record.fromName, strnlen(record.fromName, kNameFieldSize - 1));
  if (!record.senderText) {
    StoreShowMessage(kErrNoMemory);
    return kErrNoMemory;
  }
  DeriveCipherKey(record.encryptMode, record.password, gEncipherState);
  RecipientTree tree;
  if (tree.Start() < 0) {
    StoreShowMessage(kErrNoMemory);
    return kErrNoMemory;
  }
  std::int16_t r = ParseFields(tree, record, error);
  if (r == kMsgRouteError) return r;
  // A message without recipients may still go out when the sender keeps a copy.
  if (r == 0 && tree.RecipientCount() == 0 && !record.keepCopy) r = kMsgNoRecipients;
  if (r == 0 && env.senderLoggedIn && SenderUnregistered(record)) r = kMsgQuietFailure;
  if (r == 0) {
    r = Deliver(tree, record, env, counted);
    // Filled even when Deliver fails; the returns before this point leave the caller's report
    // untouched.
    if (report) *report = counted;
    // A route of the mailroom's table that does not parse is no fault of
    // the fields: shown, and the send ends as an ordinary failure.
    if (r <= kMsgRouteSyntax && r >= kMsgRouteTooLong) {
      StoreShowMessage(r);
      return kMsgQuietFailure;
    }
  }
  if (r < 0) StoreShowMessage(r);
  return r;
}
