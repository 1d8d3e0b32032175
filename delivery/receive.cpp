#include "delivery/receive.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "delivery/binding.h"
#include "dispatcher/app_name.h"
#include "dispatcher/errors.h"
#include "platform/fs/dir_watch.h"
#include "platform/fs/dosfs.h"
#include "platform/term/console.h"
#include "store/codes.h"
#include "store/criteria.h"
#include "store/mailbox.h"
#include "store/message.h"
#include "store/notify.h"
#include "store/stream.h"
#include "ui/files/files.h"
#include "ui/input/input.h"

char gArrivalApp[kNameFieldSize] = "";
char gArrivalUser[kNameFieldSize] = "";

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRawName[] = "RECEIVE.TMP";
// A stored message whose mailroom copy may not be gone yet.
constexpr char kJournalExt[] = ".RCV";
constexpr int kSetAsideSlots = 1000;
constexpr uint32_t kRawChunk = 4096;

Clock::time_point gHoldUntil{};
std::string gMailroom;  // the dispatcher's mailroom, with its final backslash
std::string gLastFault;
std::set<std::string> gTidied;  // mailboxes swept in this run

// File and store failures inside a receive are collected, not shown: a
// box would run the event loop (and a nested receive) in the middle of
// the transfer, and a fault that persists must reach the user once.
int16_t gQuietCode = 0;
std::string gQuietExtra;

int16_t QuietFileHook(int16_t code, int16_t handle) {
  if (gQuietCode == 0) {
    gQuietCode = code;
    char name[kPathSize] = "";
    FileNameFor(handle, name, sizeof name);
    gQuietExtra = name;
  }
  return code;
}

int16_t QuietStoreMessage(int16_t code, const char* extra) {
  if (gQuietCode == 0) {
    gQuietCode = code;
    gQuietExtra = extra ? extra : "";
  }
  return code;
}

