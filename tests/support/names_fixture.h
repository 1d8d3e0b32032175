// A scratch drive T: over a fresh host directory, a pool, empty names
// tables and a recorder for the messages the names code shows.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addressing/names_file.h"
#include "addressing/names_tables.h"
#include "ui/msgbox/delivery_log.h"
#include "platform/fs/dosfs.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"
#include "ui/msgbox/msgbox.h"

namespace namestest {

struct Shown {
  int16_t code;
  std::string extra;
  std::string text;  // the shared message text at the time
  bool operator==(const Shown&) const = default;
};

inline std::vector<Shown>& ShownMessages() {
  static std::vector<Shown> shown;
  return shown;
}

inline int16_t Record(int16_t code, const char* extra) {
  ShownMessages().push_back({code, extra ? extra : "", gMsgText});
  return code;
}

// Answers what the file layer's error hook is asked.
inline std::vector<int16_t>& HookCodes() {
  static std::vector<int16_t> codes;
  return codes;
}
inline int16_t RecordHook(int16_t code, int16_t) {
  HookCodes().push_back(code);
  return code;
}

class NamesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-names-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("ORVEL_DRIVES", ("C=/,T=" + root_).c_str(), 1);
    plat::DrivesReload();
    ASSERT_EQ(MemInit(204800), 0);
    NamesUnloadAll();
    DeliveryLogClear();
    ShownMessages().clear();
    HookCodes().clear();
    MsgSetText("");
    gNamesMessage = Record;
    ErrHookReset();
    ErrHookPush(RecordHook);
  }
  void TearDown() override {
    NamesUnloadAll();
    ErrHookReset();
    FileLayerReset();
    MemDone();
    std::filesystem::remove_all(root_);
    unsetenv("ORVEL_DRIVES");
    plat::DrivesReload();
  }
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }
  // Writes a host file under the scratch root; returns its DOS path.
  std::string Write(const std::string& rel, const std::string& bytes) {
    std::ofstream(Host(rel), std::ios::binary) << bytes;
    return Dos(rel);
  }
  static std::string Dos(const std::string& rel) { return "T:\\" + rel; }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_;
};

// Names of a table in order (lists: their names).
inline std::vector<std::string> Names(int t) {
  std::vector<std::string> out;
  for (int i = 0; i < NamesCount(t); ++i)
    out.push_back(IsListTable(t) ? NamesListAt(t, i)->name : NamesEntryAt(t, i)->name);
  return out;
}

}  // namespace namestest
