#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/dos_error.h"
#include "dos/dos_path.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

// The DOS file services the logic calls, on top of the host: the existence
// test and opening a file for reading. Every name is a DOS path and goes
// through the one path translator.
class DosFiles {
 public:
  using Warn = std::function<void(const std::string&)>;
  // `warn` gets one line for each existing file that cannot be opened,
  // naming its host path and why: no regular file (a directory, a FIFO, a
  // device or a socket), or the system's reason (permission denied, too
  // many open files); and for each opened file whose size or bytes cannot
  // be read, the first time, with the system's reason.
  DosFiles(DosPathTranslator& paths, HostFileSystem& fs, Warn warn = nullptr)
      : paths_(paths), fs_(fs), warn_(std::move(warn)) {}

  // True iff a directory search finds an entry of any kind matching the last
  // component; "*" and "?" in it match as DOS matches names.
  bool FileExists(std::string_view name);

  Result<std::unique_ptr<HostFile>, DosError> OpenForReading(std::string_view name);

  // The host path of an existing entry.
  Result<std::string, DosError> HostPath(std::string_view name) { return paths_.Translate(name); }
  // HostPath, with the directory that could not be searched when that is
  // why no entry was found.
  Result<std::string, TranslationFailure> Locate(std::string_view name) { return paths_.Locate(name); }
  // The host path of the existing directory `directory` names, given with
  // a trailing backslash ("C:\FILES\", "\").
  Result<std::string, DosError> HostDirectory(std::string_view directory) {
    Result<HostDirectoryPath, DosError> found = paths_.TranslateDirectory(directory);
    if (!found.ok()) return Fail(found.error());
    // A root has no last component; any other directory is one.
    if (found->last_component.empty()) return std::move(found->directory);
    return paths_.Translate(directory);
  }

  // The drive of a name that lies on a drive with no files (not mapped, or
  // mapped to no usable directory), if it does.
  std::optional<char> DriveWithoutFiles(std::string_view name) { return paths_.DriveWithoutFiles(name); }
  // DosPathTranslator::HostNames.
  std::vector<std::string> HostNames(const std::string& name) const { return paths_.HostNames(name); }
  // DosPathTranslator::HostPathTried.
  std::optional<std::string> HostPathTried(std::string_view name) { return paths_.HostPathTried(name); }
  // The hints said for drives with no files (DosPathTranslator).
  std::vector<std::string> ReportedDriveProblems() const { return paths_.ReportedDriveProblems(); }

  // The names in the host directory `host_directory`, sorted in byte order;
  // read once per run, with the lookups that read it too. None when it
  // cannot be listed.
  const std::vector<std::string>& NamesIn(const std::string& host_directory) { return *paths_.Listing(host_directory); }

  HostFileSystem& HostFiles() { return fs_; }
  // The same files, saying nothing of what cannot be read: for a look
  // ahead whose failures the real reading reports.
  DosFiles Quiet() { return DosFiles(paths_, fs_); }

 private:
  DosPathTranslator& paths_;
  HostFileSystem& fs_;
  Warn warn_;
};

}  // namespace zundral
