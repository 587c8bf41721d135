#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zundral::test {

// A fresh directory under $TMPDIR (or /tmp), or under the given directory,
// removed with everything in it when the object goes.
class TempDirectory {
 public:
  TempDirectory() : TempDirectory(std::getenv("TMPDIR")) {}
  explicit TempDirectory(const char* base) {
    std::string pattern = base && *base ? base : "/tmp";
    // "/tmp/x/" gives "/tmp/x/zundral-test-…", not a path with "//".
    while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
    pattern += "/zundral-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The absolute path of a name inside the directory.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  // Writes a file (parents created) with the given permission bits.
  std::string Write(std::string_view name, std::string_view bytes, mode_t mode = 0644) const {
    const std::string file = *this / name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw std::runtime_error("cannot write " + file);
    }
    if (chmod(file.c_str(), mode) != 0) throw std::runtime_error("chmod failed for " + file);
    return file;
  }

  // Creates a directory (and parents).
  std::string MakeDirectory(std::string_view name) const {
    const std::string dir = *this / name;
    std::filesystem::create_directories(dir);
    return dir;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace zundral::test
