/*
 * Runs the phases in a fixed order and turns each way they can end into an exit code. The phases
 * share one Program, and a phase that must stop throws instead of returning a status. RunZundral
 * catches RunEnd, RuntimeError and std::bad_alloc, then finishes the console and returns the code.
 */
#include "driver/main_program.h"

#include <cstdio>
#include <new>

#include <zundral/version.h>

#include "bbsdata/area_list.h"
#include "bbsdata/status_file.h"
#include "driver/command_line.h"
#include "driver/mine.h"
#include "driver/summary.h"
#include "platform/run_end.h"

namespace zundral {
namespace {

constexpr int kOutOfMemory = 203;

int Run(Program& program, const std::vector<std::string>& args) {
  // Options a Linux user types; answered without the banner.
  if (std::optional<std::string> first = FirstArgument(args)) {
    if (*first == "--help" || *first == "-h") {
      WriteUsage(program.console);
      return 0;
    }
    if (*first == "--version") {
      program.console.WriteLn("ZUNDRAL " ZUNDRAL_VERSION);
      return 0;
    }
  }
  ORVASTITLE(program, "ZUNDRAL", "4DOS File Description Generator For Telegard", ZUNDRAL_VERSION);
  CHECKPARM(program, args);
  GETSTATUSDAT(program);
  FINDDIRFILE(program);
  DONE(program);
  // Reached only when no phase threw, so 2 means the run went to its end with failures counted on
  // the way.
  return program.state.HadFailures() ? 2 : 0;
}

// Pads the number to three digits: 5 gives "Runtime error 005 at 0000:0000."
std::string RuntimeErrorReport(int number) {
  char report[64];
  std::snprintf(report, sizeof report, "Runtime error %03d at 0000:0000.", number);
  return report;
}

}  // namespace

int RunZundral(Program& program, const std::vector<std::string>& args) {
  int exit_code = 0;
  int runtime_error = 0;
  try {
    exit_code = Run(program, args);
  } catch (const RunEnd& end) {
    exit_code = end.exit_code;
  } catch (const RuntimeError& error) {
    runtime_error = error.number;
  } catch (const std::bad_alloc&) {
    runtime_error = kOutOfMemory;
  }
  program.console.Finish();
  if (runtime_error != 0) {
    program.console.WriteUngatedLine(RuntimeErrorReport(runtime_error));
    program.console.Flush();
    // The error's number is also the exit code, so running out of memory returns 203.
    exit_code = runtime_error;
  }
  return exit_code;
}

}  // namespace zundral
