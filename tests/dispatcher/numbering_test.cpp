// Message numbers of a queue that never empties: the limit is 999 messages
// waiting, not 999 numbers since the queue was last empty.
#include "tests/support/mailroom_fixture.h"
#include "tests/dispatcher/old_protocol.h"

#include <algorithm>
#include <map>

#include "dispatcher/counter.h"

using namespace quaytest;

namespace {

constexpr char kQueue[] = "ANN00001";

// The body of the message first queued as number `n`: it tells where it
// came from after any renumbering.
Bytes BodyOf(unsigned n) { return {static_cast<std::uint8_t>('#'), static_cast<std::uint8_t>(n >> 8),
                                   static_cast<std::uint8_t>(n & 0xFF)}; }
const Bytes kNew = {'n', 'e', 'w'};

}  // namespace

class NumberingTest : public OneQueueTest {
 protected:
  void Queue(std::uint16_t w, std::uint16_t r, const std::vector<unsigned>& present) {
    if (w || r) WriteHostFile(Host(std::string(kQueue) + ".CNT"), Counter(w, r));
    for (unsigned n : present) WriteHostFile(Host(quay::NumberedFileName(kQueue, n)), Scrambled(BodyOf(n)));
  }
  // Number -> plain body of every numbered file of the queue.
  std::map<unsigned, Bytes> Numbered() const {
    std::map<unsigned, Bytes> out;
    for (const std::string& name : Listing()) {
      auto parsed = quay::ParseQueueFileName(name);
      if (parsed && parsed->kind == quay::QueueFileKind::Numbered) out[parsed->number] = Scrambled(ReadHostFile(Host(name)));
    }
    return out;
  }
  static std::vector<unsigned> Range(unsigned from, unsigned to, std::vector<unsigned> without = {}) {
    std::vector<unsigned> v;
    for (unsigned n = from; n < to; ++n)
      if (std::find(without.begin(), without.end(), n) == without.end()) v.push_back(n);
    return v;
  }
};

// One send into a queue in each state: refused only when 999 really wait;
// otherwise the waiting messages are moved down, in their order, and the
// new one comes last.
TEST_F(NumberingTest, ASendIsRefusedOnlyWhen999Wait) {
  struct Case {
    const char* what;
    std::uint16_t w, r;
    std::vector<unsigned> present;
    int16_t result;
    Bytes counter;                 // after the send
    std::vector<unsigned> order;   // the first numbers, bottom up; then the new one
  } cases[] = {
      {"empty", 0, 0, {}, 0, Counter(1, 0), {}},
      {"998 used, 998 waiting", 998, 0, Range(0, 998), 0, Counter(999, 0), Range(0, 998)},
      {"full at 999 waiting", 999, 0, Range(0, 999), -8, Counter(999, 0), Range(0, 999)},
      {"used up with 1 waiting at 998", 999, 998, {998}, 0, Counter(2, 0), {998}},
      {"used up with 9 waiting", 999, 990, Range(990, 999), 0, Counter(10, 0), Range(990, 999)},
      {"used up, 998 waiting from 1", 999, 1, Range(1, 999), 0, Counter(999, 0), Range(1, 999)},
      {"used up with gaps", 999, 1, Range(1, 999, {5, 700}), 0, Counter(997, 0), Range(1, 999, {5, 700})},
      {"used up, gaps and a dead sender's uncounted file", 997, 400, Range(400, 999, {401, 996}), 0,
       Counter(598, 0), Range(400, 999, {401, 996})},
      // Nobody counted it: it is counted where the moved ones reach it.
      {"used up, a file below R", 999, 990, {3, 990, 991, 992, 993, 994, 995, 996, 997, 998}, 0, Counter(11, 0),
       {990, 991, 992, 3, 993, 994, 995, 996, 997, 998}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Queue(c.w, c.r, c.present);
    EXPECT_EQ(Send(kQueue, kNew), c.result) << ErrorText();
    if (c.result != 0) {
      EXPECT_EQ(LastErrorCode(), -10003);
      EXPECT_EQ(ErrorText(), "Too many messages waiting for recipient.");
    }
    EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), c.counter);
    std::map<unsigned, Bytes> expected;
    for (unsigned i = 0; i < c.order.size(); ++i) expected[i] = BodyOf(c.order[i]);
    if (c.result == 0) expected[static_cast<unsigned>(c.order.size())] = kNew;
    EXPECT_EQ(Numbered(), expected);
    // Nothing else is left: no temporary file of the refused one.
    EXPECT_EQ(Leftovers().size(), expected.size() + 1);
    for (const std::string& name : Leftovers()) ::unlink(Host(name).c_str());
  }
}

