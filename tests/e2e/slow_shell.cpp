// Stands in for a shell that takes long: appends its command line to the
// file named by ZUNDRAL_SHELL_LOG, then sleeps for 30 seconds and notes that
// it finished. SIGINT keeps its default action, so it ends this program at
// any moment after the line is written. (A shell script catches SIGINT
// between its commands and would start the sleep anyway.)

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool Append(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const char* log = std::getenv("ZUNDRAL_SHELL_LOG");
  if (log == nullptr) return 125;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  if (!Append(log, line + "\n")) return 125;
  ::sleep(30);
  return Append(log, "shell finished\n") ? 0 : 125;
}
