// Environment lookups and the module loader.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/sys/env.h"

namespace {

// A null pointer stands for "not set", which keeps it apart from a variable set to the empty
// string. An empty or null name is answered with null as well.
TEST(EnvLookup, SetUnsetAndEmptyNames) {
  setenv("ORVEL_TEST_VARIABLE", "C:\\MAIL", 1);
  ASSERT_NE(plat::EnvLookup("ORVEL_TEST_VARIABLE"), nullptr);
  EXPECT_STREQ(plat::EnvLookup("ORVEL_TEST_VARIABLE"), "C:\\MAIL");
  setenv("ORVEL_TEST_VARIABLE", "", 1);
  ASSERT_NE(plat::EnvLookup("ORVEL_TEST_VARIABLE"), nullptr) << "set but empty is still set";
  EXPECT_STREQ(plat::EnvLookup("ORVEL_TEST_VARIABLE"), "");
  unsetenv("ORVEL_TEST_VARIABLE");
  EXPECT_EQ(plat::EnvLookup("ORVEL_TEST_VARIABLE"), nullptr);
  EXPECT_EQ(plat::EnvLookup(""), nullptr);
  EXPECT_EQ(plat::EnvLookup(nullptr), nullptr);
}

using Triple = int (*)(int);

TEST(Module, LoadsAndResolvesASymbol) {
  plat::ModuleHandle module = nullptr;
  ASSERT_EQ(plat::ModuleLoad(ORVEL_TEST_MODULE_PATH, &module), 0);
  ASSERT_NE(module, nullptr);
  // The test module exports this with C linkage, so the plain name is found without C++ name
  // mangling.
  auto triple = reinterpret_cast<Triple>(plat::ModuleResolve(module, "OrvelTestTriplePlusOne"));
  ASSERT_NE(triple, nullptr);
  // The function returns x * 3 + 1, so 4 gives 13.
  EXPECT_EQ(triple(4), 13);
  // This symbol is an array, not a pointer: the resolved address is already that of the first
  // character and needs no further dereference.
  const auto* name = static_cast<const char*>(plat::ModuleResolve(module, "OrvelTestName"));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "TESTMOD");
  EXPECT_EQ(plat::ModuleResolve(module, "NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(plat::ModuleResolve(module, nullptr), nullptr);
  EXPECT_EQ(plat::ModuleResolve(nullptr, "OrvelTestTriplePlusOne"), nullptr);
  plat::ModuleFree(module);
}

TEST(Module, TwoLoadsAreCountedSeparately) {
  plat::ModuleHandle first = nullptr;
  plat::ModuleHandle second = nullptr;
  ASSERT_EQ(plat::ModuleLoad(ORVEL_TEST_MODULE_PATH, &first), 0);
  ASSERT_EQ(plat::ModuleLoad(ORVEL_TEST_MODULE_PATH, &second), 0);
  // Gives up one of the two loads. The function is called through the other handle, which would
  // crash if the code had been unmapped.
  plat::ModuleFree(first);
  // The second load still holds the module.
  auto triple = reinterpret_cast<Triple>(plat::ModuleResolve(second, "OrvelTestTriplePlusOne"));
  ASSERT_NE(triple, nullptr);
  EXPECT_EQ(triple(0), 1);
  plat::ModuleFree(second);
  // Freeing a null handle has to be harmless.
  plat::ModuleFree(nullptr);
}

// An empty TMPDIR counts as unset. An empty name gives the directory itself with a trailing slash,
// which the failure table uses as its "a directory" case.
std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

struct LoadFailure {
  const char* what;
  std::string path;
  int error;
};

TEST(Module, FailuresAnswerOs2Errors) {
  // The process id keeps parallel runs apart. This one text file serves two cases: as a path
  // component that is not a directory (3) and as a file that is not a module (193).
  const std::string notAModule = TempPath("orvel-not-a-module-" + std::to_string(getpid()) + ".so");
  std::ofstream(notAModule) << "this is text, not a shared object\n";
  const std::string missingDir = TempPath("orvel-no-such-dir-" + std::to_string(getpid()));
  const LoadFailure failures[] = {
      {"missing file", TempPath("orvel-no-such-module.so"), 2},
      {"missing directory on the way", missingDir + "/quaynet.so", 3},
      {"not a directory on the way", notAModule + "/quaynet.so", 3},
      {"bare name not on the search path", "liborvel-no-such-module.so", 2},
      {"a directory", TempPath(""), 5},
      {"not a module", notAModule, 193},
      {"empty name", "", 87},
  };
  for (const LoadFailure& f : failures) {
    SCOPED_TRACE(f.what);
    // A non-null marker that is never dereferenced. Starting from null, the check below could not
    // tell whether ModuleLoad had cleared the handle.
    plat::ModuleHandle module = reinterpret_cast<plat::ModuleHandle>(0x1);
    EXPECT_EQ(plat::ModuleLoad(f.path.c_str(), &module), f.error) << f.path;
    EXPECT_EQ(module, nullptr) << "a failed load must not leave a handle";
  }
  EXPECT_EQ(plat::ModuleLoad(nullptr, nullptr), 87);
  std::remove(notAModule.c_str());
}

// A name without a slash is left to the dynamic loader's own search. The glibc soname serves here
// because the test program normally has that library loaded already.
TEST(Module, BareNameGoesThroughTheSearchPath) {
  plat::ModuleHandle module = nullptr;
  ASSERT_EQ(plat::ModuleLoad("libc.so.6", &module), 0);
  EXPECT_NE(plat::ModuleResolve(module, "strlen"), nullptr);
  plat::ModuleFree(module);
}

}  // namespace