class QuietScope {
 public:
  QuietScope() : store_(StoreGetMessageFn()) {
    gQuietCode = 0;
    gQuietExtra.clear();
    pushed_ = ErrHookPush(QuietFileHook) == 0;
    StoreSetMessageFn(QuietStoreMessage);
  }
  ~QuietScope() {
    StoreSetMessageFn(store_);
    if (pushed_) ErrHookPop();
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  StoreMessageFn store_;
  bool pushed_;
};

std::string Join(const char* dir, const char* name) { return std::string(dir) + name; }

bool IsDamage(int16_t code) { return code == kStoreErrDamaged || code == kMsgBadMailboxFormat; }

// The take failed because the queue has no counter now: the dispatcher
// gives this detail by its text alone.
bool QueueGoneSinceTheLook() {
  char text[kNetErrorTextSize + 1] = {};
  NetGetError(text);
  return quay::InternalErrorText(quay::kErrNoQueue) == text;
}

// What a message's bytes are known by: their count and FNV-1a digest.
struct RawMark {
  uint64_t digest = 0xcbf29ce484222325ull;
  uint64_t size = 0;
  std::string Text() const {
    char text[40];
    std::snprintf(text, sizeof text, "%016llx %llu", static_cast<unsigned long long>(digest),
                  static_cast<unsigned long long>(size));
    return text;
  }
};

// Raw stream bytes from the queue entry into a local file.
int16_t CopyRaw(int16_t net, int16_t file, RawMark& mark) {
  static uint8_t buffer[kRawChunk];
  for (;;) {
    const int16_t got = NetRead(net, buffer, kRawChunk);
    if (got < 0) return got;
    if (got == 0) return 0;
    for (int16_t i = 0; i < got; ++i) mark.digest = (mark.digest ^ buffer[i]) * 0x100000001b3ull;
    mark.size += static_cast<uint64_t>(got);
    const int32_t put = FileWriteQuiet(file, buffer, static_cast<uint32_t>(got));
    if (put < 0) return static_cast<int16_t>(put);
    if (put < got) return kFileErrDiskFull;
  }
}

// A kill between storing a message and the mailroom's delete brings the
// same bytes back, perhaps after newer ones.  Before a message's index
// entry is completed, a journal file named after the bytes' digest records
// the entry it completes and the taken file it came from; it goes once the
// mailroom's copy is gone.  Bytes that come back and find their journal
// are stored again only when no entry of the mailbox is the one recorded.
std::string JournalPath(const MailboxSlot* box, const RawMark& mark) {
  char name[16];
  std::snprintf(name, sizeof name, "%08llX%s", static_cast<unsigned long long>(mark.digest >> 32), kJournalExt);
  return Join(box->directory, name);
}

// A journal's lines: the bytes' mark and the taken file's name (absent in
// journals of earlier versions), then the entry's identity.
struct Journal {
  std::string mark;
  std::string taken;
  std::string identity;
};

bool ReadJournal(const std::string& path, Journal& out) {
  const int16_t h = FileOpenQuiet(path.c_str(), kOpenReadDenyNone);
  if (h < 0) return false;
  char text[256] = "";
  const int32_t got = FileReadQuiet(h, text, sizeof text - 1);
  FileCloseQuiet(h);
  const std::string all(text, got > 0 ? static_cast<std::size_t>(got) : 0);
  const std::size_t end = all.find('\n');
  if (end == std::string::npos) return false;
  const std::string first = all.substr(0, end);
  // The mark is a digest and a count: a third word is the taken name.
  const std::size_t words = first.find(' ');
  const std::size_t third = words == std::string::npos ? words : first.find(' ', words + 1);
  out.mark = first.substr(0, third);
  out.taken = third == std::string::npos ? "" : first.substr(third + 1);
  out.identity = all.substr(end + 1);
  return true;
}

// What tells one stored message from another, whatever index it has now.
std::string Identity(const IndexSummary& s) {
  char text[128];
  std::snprintf(text, sizeof text, "%08x %08x %04x %.*s\x1f%.*s", s.time, s.date, s.handling,
                static_cast<int>(strnlen(s.fromName, sizeof s.fromName)), s.fromName,
                static_cast<int>(strnlen(s.subject, sizeof s.subject)), s.subject);
  return text;
}

// The identity recorded for these bytes, or "" when none.
std::string JournalIdentity(const MailboxSlot* box, const RawMark& mark) {
  Journal j;
  return ReadJournal(JournalPath(box, mark), j) && j.mark == mark.Text() ? j.identity : "";
}

bool MailboxHolds(MailboxSlot* box, const std::string& identity) {
  IndexSummary s;
  for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s))
    if (s.valid && Identity(s) == identity) return true;
  return false;
}

int16_t JournalWrite(const MailboxSlot* box, const RawMark& mark, const char* taken, const IndexSummary& summary) {
  const int16_t h = FileCreateQuiet(JournalPath(box, mark).c_str(), 0);
  if (h < 0) return h;
  const std::string text = mark.Text() + " " + taken + "\n" + Identity(summary);
  const int32_t put = FileWriteQuiet(h, text.data(), static_cast<uint32_t>(text.size()));
  int16_t rc = put < 0 ? static_cast<int16_t>(put) : put < static_cast<int32_t>(text.size()) ? kFileErrDiskFull : 0;
  if (rc == 0) rc = FileFlushQuiet(h);
  FileCloseQuiet(h);
  return rc;
}

void JournalClear(const MailboxSlot* box, const RawMark& mark) {
  FileDeleteQuiet(JournalPath(box, mark).c_str());
}

// Keeps the raw copy under the first free DAMAGED.nnn; its name, or "".
std::string SetAside(const MailboxSlot* box, const std::string& raw) {
  for (int n = 0; n < kSetAsideSlots; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d", kSetAsidePrefix, n);
    const std::string path = Join(box->directory, name);
    if (FileExists(path.c_str())) continue;
    if (FileRenameQuiet(raw.c_str(), path.c_str()) < 0) return "";
    if (DirFlushQuiet(box->directory) < 0) return "";
    return name;
  }
  return "";
}