// Numbers used up with nothing taken since the last renumbering are 999
// waiting, and refused at once, unless a dead sender of the previous
// version left a gap: the next take closes it, and sends go in again.
TEST_F(NumberingTest, AGapWithNothingTakenWaitsForTheNextTake) {
  Queue(999, 0, Range(0, 999, {5}));
  EXPECT_EQ(Send(kQueue, kNew), -8);
  EXPECT_EQ(LastErrorCode(), -10003);
  Check();
  char name[16] = {};
  ASSERT_EQ(_NetReadQueue(name), 0) << ErrorText();
  EXPECT_EQ(Receive(name), BodyOf(0));
  // Eight taken (0 to 8 but 5), the other 990 moved down.
  EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), Counter(990, 0));
  ASSERT_EQ(Send(kQueue, kNew), 0) << ErrorText();
  EXPECT_EQ(Numbered().at(990), kNew);
}

// A reader that leaves the numbers used up, or nearly so with as many to
// gain, renumbers before it lets go of the counter: a sender of the
// previous version, which refuses a queue at W = 999 whatever waits and
// never renumbers, finds numbers free.
TEST_F(NumberingTest, ATakeFreesTheNumbersForASenderOfThePreviousVersion) {
  struct Case {
    std::uint16_t w, r;
    Bytes after;   // the counter after one take (eight messages)
  } cases[] = {
      {999, 0, Counter(991, 0)},
      {950, 100, Counter(842, 0)},
      {950, 10, Counter(950, 18)},   // little to gain: left as it is
  };
  const quay::RetryPolicy policy{5, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w * 1000 + c.r);
    Queue(c.w, c.r, Range(c.r, c.w));
    if (c.w == 999) {
      EXPECT_EQ(oldproto::Send("M:\\", kQueue, kNew, policy), quay::kErrQueueFull);
    }
    Check();
    char name[16] = {};
    ASSERT_EQ(_NetReadQueue(name), 0) << ErrorText();
    EXPECT_EQ(name, quay::TakenFileName(kQueue, c.r));
    EXPECT_EQ(Receive(name), BodyOf(c.r));
    EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), c.after);
    const unsigned w = c.after[0] | c.after[1] << 8;
    EXPECT_EQ(Numbered().at(c.after[2]), BodyOf(c.r + 8u));
    ASSERT_EQ(oldproto::Send("M:\\", kQueue, kNew, policy), 0);
    EXPECT_EQ(Numbered().at(w), kNew);
    // The rest taken ahead come out in order, then the moved ones, then
    // the new one.
    for (unsigned n = c.r + 1u; n <= c.w; ++n) {
      Check();
      ASSERT_EQ(_NetReadQueue(name), 0) << ErrorText();
      EXPECT_EQ(Receive(name), n < c.w ? BodyOf(n) : kNew) << name;
    }
    EXPECT_EQ(Leftovers(), std::set<std::string>{});
  }
}

