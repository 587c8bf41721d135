// bench_floor: the least a run of the description command can cost. Reads a
// command file of NUL-terminated pairs (host program path, command line) and
// starts each program in turn with its command line as the one argument,
// waiting for each before the next. The whole file is read before the first
// start so that the loop holds nothing but vfork, execve and waitpid: vfork
// copies no page tables and the child does nothing before execve, the
// cheapest start a process can have.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Start {
  std::string program;
  std::string argument;
};

bool ReadCommands(const char* file_name, std::vector<Start>& starts) {
  std::ifstream in(file_name, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  std::vector<std::string> fields;
  std::size_t begin = 0;
  for (std::size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', begin)) {
    fields.emplace_back(bytes, begin, end - begin);
    begin = end + 1;
  }
  if (begin != bytes.size() || fields.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < fields.size(); i += 2) starts.push_back(Start{fields[i], fields[i + 1]});
  return true;
}

// Starts the program with vfork and execve and waits for it; true when it
// exited with 0. A function of its own, so that no variable of the loop
// lives across the vfork.
bool RunToItsEnd(Start& start) {
  char* child_argv[] = {start.program.data(), start.argument.data(), nullptr};
  const pid_t pid = vfork();
  if (pid == 0) {
    execve(start.program.c_str(), child_argv, environ);
    _exit(127);  // counted as a failed start
  }
  if (pid < 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench_floor COMMAND-FILE\n", stderr);
    return 2;
  }
  std::vector<Start> starts;
  if (!ReadCommands(argv[1], starts)) {
    std::fprintf(stderr, "bench_floor: cannot read %s\n", argv[1]);
    return 2;
  }
  int failures = 0;
  for (Start& start : starts) {
    if (!RunToItsEnd(start)) ++failures;
  }
  // The count of failed starts lets the caller check that the floor did the
  // same work as the program (the stand-in fails on a missing file).
  if (failures != 0) std::fprintf(stderr, "bench_floor: %d of %zu starts failed\n", failures, starts.size());
  return failures == 0 ? 0 : 1;
}
