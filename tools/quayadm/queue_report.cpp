/*
 * Gathers the state of the mailroom's queues from its files and puts what is amiss into lines of
 * text. InspectMailroom makes one queue state for each queue that the registry or a file name
 * mentions, then has Classify sort the listed files against that queue's counter. InspectQueue
 * repeats this for one queue with a counter the caller supplies instead of the one on disk.
 * Problems works from the collected state alone and reads no file, so it shows the mailroom as it
 * was when inspected. Mailroom paths must end in their separator, because names are appended
 * directly.
 */
#include "tools/quayadm/queue_report.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "dispatcher/constants.h"
#include "dispatcher/mailfile.h"
#include "dispatcher/queue_names.h"
#include "dispatcher/sending_dir.h"
#include "dispatcher/records.h"
#include "dispatcher/text.h"
#include "platform/fs/dosfs.h"
#include "platform/fs/shared_flush.h"
#include "tools/quayadm/registry_admin.h"

namespace quayadm {
namespace {

// Gives whole seconds. A file that cannot be found counts as age 0, and a file stamped ahead of
// this host's clock gets a negative age.
std::int64_t AgeOf(const std::string& dosPath, bool sinceRename) {
  std::string host;
  struct stat st {};
  if (plat::ResolvePath(dosPath, host) != 0 || ::stat(host.c_str(), &st) != 0) return 0;
  // A rename changes the status time, so a taken file's age counts from
  // the moment it was taken.
  std::time_t when = sinceRename ? st.st_ctime : st.st_mtime;
  return static_cast<std::int64_t>(std::time(nullptr) - when);
}

struct Listing {
  std::vector<plat::FindEntry> entries;
};

// The loop ends at the first nonzero code, so a search that fails at once and an empty directory
// both give an empty list; InspectMailroom therefore also looks for NAMES.DAT.
Listing ListMailroom(const std::string& mailroom) {
  Listing l;
  plat::DirSearch search;
  plat::FindEntry e;
  for (int rc = search.First(mailroom + "*.*", plat::attr::kHidden, e); rc == 0; rc = search.Next(e))
    l.entries.push_back(e);
  return l;
}

// Rebuilds everything that follows from the files, so it may be run again on the same state; the
// queue name must be set beforehand and the owners stay. A non-null held replaces the counter on
// disk, whose contents are then not read.
void Classify(const std::string& mailroom, QueueState& q, const std::vector<plat::FindEntry>& files,
              const quay::QueueCounter* held) {
  q.has_counter = q.dead_counter = q.bad_counter = q.readonly_counter = false;
  q.waiting.clear();
  q.gaps.clear();
  q.strays.clear();
  q.taken.clear();
  q.taken_age.clear();
  std::vector<unsigned> numbered;
  for (const auto& f : files) {
    auto parsed = quay::ParseQueueFileName(f.name);
    if (!parsed || parsed->queue != quay::Upper(q.queue)) continue;
    switch (parsed->kind) {
      case quay::QueueFileKind::Counter: {
        q.has_counter = true;
        q.readonly_counter = (f.attributes & plat::attr::kReadOnly) != 0;
        if (held) break;
        std::vector<std::uint8_t> bytes(4, 0);
        plat::FileHandle h = 0;
        if (f.size < quay::kCounterSize) {
          q.dead_counter = true;
        } else if (plat::FileOpenHost(mailroom + f.name, plat::mode::kRead | plat::mode::kDenyNone,
                                      plat::Disposition::OpenExisting, 0, h) == 0) {
          std::uint32_t done = 0;
          plat::FileReadHost(h, bytes.data(), 4, done);
          plat::FileCloseHost(h);
          if (done == 4) q.counter = quay::QueueCounter::Decode(bytes.data());
          else q.dead_counter = true;
        }
        break;
      }
      case quay::QueueFileKind::Numbered: numbered.push_back(parsed->number); break;
      case quay::QueueFileKind::Taken:
        q.taken.push_back(parsed->number);
        // Problems looks ages up with at(), which throws for a missing key, so each number in
        // taken needs its entry here.
        q.taken_age[parsed->number] = AgeOf(mailroom + f.name, true);
        break;
    }
  }
  if (held) {
    q.has_counter = true;
    q.dead_counter = false;
    q.counter = *held;
  }
  std::sort(numbered.begin(), numbered.end());
  std::sort(q.taken.begin(), q.taken.end());
  // next_write may equal the capacity, since it is one past the last number in the range, but may
  // not exceed it.
  if (q.has_counter && !q.dead_counter)
    q.bad_counter = q.counter.next_write < q.counter.next_read || q.counter.next_write > quay::kQueueCapacity;
  // Without a usable counter the range is empty: every numbered file becomes a stray and no gap is
  // reported.
  const bool live = q.has_counter && !q.dead_counter && !q.bad_counter;
  const unsigned r = live ? q.counter.next_read : 0, w = live ? q.counter.next_write : 0;
  // The range includes next_read and excludes next_write. With next_read 3, next_write 6 and files
  // 2, 3 and 5, files 3 and 5 are waiting, 2 is a stray and 4 is a gap.
  for (unsigned n : numbered) (n >= r && n < w ? q.waiting : q.strays).push_back(n);
  for (unsigned n = r; n < w && n < quay::kQueueCapacity; ++n)
    if (!std::binary_search(numbered.begin(), numbered.end(), n)) q.gaps.push_back(n);
}

}  // namespace

void InspectQueue(const std::string& mailroom, QueueState& queue, const quay::QueueCounter& held) {
  Classify(mailroom, queue, ListMailroom(mailroom).entries, &held);
}

namespace {

// What keeps NAMES.DAT from being a registry the dispatcher can use.
std::vector<std::string> RegistryProblems(const std::string& mailroom, const std::vector<quay::NameEntry>& entries) {
  std::vector<std::string> lines;
  plat::FileHandle h = 0;
  // Stays 0 when the file cannot be opened, so a missing registry is reported as too short.
  std::uint64_t size = 0;
  if (plat::FileOpenHost(mailroom + "NAMES.DAT", plat::mode::kRead | plat::mode::kDenyNone,
                         plat::Disposition::OpenExisting, 0, h) == 0) {
    plat::FileSizeHost(h, size);
    plat::FileCloseHost(h);
  }
  // Has to return here: the sizes are unsigned, and the subtraction below would wrap for a shorter
  // file.
  if (size < static_cast<std::uint64_t>(quay::kNamesHeaderSize)) {
    lines.push_back("NAMES.DAT is shorter than its 1024-byte header");
    return lines;
  }
  if ((size - quay::kNamesHeaderSize) % quay::kNameEntrySize != 0)
    lines.push_back("NAMES.DAT ends inside a record");
  std::map<std::string, int> users, queues;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const quay::NameEntry& e = entries[i];
    const std::string where = "NAMES.DAT record " + std::to_string(i);
    // Looks for a zero byte within the field's own width. A name without one has no end inside its
    // field, so the record is turned down before its names are used.
    auto terminated = [&](int offset, int width) {
      for (int k = 0; k < width; ++k)
        if (e.bytes[static_cast<std::size_t>(offset + k)] == 0) return true;
      return false;
    };
    const bool fields = terminated(0, quay::kNameField) && terminated(quay::kNameField, quay::kNameField) &&
                        terminated(2 * quay::kNameField, quay::kQueueField);
    auto clean = [](const std::string& text, bool isUser) {
      return IsValidName(text, isUser) && quay::Upper(text) == text;
    };
    if (!fields || !clean(e.user(), true) || !clean(e.app(), false)) {
      lines.push_back(where + ": not a valid user and application name");
      // Skipping ahead keeps a malformed record out of the duplicate counts below.
      continue;
    }
    if (e.queue().size() != static_cast<std::size_t>(quay::kQueueNameLength) || !quay::IsValidQueueName(e.queue()) ||
        quay::Upper(e.queue()) != e.queue()) {
      lines.push_back(where + " (" + e.user() + "): not a valid queue name");
      continue;
    }
    // Registered before add refused such names: mail addressed to it goes astray.
    if (const std::string why = NameProblem(e.user(), true); !why.empty())
      lines.push_back(where + " (" + e.user() + "): no address can name this user: " + why);
    // The count before the increment is tested: the first record of a pair gives 0 and passes, the
    // second gives 1 and is reported. The newline keeps user AB with application C apart from user
    // A with BC.
    if (users[e.user() + "\n" + e.app()]++) lines.push_back(where + " (" + e.user() + "): registered twice");
    if (queues[e.queue()]++) lines.push_back(where + " (" + e.user() + "): queue " + e.queue() + " shared with another user");
  }
  return lines;
}

// Queue names that are no regular file (the listing above leaves out
// directories and links to nothing) or a message file nobody may take.
std::vector<OddFile> OddQueueFiles(const std::string& mailroom) {
  std::vector<OddFile> odd;
  std::string host;
  if (plat::ResolvePath(mailroom, host) != 0) return odd;
  DIR* d = ::opendir(host.c_str());
  if (!d) return odd;
  while (dirent* e = ::readdir(d)) {
    auto parsed = quay::ParseQueueFileName(e->d_name);
    if (!parsed) continue;
    const std::string kind = quay::OddEntryKind(mailroom + e->d_name);
    // A read-only counter is made writable rather than set aside.
    const bool readonlyCounter = parsed->kind == quay::QueueFileKind::Counter && kind.rfind("read-only file", 0) == 0;
    if (!kind.empty() && !readonlyCounter) odd.push_back({e->d_name, kind});
  }
  ::closedir(d);
  // readdir returns names in no fixed order; sorting keeps reports comparable.
  std::sort(odd.begin(), odd.end(), [](const OddFile& a, const OddFile& b) { return a.name < b.name; });
  return odd;
}

}  // namespace