// Stores the raw copy as a new message of the mailbox; the slot is
// dropped again on any failure.
int16_t StoreRaw(MailboxSlot* box, int16_t raw, const RawMark& mark, const char* taken, TakeResult& out) {
  if (FileSeekQuiet(raw, 0, 0) < 0) return kFileErrOther;
  const int32_t index = AddMessageSlot(box);
  if (index < 0) return static_cast<int16_t>(index);
  MessageRecord record;
  MessageRecordInit(record);
  int16_t rc = CopyMessage(record, FileStream(raw), MailboxStream(box));
  if (rc >= 0) rc = FileFlushQuiet(box->messageHandle);
  if (rc >= 0) {
    SummaryFromRecord(record, out.summary);
    rc = JournalWrite(box, mark, taken, out.summary);
  }
  if (rc >= 0) {
    box->currentIndex = index;
    rc = WriteSummary(box, out.summary);
  }
  if (rc >= 0) rc = FileFlushQuiet(box->indexHandle);
  if (rc >= 0) rc = DirFlushQuiet(box->directory);
  MessageRecordRelease(record);
  if (rc < 0) {
    DeleteMessageSlot(box, index);
    FileFlushQuiet(box->indexHandle);
    JournalClear(box, mark);
    return rc;
  }
  out.index = index;
  return 0;
}

int16_t Failure(int16_t rc) { return gQuietCode != 0 ? gQuietCode : rc; }

int DropUnfinished(MailboxSlot* box) {
  int dropped = 0;
  IndexSummary s;
  for (int32_t i = FirstSummary(box, kDefaultCriteria, s); i >= 0; i = NextSummary(box, kDefaultCriteria, s)) {
    if (s.valid) continue;
    if (DeleteMessageSlot(box, i) >= 0) ++dropped;
    box->currentIndex = i;  // the walk goes on below the dropped record
  }
  if (dropped) FileFlushQuiet(box->indexHandle);
  return dropped;
}

// Journals that guard nothing any more go (a kill can leave them): one
// whose entry the mailbox does not hold (never completed, or deleted
// since), and one whose taken file is gone from the mailroom, so its
// message cannot come back.  A journal naming no taken file stays while
// its entry does.
void SweepJournals(MailboxSlot* box) {
  plat::DirSearch search;
  plat::FindEntry e;
  std::vector<std::string> stale;
  for (int rc = search.First(Join(box->directory, "*") + kJournalExt, 0, e); rc == 0; rc = search.Next(e)) {
    const std::string path = Join(box->directory, e.name.c_str());
    Journal j;
    if (!ReadJournal(path, j) || !MailboxHolds(box, j.identity)) {
      stale.push_back(path);
      continue;
    }
    if (!j.taken.empty() && !gMailroom.empty() && !FileExists((gMailroom + j.taken).c_str())) stale.push_back(path);
  }
  search.Close();
  for (const std::string& path : stale) FileDeleteQuiet(path.c_str());
}

int Tidy(MailboxSlot* box) {
  const int dropped = DropUnfinished(box);
  SweepJournals(box);
  return dropped;
}

void TidyOnce(MailboxSlot* box, const char* user) {
  if (gTidied.insert(user).second) Tidy(box);
}

}  // namespace

std::uint16_t PollNewMail() {
  if (!DispatcherBound()) return 0;
  const auto now = Clock::now();
  if (now < gHoldUntil) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(gHoldUntil - now).count();
    IdleHookAskAgainIn(static_cast<unsigned>(left) + 1);
    return 0;
  }
  // Otherwise the next pass or the clock tick asks again, and the
  // dispatcher's check interval decides when a poll reads the disk.
  return NetCheckQueue(gArrivalApp, gArrivalUser) == 1 ? kInMailWaiting : 0;
}

