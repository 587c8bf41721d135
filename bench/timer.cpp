// bench_timer: runs one command and appends "<wall> <cpu>" in microseconds to
// a file: the elapsed time, and the user plus system time of the command and
// every process it waited for (the shells it started). The CPU time moves
// less than the wall time when other work shares the machine.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

extern char** environ;

namespace {

long long Microseconds(const timeval& time) { return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: bench_timer RESULT-FILE PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ);
  if (error != 0) {
    std::fprintf(stderr, "bench_timer: cannot start %s (errno %d)\n", argv[2], error);
    return 2;
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 2;
  }
  const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::FILE* result = std::fopen(argv[1], "a");
  if (result == nullptr) return 2;
  std::fprintf(result, "%lld %lld\n", static_cast<long long>(wall.count()),
               Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime));
  std::fclose(result);
  // The command's own exit code, so a failed run is noticed.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}