// Across the wrap, each version's reader takes the messages in the order
// they were queued, whichever version sent them.
TEST_F(NumberingTest, ReadersOfBothVersionsKeepTheOrderAcrossTheWrap) {
  const quay::RetryPolicy policy{5, 1};
  for (const bool oldReader : {false, true}) {
    SCOPED_TRACE(oldReader ? "previous version's reader" : "this version's reader");
    Queue(998, 996, {996, 997});
    ASSERT_EQ(oldproto::Send("M:\\", kQueue, BodyOf(998), policy), 0);   // the last number
    ASSERT_EQ(Send(kQueue, BodyOf(999)), 0) << ErrorText();               // renumbers
    ASSERT_EQ(oldproto::Send("M:\\", kQueue, BodyOf(1000), policy), 0);
    ASSERT_EQ(Send(kQueue, BodyOf(1001)), 0) << ErrorText();
    EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), Counter(6, 0));
    for (unsigned n = 996; n <= 1001; ++n) {
      Bytes got;
      if (oldReader) {
        ASSERT_EQ(oldproto::Receive("M:\\", kQueue, got, policy), 0);
      } else {
        Check();
        char name[16] = {};
        ASSERT_EQ(_NetReadQueue(name), 0) << ErrorText();
        got = Receive(name);
      }
      EXPECT_EQ(got, BodyOf(n));
    }
    EXPECT_EQ(Leftovers(), std::set<std::string>{});
  }
}

// A sender whose directory flush failed takes its message back by the file
// it kept, not by the number it was given: a renumbering since has moved
// it down, and its old number is another message's now.
TEST_F(NumberingTest, AWithdrawalAfterARenumberingTakesOnlyItsOwnMessage) {
  Queue(999, 0, Range(1, 999));
  const std::string mine = quay::NumberedFileName(kQueue, 0);
  WriteHostFile(Host(mine), Scrambled(kNew));
  quay::FileHandle sent = 0;
  ASSERT_EQ(quay::OpenExisting("M:\\" + mine, quay::Access::Exclusive, sent), 0);
  ASSERT_EQ(quay::LetGoKeeping(sent), 0);
  bool withdrawn = false;
  // Given 998 before the renumbering.
  EXPECT_EQ(quay::WithdrawNumbered("M:\\", kQueue, 998, quay::RetryPolicy{5, 1}, withdrawn, sent), 0);
  quay::CloseFile(sent);
  EXPECT_TRUE(withdrawn);
  const std::map<unsigned, Bytes> left = Numbered();
  EXPECT_EQ(left.count(0), 0u);
  ASSERT_EQ(left.count(998), 1u);
  EXPECT_EQ(left.at(998), BodyOf(998));
  EXPECT_EQ(left.size(), 998u);
}

// A waiting file that cannot be moved (another holds it): the files moved
// before it go back, the counter is as it was, and the send answers busy;
// once it is let go the next send renumbers.
TEST_F(NumberingTest, ARenumberingThatCannotMoveAFilePutsEverythingBack) {
  Queue(999, 990, Range(990, 999));
  quay::FileHandle busy = 0;
  ASSERT_EQ(quay::OpenExisting("M:\\" + quay::NumberedFileName(kQueue, 995), quay::Access::Exclusive, busy), 0);
  EXPECT_EQ(Send(kQueue, kNew), -8);
  EXPECT_EQ(LastErrorCode(), -1260) << ErrorText();
  EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), Counter(999, 990));
  std::map<unsigned, Bytes> before;
  for (unsigned n : Range(990, 999)) before[n] = BodyOf(n);
  EXPECT_EQ(Numbered(), before);
  quay::CloseFile(busy);
  ASSERT_EQ(Send(kQueue, kNew), 0) << ErrorText();
  EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), Counter(10, 0));
}

// A file of the queue below R given to Append (as a repair queues one the
// counter does not cover) while the numbers are used up: the renumbering
// counts it where it is, and it is not moved on, which would leave a gap.
TEST_F(NumberingTest, AStrayBelowRIsCountedWhereItIs) {
  Queue(999, 990, {3, 990, 991, 992, 993, 994, 995, 996, 997, 998});
  quay::CounterHold hold("M:\\", kQueue, quay::RetryPolicy{5, 1});
  ASSERT_EQ(hold.Acquire(false), 0);
  ASSERT_EQ(hold.Append("M:\\" + quay::NumberedFileName(kQueue, 3)), 0);
  EXPECT_EQ(hold.appended(), 3);
  ASSERT_EQ(hold.Release(), 0);
  EXPECT_EQ(ReadHostFile(Host(std::string(kQueue) + ".CNT")), Counter(10, 0));
  const std::map<unsigned, Bytes> after = Numbered();
  ASSERT_EQ(after.size(), 10u);
  EXPECT_EQ(after.rbegin()->first, 9u);
}
