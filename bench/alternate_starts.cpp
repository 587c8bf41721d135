// bench_alternate: times programs start by start, in turns. Reads a command
// file as bench_floor does (NUL-terminated pairs of program path and command
// line; the paths are not used) and, for each command line, starts every
// program given once with it, through vfork and execve, the order reversed
// from one command line to the next. Each program has its own work tree:
// it runs with ZUNDRAL_DRIVE_C=TREE/c and, where given, STOP=VALUE, so that
// programs that change their tree do not meet. Prints each program's mean
// wall time per start and its ratio to the first program's.
//
// usage: bench_alternate COMMAND-FILE PROGRAM:TREE[:STOP]...
//
// Taken start by start, the sides share every change in the machine's load,
// which makes differences of a microsecond per start show on a busy machine.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Side {
  std::string spec;
  std::string program;
  std::vector<std::string> environment;
  double microseconds = 0;
  int failures = 0;
};

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

bool ReadCommandLines(const char* file_name, std::vector<std::string>& lines) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return false;
  std::string field;
  bool is_line = false;
  while (std::getline(in, field, '\0')) {
    if (is_line) lines.push_back(field);
    is_line = !is_line;
  }
  return !is_line && !lines.empty();
}

bool ParseSide(const std::string& spec, Side& side) {
  const size_t tree_at = spec.find(':');
  if (tree_at == std::string::npos) return false;
  const size_t stop_at = spec.find(':', tree_at + 1);
  side.spec = spec;
  side.program = spec.substr(0, tree_at);
  side.environment.push_back("ZUNDRAL_DRIVE_C=" + spec.substr(tree_at + 1, stop_at - tree_at - 1) + "/c");
  if (stop_at != std::string::npos) side.environment.push_back("STOP=" + spec.substr(stop_at + 1));
  return true;
}

void StartOnce(Side& side, std::string& line) {
  std::vector<char*> environment;
  for (std::string& variable : side.environment) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char* argv[] = {side.program.data(), line.data(), nullptr};
  const double started = Now();
  const pid_t pid = vfork();
  if (pid == 0) {
    execve(argv[0], argv, environment.data());
    _exit(127);
  }
  int status = 0;
  while (pid > 0 && waitpid(pid, &status, 0) < 0) {
  }
  side.microseconds += Now() - started;
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++side.failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: bench_alternate COMMAND-FILE PROGRAM:TREE[:STOP]...\n", stderr);
    return 2;
  }
  std::vector<std::string> lines;
  if (!ReadCommandLines(argv[1], lines)) {
    std::fprintf(stderr, "bench_alternate: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<Side> sides(static_cast<size_t>(argc - 2));
  for (size_t i = 0; i < sides.size(); ++i) {
    if (!ParseSide(argv[i + 2], sides[i])) {
      std::fprintf(stderr, "bench_alternate: not PROGRAM:TREE[:STOP]: %s\n", argv[i + 2]);
      return 2;
    }
  }
  for (size_t at = 0; at < lines.size(); ++at) {
    for (size_t turn = 0; turn < sides.size(); ++turn) {
      const size_t side = at % 2 == 0 ? turn : sides.size() - 1 - turn;
      StartOnce(sides[side], lines[at]);
    }
  }
  int failed = 0;
  for (const Side& side : sides) {
    std::printf("%-50s %8.1f us per start  %.3f\n", side.spec.c_str(), side.microseconds / lines.size(),
                side.microseconds / sides[0].microseconds);
    if (side.failures != 0) {
      std::fprintf(stderr, "bench_alternate: %s: %d of %zu starts failed\n", side.spec.c_str(), side.failures,
                   lines.size());
      failed = 1;
    }
  }
  return failed;
}
