// A scratch drive T: over a fresh host directory, a pool, and a recorder
// for the message boxes the settings code asks for.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/dosfs.h"
#include "shell/core/settings.h"
#include "ui/files/files.h"
#include "ui/mem/mem.h"

struct ShownMessage {
  int16_t code;
  std::string extra;
  std::string text;  // the shared message text at the time
};

inline std::vector<ShownMessage>& ShownMessages() {
  static std::vector<ShownMessage> shown;
  return shown;
}

int16_t RecordMessage(int16_t code, const char* extra);

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-shell-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("ORVEL_DRIVES", ("C=/,T=" + root_).c_str(), 1);
    plat::DrivesReload();
    ASSERT_EQ(MemInit(204800), 0);
    SettingsReset();
    gSettingsPath.clear();
    ShownMessages().clear();
    gSettingsMessage = RecordMessage;
  }
  void TearDown() override {
    SettingsReset();
    FileLayerReset();
    MemDone();
    std::filesystem::remove_all(root_);
    unsetenv("ORVEL_DRIVES");
    plat::DrivesReload();
  }
  // Writes a host file under the scratch root; returns its DOS path.
  std::string Write(const std::string& rel, const std::string& bytes) {
    const std::filesystem::path p = std::filesystem::path(root_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    std::string dos = "T:\\" + rel;
    for (char& c : dos)
      if (c == '/') c = '\\';
    return dos;
  }
  std::string Read(const std::string& rel) {
    std::ifstream in(std::filesystem::path(root_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool HostExists(const std::string& rel) { return std::filesystem::exists(std::filesystem::path(root_) / rel); }

  std::string root_;
};
