// bench_record_shell: stands in for the shell once, to capture the exact
// program path and command line of every start. Appends argv[0] and argv[1],
// each ending in NUL, to the file named by ZUNDRAL_BENCH_RECORD; the result
// is the command file that bench_floor replays.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* record = std::getenv("ZUNDRAL_BENCH_RECORD");
  if (record == nullptr || argc < 1) return 2;
  std::string entry = argv[0];
  entry.push_back('\0');
  if (argc > 1) entry += argv[1];
  entry.push_back('\0');
  const int fd = open(record, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return 2;
  const bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
  close(fd);
  return written ? 0 : 2;
}
