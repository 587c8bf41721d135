#include "driver/command_line.h"

#include <algorithm>

#include "platform/run_end.h"

namespace zundral {

std::optional<std::string> FirstArgument(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args.front();
  const bool blank = std::all_of(first.begin(), first.end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank) return std::nullopt;
  return first;
}

void WriteUsage(Console& console) {
  console.WriteLn("USAGE:   ZUNDRAL [Path to 4DOS files]");
  console.WriteLn();
  console.WriteLn("EXAMPLE: ZUNDRAL C:\\4DOS");
  console.WriteLn();
}

void CHECKPARM(Program& program, const std::vector<std::string>& args) {
  ProgramState& state = program.state;
  Console& console = program.console;
  state.TOTALDIRS = 0;
  state.TOTALGOOD = 0;
  state.TOTALBAD = 0;

  std::optional<std::string> argument = FirstArgument(args);
  if (!argument) {
    WriteUsage(console);
    console.NORMVIDEO();
    throw RunEnd{1};
  }
  std::string& DOSPATH = state.DOSPATH;
  DOSPATH = *argument;
  if (DOSPATH.back() == '\\') DOSPATH.pop_back();

  if (program.dos.EXIST(DOSPATH + "\\4DOS.COM") && program.dos.EXIST(DOSPATH + "\\4DOS*.EXE")) return;
  console.WriteLn("4DOS not present in path: " + DOSPATH);
  console.WriteLn();
  console.NORMVIDEO();
  throw RunEnd{1};
}

}  // namespace zundral
