#include "os/stop_signal.h"

#include <gtest/gtest.h>

#include <csignal>

namespace zundral {
namespace {

// A stop signal as a person names it, and any signal as the C library
// describes it: the words a shell's failure reason carries.
TEST(StopSignalTest, SignalsAreNamedAndDescribed) {
  EXPECT_EQ(StopSignalName(SIGINT), "Ctrl-C");
  EXPECT_EQ(StopSignalName(SIGTERM), "SIGTERM");
  EXPECT_EQ(StopSignalName(SIGSEGV), "signal " + std::to_string(SIGSEGV));
  EXPECT_EQ(SignalDescription(SIGTERM), "Terminated");
  EXPECT_EQ(SignalDescription(SIGSEGV), "Segmentation fault");
  EXPECT_EQ(SignalDescription(SIGABRT), "Aborted");
}

}  // namespace
}  // namespace zundral
