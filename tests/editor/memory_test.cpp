// Copy, cut and paste in a running form when the pool runs short.  On
// EvInit the pool is filled so that one hole of a chosen size is all that
// is left; the keys run; at the end the handler reads the pool before the
// filler goes.  Each case runs three times: without the operation (what a
// refused operation must leave), with a hole one allocation unit too
// small, and with a hole just large enough (which shows that the hole is
// what decides).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/editor/editor_fixture.h"
#include "ui/mem/mem_debug.h"

namespace editor_test {
namespace {

constexpr KeyCode kSelectAll = kKeyCtrlEnd | kKeyShift;  // from the start

// Pool bytes a request of `size` takes.
int Units(int size) {
  constexpr int g = static_cast<int>(kMemBlockGranularity);
  return (size + 1 + g - 1) / g * g;
}
// The largest request that fits in `bytes` pool bytes.
int RequestFilling(int bytes) { return bytes - 1; }
constexpr int kUnit = static_cast<int>(kMemBlockGranularity);

// Size of the text block after inserting n bytes into a block freshly
// made for a text of len bytes (room for the text plus 256, marks inside,
// growth in steps of 256).
int GrownBlock(int len, int n) {
  const int size = len + 256;
  const int room = size - 55 - len;
  const int need = n - room;
  return need <= 0 ? size : size + (need + 255) / 256 * 256;
}

// Takes every byte of the pool but one hole of `hole` bytes.
class Filler {
 public:
  ~Filler() { Release(); }
  void Fill(int hole) {
    const MemHandle h = MemAlloc(static_cast<uint32_t>(hole));
    ASSERT_NE(h, 0) << "no room for the hole";
    for (uint32_t size = 65000;; size /= 2) {
      while (const MemHandle b = MemAlloc(size)) blocks_.push_back(b);
      if (size == 0) break;
    }
    ASSERT_EQ(MemFree(h), 0);
  }
  void Release() {
    for (MemHandle b : blocks_) MemFree(b);
    blocks_.clear();
  }

 private:
  std::vector<MemHandle> blocks_;
};

struct Case {
  const char* name;
  std::string text;  // the editor's text when the form opens
  std::string clip;  // the clipboard before ("" = empty)
  std::vector<KeyCode> setup;
  KeyCode op;
  int shortHole;  // a hole that cannot give what the operation needs
  int fullHole;   // one that just can
  // After the operation with the full hole:
  std::string doneText;
  std::string doneClip;
  int doneModified;
};

struct Outcome {
  EndState end;
  std::string clip;
  MemHandle clipHandle = 0, clipHandleBefore = 0;
  uint32_t usedBefore = 0, usedAfter = 0;    // around the form
  uint32_t usedAfterFill = 0, usedAtEnd = 0;  // while the form runs
  bool filled = false;
};

std::string BigText() {
  // Lines longer than the window, so the copy meets soft breaks.
  std::string line;
  for (int w = 0; w < 20; ++w) line += "word ";
  line.pop_back();
  std::string s;
  for (int i = 0; i < 30; ++i) s += line + (i < 29 ? "\r\n" : "");
  return s;
}

std::string Repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

std::vector<Case> Cases() {
  const std::string big = BigText();
  const int n = static_cast<int>(big.size());
  const int copy = Units(n + 1);  // the new clipboard block
  const std::string old = "old clip";

  const std::string plain = Repeat("paste ", 333);
  const int plainBlock = Units(GrownBlock(5, static_cast<int>(plain.size())));

  // Lone LFs become CR LF, so this paste needs a cleaned copy first.
  const std::string lone = Repeat("ab\n", 300);
  const std::string cleaned = Repeat("ab\r\n", 300);
  const int temp = Units(static_cast<int>(cleaned.size()));
  const int loneBlock = Units(GrownBlock(5, static_cast<int>(cleaned.size())));

  std::vector<Case> cases;
  for (KeyCode k : {kKeyPadPlus, kKeyShiftIns})
    cases.push_back({"copy", big, old, {kSelectAll}, k, RequestFilling(copy - kUnit),
                     RequestFilling(copy), big, big, 0});
  for (KeyCode k : {kKeyPadMinus, kKeyDel})
    cases.push_back({"cut", big, old, {kSelectAll}, k, RequestFilling(copy - kUnit),
                     RequestFilling(copy), "", big, 1});
  cases.push_back({"copy into an empty clipboard", big, "", {kSelectAll}, kKeyPadPlus,
                   RequestFilling(copy - kUnit), RequestFilling(copy), big, big, 0});
  cases.push_back({"paste growing the block", "hello", plain, {kKeyEnd}, kKeyIns,
                   RequestFilling(plainBlock - kUnit), RequestFilling(plainBlock),
                   "hello" + plain, plain, 1});
  cases.push_back({"paste with no room for the cleaned copy", "hello", lone, {kKeyEnd}, kKeyIns,
                   RequestFilling(temp - kUnit), RequestFilling(temp + loneBlock),
                   "hello" + cleaned, lone, 1});
  cases.push_back({"paste whose block cannot grow after the cleaned copy", "hello", lone,
                   {kKeyEnd}, kKeyIns, RequestFilling(temp + loneBlock - kUnit),
                   RequestFilling(temp + loneBlock), "hello" + cleaned, lone, 1});
  return cases;
}

class EditorMemoryTest : public EditorDialogTest {
 protected:
  // hole < 0: the pool is left alone.
  Outcome Run(const Case& c, bool withOp, int hole) {
    Outcome o;
    gEnd = EndState{};
    ClipSet(0);
    if (!c.clip.empty()) {
      EXPECT_EQ(ClipSetText(c.clip.data(), static_cast<int>(c.clip.size())), 0);
    }
    o.clipHandleBefore = ClipGet();
    for (KeyCode k : c.setup) Key(k);
    if (withOp) Key(c.op);
    Key(kKeyLeft);  // the editor still takes keys afterwards
    Filler filler;
    if (hole >= 0) {
      gAtInit = [&] {
        filler.Fill(hole);
        o.usedAfterFill = MemUsed();
        o.filled = true;
      };
      gAtEnd = [&] {
        o.usedAtEnd = MemUsed();
        filler.Release();
      };
    }
    o.usedBefore = MemUsed();
    RunForm(0, c.text.c_str());
    o.usedAfter = MemUsed();
    gAtInit = nullptr;
    gAtEnd = nullptr;
    o.end = gEnd;
    o.clip = ClipText();
    o.clipHandle = ClipGet();
    return o;
  }
};

// "" when the screens agree, else where they first differ.
std::string FirstDifference(const std::vector<plat::Cell>& a, const std::vector<plat::Cell>& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i]))
      return "column " + std::to_string(i % kScreenCols + 1) + " row " +
             std::to_string(i / kScreenCols + 1) + ": '" + static_cast<char>(a[i].ch) + "'/" +
             std::to_string(a[i].attr) + " against '" + static_cast<char>(b[i].ch) + "'/" +
             std::to_string(b[i].attr);
  return "";
}

