#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/host_file_system.h"

namespace zundral {

// DOS error numbers that path translation and the file services return.
namespace dos_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kGeneralFailure = 162;  // device error 150 + 12
}  // namespace dos_error

// Maps an errno value to the DOS error number reported for it.
int DosErrorFromErrno(int error);

// The outcome of translating a DOS path.
struct HostPath {
  std::string path;   // the host path; valid when error is 0
  int error = 0;      // 0, or a DOS error number (2, 3, 15)
  // The directory part (host) and the last component as written, set even
  // when the last component was not found; used for wildcard searches.
  std::string directory;
  std::string last_component;
};

// Translates DOS paths to host paths:
//  - "\" and "/" both separate components;
//  - "C:\X" and "c:X" lie under the directory named by ZUNDRAL_DRIVE_C;
//    ".." never climbs above a drive's root; an unmapped drive has no files
//    (error 15) and is reported once per run through `warn`;
//  - other paths are host paths, absolute when they start with a separator;
//  - every component that does not exist under its exact name is looked up
//    case-insensitively (ASCII); among several matches the first in byte
//    order wins.
// Directory listings are read once and kept, so a run that looks up many
// names in one directory reads that directory once.
class DosPathTranslator {
 public:
  using Warn = std::function<void(const std::string&)>;
  DosPathTranslator(HostFileSystem& fs, const Environment& env, Warn warn);

  // Translates the whole path; the last component must exist.
  HostPath Translate(std::string_view dos_path);
  // Translates the directory part only; the last component is left as
  // written (for wildcard searches and for names about to be created).
  HostPath TranslateDirectory(std::string_view dos_path);

  // The names in a host directory, sorted in byte order, read once.
  const std::vector<std::string>* Listing(const std::string& host_dir);

 private:
  struct DirectoryIndex {
    std::vector<std::string> names;                      // sorted
    std::map<std::string, std::string> by_folded_name;   // lower case -> first name
  };
  HostPath Resolve(std::string_view dos_path, bool last_must_exist);
  const DirectoryIndex* Index(const std::string& host_dir);
  // Finds `name` in host_dir: exact first, then case-insensitively. `kind`
  // is what the exact name's stat found, so that it need not be repeated;
  // empty when no stat was made.
  bool FindComponent(const std::string& host_dir, const std::string& name, std::string& found,
                     std::optional<EntryKind>& kind);

  HostFileSystem& fs_;
  const Environment& env_;
  Warn warn_;
  std::set<char> warned_drives_;
  std::map<std::string, DirectoryIndex> listings_;
  std::map<std::string, std::string> resolved_directories_;  // DOS directory -> host directory
};

}  // namespace zundral
