#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zundral::test {

// A fresh directory under the user's temporary directory, removed with
// everything in it when the object goes. Paths are UTF-8.
class Win32TempDirectory {
 public:
  Win32TempDirectory() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("zundral-test-" + std::to_string(random()));
    if (!std::filesystem::create_directory(path_)) throw std::runtime_error("cannot make " + path_.string());
  }
  ~Win32TempDirectory() {
    std::error_code ignored;
    // Read-only files would stop the removal.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    std::filesystem::remove_all(path_, ignored);
  }
  Win32TempDirectory(const Win32TempDirectory&) = delete;
  Win32TempDirectory& operator=(const Win32TempDirectory&) = delete;

  // The directory, or a name in it, as a UTF-8 path with "\" separators.
  std::string operator/(std::string_view name) const {
    const std::u8string utf8 =
        (path_ / std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size())).u8string();
    return std::string(utf8.begin(), utf8.end());
  }
  std::string Path() const { return *this / ""; }

  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = Native(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return *this / name;
  }

  std::string Read(std::string_view name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path Native(std::string_view name) const {
    return path_ / std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace zundral::test