bool InspectMailroom(const std::string& mailroom, const std::vector<quay::NameEntry>& entries,
                     MailroomState& out, std::string& error) {
  out = MailroomState{};
  out.registry = RegistryProblems(mailroom, entries);
  Listing listing = ListMailroom(mailroom);
  if (listing.entries.empty() && !quay::FileExists(mailroom + "NAMES.DAT")) {
    error = "cannot list the mailroom";
    return false;
  }
  // Holds positions rather than pointers, because adding to out.queues may move its elements. For
  // the same reason a reference from queueFor is good only until the next new queue is added.
  std::map<std::string, std::size_t> byQueue;
  auto queueFor = [&](const std::string& name) -> QueueState& {
    auto it = byQueue.find(name);
    if (it != byQueue.end()) return out.queues[it->second];
    byQueue[name] = out.queues.size();
    out.queues.push_back(QueueState{});
    out.queues.back().queue = name;
    return out.queues.back();
  };
  for (const auto& e : entries) queueFor(quay::Upper(e.queue())).owners.push_back(e.user() + " (" + e.app() + ")");
  for (const auto& f : listing.entries) {
    std::string upper = quay::Upper(f.name);
    if (upper == "ROUTES.TMP") out.routes_tmp = true;
    if (upper == "ROUTES.DAT") out.routes_dat = true;
    if (auto parsed = quay::ParseQueueFileName(f.name)) {
      // Called only to create the entry: a queue that has files but no registered user still gets
      // classified, with owners empty.
      queueFor(parsed->queue);
    } else if (quay::LooksLikeTempName(f.name) && !(f.attributes & plat::attr::kDirectory) &&
               byQueue.find(upper) == byQueue.end()) {
      // A name that matches a queue already seen is not taken for a temporary file, whatever its
      // shape. The age counts from the last write.
      out.temps.push_back({f.name, AgeOf(mailroom + f.name, false)});
    }
  }
  // Messages of this version are written in the sending directories.
  for (const std::string& sending : quay::SendingDirs())
    for (const auto& f : ListMailroom(mailroom + sending).entries)
      if (quay::LooksLikeTempName(f.name) && !(f.attributes & plat::attr::kDirectory))
        out.temps.push_back({sending + f.name, AgeOf(mailroom + sending + f.name, false)});
  // Runs after both loops so that each queue exists, and gives all of them the same listing. The
  // null makes Classify read each counter from disk.
  for (auto& q : out.queues) Classify(mailroom, q, listing.entries, nullptr);
  out.odd = OddQueueFiles(mailroom);
  out.set_aside = quay::ListSetAside(mailroom);
  std::string host;
  if (plat::ResolvePath(mailroom, host) == 0) {
    const int dir = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    plat::detail::FlushRecordView view;
    if (dir >= 0) plat::detail::ReadFlushRecord(dir, out.flush_record, view);
    out.flush_distrust = view.distrust;
    if (dir >= 0) ::close(dir);
  }
  return true;
}