void WatchForMail(const char* startText) {
  static int watch = -1;
  plat::DirWatchClose(watch);
  watch = -1;
  std::string text = startText ? startText : "";
  // Option groups such as [N] come before the mailroom's path.
  while (!text.empty() && text[0] == '[') {
    const std::size_t end = text.find(']');
    text = end == std::string::npos ? "" : text.substr(end + 1);
  }
  gMailroom = text.empty() || text.back() == '\\' || text.back() == '/' ? text : text + "\\";
  std::string host;
  if (!text.empty() && plat::ResolvePath(text, host) == 0) watch = plat::DirWatchOpen(host);
  plat::Con().SetWakeFd(watch);
}

bool ReceiveFaultIsNew(const std::string& fault) {
  if (fault == gLastFault) return false;
  gLastFault = fault;
  return true;
}

void ReceiveHoldOff() { gHoldUntil = Clock::now() + std::chrono::seconds(kReceiveRetrySeconds); }

void ReceiveFaultClear() {
  gLastFault.clear();
  gHoldUntil = {};
}

namespace {

}  // namespace

TakeResult TakeWaitingMessage(const char* mailboxRoot) {
  TakeResult out;
  char taken[16] = "";
  char app[sizeof kAppName];
  std::memcpy(app, kAppName, sizeof app);
  const int16_t queued = NetReadQueue(taken);
  if (queued < 0) {
    // A check that follows a sender's first step at once can find its
    // counter before the message is counted, and another client of the
    // same user can take the last message between our look and our take:
    // nothing to take, and nothing wrong.
    if (QueueGoneSinceTheLook()) out.outcome = TakeOutcome::kNothingWaiting;
    out.code = queued;
    return out;
  }
  const int16_t net = NetOpen(taken, app, gArrivalUser, 1);
  if (net == 0) {
    out.outcome = TakeOutcome::kOpenFailed;
    out.code = -8;
    return out;
  }

  QuietScope quiet;
  MailboxSlot* box = OpenMailbox(gArrivalUser, mailboxRoot);
  if (!box) {
    out.outcome = TakeOutcome::kReturned;
    out.code = Failure(MailboxLastError());
    NetAbandon(net);
    return out;
  }
  TidyOnce(box, gArrivalUser);

  const std::string rawPath = Join(box->directory, kRawName);
  int16_t rc = 0;
  const int16_t raw = FileCreateQuiet(rawPath.c_str(), 0);
  if (raw < 0) {
    rc = raw;
  } else {
    RawMark mark;
    rc = CopyRaw(net, raw, mark);
    if (rc >= 0) rc = FileFlushQuiet(raw);
    const std::string identity = rc >= 0 ? JournalIdentity(box, mark) : "";
    if (!identity.empty() && MailboxHolds(box, identity)) {
      out.outcome = TakeOutcome::kAlreadyStored;
    } else if (rc >= 0) {
      rc = StoreRaw(box, raw, mark, taken, out);
      out.outcome = TakeOutcome::kStored;
    }
    // The mailbox copy is on the disk: the mailroom's may go.
    if (rc >= 0 && NetClose(net) == 0) JournalClear(box, mark);
    FileCloseQuiet(raw);
  }

  if (rc >= 0) {
    MailboxClose(box, false);
    FileDeleteQuiet(rawPath.c_str());
    return out;
  }
  if (IsDamage(rc) && !(out.extra = SetAside(box, rawPath)).empty()) {
    MailboxClose(box, false);
    NetClose(net);
    out.outcome = TakeOutcome::kSetAside;
    out.code = rc;
    return out;
  }
  out.code = Failure(rc);
  out.extra = gQuietExtra;
  MailboxClose(box, false);
  if (raw >= 0) FileDeleteQuiet(rawPath.c_str());
  NetAbandon(net);
  out.outcome = TakeOutcome::kReturned;
  return out;
}

int DropUnfinishedMessages(const char* user, const char* mailboxRoot) {
  // Only a mailbox that exists can hold such records; none is made here.
  if (!MailboxExists(user, mailboxRoot)) return 0;
  QuietScope quiet;
  MailboxSlot* box = OpenMailbox(user, mailboxRoot);
  if (!box) return 0;
  gTidied.insert(user);
  const int dropped = Tidy(box);
  MailboxClose(box, false);
  return dropped;
}
