/*
 * Checks how the console mode follows from the kind of standard output and from the TERM and
 * NO_COLOR variables. Each case points descriptor 1 at a pseudo-terminal or a pipe, records the
 * detected mode and switches back. The expectations run only after the last switch, so failure
 * messages reach the real output.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "dos/console.h"
#include "os/environment.h"
#include "os/posix_process.h"
#include "tests/support/map_environment.h"

namespace zundral {
namespace {

// Runs the console mode detection with standard output on a pseudo-terminal or on a
// pipe, and puts the real standard output back before anything is checked.
class StdoutSwap {
 public:
  explicit StdoutSwap(bool terminal) {
    // Text still buffered here would otherwise be flushed later into the replacement and be lost.
    std::cout.flush();
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (terminal) {
      // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
      // process.
      master_ = posix_openpt(O_RDWR | O_NOCTTY);
      if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
        replacement_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
      }
    } else {
      int fds[2];
      if (pipe(fds) == 0) {
        master_ = fds[0];
        replacement_ = fds[1];
      }
    }
    // Descriptors start at -1, so a failed step above shows up here as false.
    ok_ = saved_ >= 0 && replacement_ >= 0 && dup2(replacement_, STDOUT_FILENO) >= 0;
  }
  ~StdoutSwap() {
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
    if (replacement_ >= 0) close(replacement_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return ok_; }

 private:
  int saved_ = -1;
  int master_ = -1;
  int replacement_ = -1;
  bool ok_ = false;
};

TEST(ConsoleModeTest, TerminalUnlessRedirectedOrDumbAndColourUnlessNoColor) {
  struct Case {
    bool tty;
    std::map<std::string, std::string> env;
    bool terminal;
    bool colour;
    // Follows tty alone: with TERM=dumb, terminal and colour are false but this stays true. An
    // empty NO_COLOR leaves colour on.
    bool line_by_line;  // on any terminal, where the report is watched
  } cases[] = {
      {true, {{"TERM", "xterm"}}, true, true, true},
      {true, {}, true, true, true},
      {true, {{"TERM", "dumb"}}, false, false, true},
      {true, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, true, false, true},
      {true, {{"TERM", "xterm"}, {"NO_COLOR", ""}}, true, true, true},
      {false, {{"TERM", "xterm"}}, false, false, false},
      {false, {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, false, false, false},
  };
  std::vector<ConsoleMode> got;
  bool swapped = true;
  for (const auto& c : cases) {
    StdoutSwap swap(c.tty);
    // Only remembered here, since an assertion message would go into the replacement while swap
    // lives.
    swapped = swapped && swap.ok();
    got.push_back(ConsoleModeFor(StandardOutputIsTerminal(), test::MapEnvironment(c.env)));
  }
  ASSERT_TRUE(swapped) << "no pseudo-terminal or pipe for standard output";
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].terminal, cases[i].terminal) << "case " << i;
    EXPECT_EQ(got[i].colour, cases[i].colour) << "case " << i;
    EXPECT_EQ(got[i].line_by_line, cases[i].line_by_line) << "case " << i;
  }
}

}  // namespace
}  // namespace zundral
