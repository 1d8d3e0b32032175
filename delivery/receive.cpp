#include "delivery/receive.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

#include "delivery/binding.h"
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
constexpr int kSetAsideSlots = 1000;
constexpr uint32_t kRawChunk = 4096;

Clock::time_point gHoldUntil{};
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

bool IsDamage(int16_t code) { return code == kStoreErrDamaged || code == kStoreErrFormat; }

// Raw stream bytes from the queue entry into a local file.
int16_t CopyRaw(int16_t net, int16_t file) {
  static uint8_t buffer[kRawChunk];
  for (;;) {
    const int16_t got = NetRead(net, buffer, kRawChunk);
    if (got < 0) return got;
    if (got == 0) return 0;
    const int32_t put = FileWriteQuiet(file, buffer, static_cast<uint32_t>(got));
    if (put < 0) return static_cast<int16_t>(put);
    if (put < got) return kFileErrDiskFull;
  }
}

std::string Join(const char* dir, const char* name) { return std::string(dir) + name; }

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
int16_t StoreRaw(MailboxSlot* box, int16_t raw, TakeResult& out) {
  if (FileSeekQuiet(raw, 0, 0) < 0) return kFileErrOther;
  const int32_t index = AddMessageSlot(box);
  if (index < 0) return static_cast<int16_t>(index);
  MessageRecord record;
  MessageRecordInit(record);
  int16_t rc = CopyMessage(record, FileStream(raw), MailboxStream(box));
  if (rc >= 0) rc = FileFlushQuiet(box->messageHandle);
  if (rc >= 0) {
    SummaryFromRecord(record, out.summary);
    box->currentIndex = index;
    rc = WriteSummary(box, out.summary);
  }
  if (rc >= 0) rc = FileFlushQuiet(box->indexHandle);
  if (rc >= 0) rc = DirFlushQuiet(box->directory);
  MessageRecordRelease(record);
  if (rc < 0) {
    DeleteMessageSlot(box, index);
    FileFlushQuiet(box->indexHandle);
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

void TidyOnce(MailboxSlot* box, const char* user) {
  if (gTidied.insert(user).second) DropUnfinished(box);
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
  return NetCheckQueue(gArrivalApp, gArrivalUser) == 1 ? kEvMailWaitingOp : 0;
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

TakeResult TakeWaitingMessage(const char* mailboxRoot) {
  TakeResult out;
  char taken[16] = "";
  char app[] = "MLNORVEL";
  const int16_t queued = NetReadQueue(taken);
  if (queued < 0) {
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
    rc = CopyRaw(net, raw);
    if (rc >= 0) rc = FileFlushQuiet(raw);
    if (rc >= 0) rc = StoreRaw(box, raw, out);
    // The mailbox copy is on the disk: the mailroom's may go, at once, as
    // a kill from here to the close brings the message a second time.
    if (rc >= 0) NetClose(net);
    FileCloseQuiet(raw);
  }

  if (rc >= 0) {
    MailboxClose(box, false);
    FileDeleteQuiet(rawPath.c_str());
    out.outcome = TakeOutcome::kStored;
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
  QuietScope quiet;
  MailboxSlot* box = OpenMailbox(user, mailboxRoot);
  if (!box) return 0;
  gTidied.insert(user);
  const int dropped = DropUnfinished(box);
  MailboxClose(box, false);
  return dropped;
}