TEST_F(EditorMemoryTest, RefusedCopyCutAndPasteChangeNothingAndLeakNothing) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.name) + " with key " + std::to_string(c.op));
    const Outcome ref = Run(c, false, -1);
    ASSERT_EQ(ref.end.text, c.text);

    // One unit short: refused.
    const std::string clipBefore = c.clip.empty() ? "<empty>" : c.clip;
    Outcome no = Run(c, true, c.shortHole);
    ASSERT_TRUE(no.filled);
    EXPECT_EQ(no.end.text, ref.end.text);
    EXPECT_EQ(no.end.length, ref.end.length);
    EXPECT_EQ(no.end.modified, 0);
    EXPECT_EQ(no.end.cursorRow, ref.end.cursorRow);
    EXPECT_EQ(no.end.cursorCol, ref.end.cursorCol);
    EXPECT_EQ(no.clip, clipBefore);
    EXPECT_EQ(no.clipHandle, no.clipHandleBefore);
    EXPECT_EQ(no.end.focus, kEditorId);
    // Nothing shown over the form: the screen is the one without the key.
    EXPECT_EQ(FirstDifference(no.end.screen, ref.end.screen), "");
    EXPECT_EQ(no.usedAtEnd, no.usedAfterFill);
    EXPECT_EQ(no.usedAfter, no.usedBefore);

    // Just enough: done.
    Outcome yes = Run(c, true, c.fullHole);
    ASSERT_TRUE(yes.filled);
    EXPECT_EQ(yes.end.text, c.doneText);
    EXPECT_EQ(yes.end.modified, c.doneModified);
    EXPECT_EQ(yes.clip, c.doneClip);
    // The editor's block is gone with the form; only the clipboard moved.
    const auto clipBytes = [](const std::string& s) { return s.empty() ? 0 : s.size() + 2; };
    EXPECT_EQ(yes.usedAfter + clipBytes(c.clip), yes.usedBefore + clipBytes(c.doneClip));
  }
}

}  // namespace
}  // namespace editor_test
