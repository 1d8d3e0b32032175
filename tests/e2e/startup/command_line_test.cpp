// What the command line answers before the screen opens: help, version,
// and a switch that means nothing; standard output and error apart.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/harness/e2e.h"

namespace {

struct Ran {
  int code = -1;
  std::string out, err;
};

std::string Drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// Runs the program with its standard input on /dev/null (no terminal).
Ran RunProgram(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv = {const_cast<char*>(ORVELVIO_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Ran r;
  // Small outputs: reading one pipe after the other cannot block.
  r.out = Drain(out[0]);
  r.err = Drain(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLineE2E, AnswersAndExitCodes) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* out;  // start of standard output ("" for none)
    const char* err;  // part of standard error ("" for none)
  } cases[] = {
      {{"--help"}, 0, "Usage: orvelvio [/N] [/Ipath] [/Msize] [name]\n", ""},
      {{"-h"}, 0, "Usage: orvelvio", ""},
      {{"/?"}, 0, "Usage: orvelvio", ""},
      {{"-H"}, 0, "Usage: orvelvio", ""},
      // Help wins over a pool size that would refuse to start.
      {{"/M10", "--help"}, 0, "Usage: orvelvio", ""},
      {{"--version"}, 0, "orvelvio Version 1.0 for Linux\n", ""},
      {{"--nomouse"}, 2, "", "orvelvio: unknown switch --nomouse\nUsage: orvelvio"},
      {{"alice", "--frobnicate"}, 2, "", "orvelvio: unknown switch --frobnicate\n"},
  };
  for (const auto& c : cases) {
    const Ran r = RunProgram(c.args);
    const std::string what = c.args.back();
    EXPECT_EQ(r.code, c.code) << what;
    if (*c.out) {
      EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << what << ": " << r.out;
    } else {
      EXPECT_EQ(r.out, "") << what;
    }
    if (*c.err) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << what << ": " << r.err;
    } else {
      EXPECT_EQ(r.err, "") << what;
    }
    // Nothing of the start-up ran.
    EXPECT_EQ((r.out + r.err).find("Initializing."), std::string::npos) << what;
  }
}

// In a terminal: the usage is printed and the screen never switches.
TEST(CommandLineE2E, HelpInATerminalLeavesTheScreenAlone) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start({ORVELVIO_PATH, "--help"}));
  int code = -1;
  ASSERT_TRUE(term.WaitForExit(5000, &code));
  EXPECT_EQ(code, 0);
  EXPECT_NE(term.ScreenText().find("Leave with Esc, then Y or F10; F1 is help."), std::string::npos)
      << term.ScreenText();
  EXPECT_EQ(term.Output().find("\x1b[?1049h"), std::string::npos);
}

}  // namespace
