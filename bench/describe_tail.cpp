// bench_describe_tail: writes the command tail that the program hands the
// shell for one file, as the command-tail library builds it, with no line
// end. usage: bench_describe_tail SHELL-DIRECTORY FILE-PATH DESCRIPTION
#include <cstdio>
#include <string>

#include "command_tail/command_tail.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: bench_describe_tail SHELL-DIRECTORY FILE-PATH DESCRIPTION\n", stderr);
    return 2;
  }
  const std::string tail = zundral::BuildDescribeCommandTail(argv[1], argv[2], argv[3]);
  return std::fwrite(tail.data(), 1, tail.size(), stdout) == tail.size() ? 0 : 2;
}