std::vector<std::string> Problems(const MailroomState& state) {
  std::vector<std::string> lines = state.registry;
  for (const auto& q : state.queues) {
    const std::string who = q.owners.empty() ? q.queue + " (no registered user)" : q.queue;
    if (q.readonly_counter) lines.push_back(who + ": counter file is read-only, the queue is stopped");
    if (q.dead_counter) lines.push_back(who + ": empty counter file");
    if (q.bad_counter)
      lines.push_back(who + ": counter " + std::to_string(q.counter.next_write) + "/" +
                      std::to_string(q.counter.next_read) + " cannot be right");
    // Works together with the test above: 5/5 gives only this line, while 2/5 is also a counter
    // that cannot be right and gives both.
    if (q.has_counter && !q.dead_counter && q.counter.next_write <= q.counter.next_read)
      lines.push_back(who + ": counter with nothing waiting");
    for (unsigned n : q.gaps) lines.push_back(who + ": gap, " + quay::NumberedFileName(q.queue, n) + " missing");
    for (unsigned n : q.strays)
      lines.push_back(who + ": " + quay::NumberedFileName(q.queue, n) + " outside the counter's range");
    for (unsigned n : q.taken)
      lines.push_back(who + ": taken file " + quay::TakenFileName(q.queue, n) + " (" +
                      std::to_string(q.taken_age.at(n)) + " s)");
  }
  if (!state.flush_distrust.empty())
    lines.push_back("flush record " + state.flush_record + " is not trusted (" + state.flush_distrust +
                    "): every sender flushes the mailroom alone and received files are not reused");
  for (const auto& o : state.odd)
    lines.push_back(o.name + " is a " + o.kind + ", no message or counter: its queue stops there (repair sets it aside)");
  for (const auto& a : state.set_aside)
    lines.push_back(std::string("set aside: ") + quay::kSetAsideDirName + "/" + a.name + " (" + a.kind + "), was " +
                    a.original);
  for (const auto& t : state.temps)
    lines.push_back("temporary file " + t.name + " (" + std::to_string(t.age) + " s old)");
  // ROUTES.DAT matters only beside a ROUTES.TMP; its absence alone gives no line.
  if (state.routes_tmp)
    lines.push_back(state.routes_dat ? "ROUTES.TMP left over" : "ROUTES.TMP without ROUTES.DAT");
  return lines;
}

}  // namespace quayadm
