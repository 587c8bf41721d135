#include "dos/dos_files.h"

#include <algorithm>
#include <cerrno>

#include "dos/dos_wildcard.h"
#include "os/errno_text.h"

namespace zundral {
namespace {

// The line that says why the file at `host_path` is not read.
std::string NotOpenedLine(const std::string& host_path, Errno error) {
  if (error == kNotARegularFile || error == Errno{ENXIO})
    return "zundral: " + host_path + " is not a regular file (a FIFO, a device or a socket) and is not read";
  if (error == Errno{EISDIR}) return "zundral: " + host_path + " is a directory and is not read";
  return "zundral: cannot open " + host_path + ": " + ErrnoText(error);
}

// An open file that says, once, why it could not be read, with its host
// path: the caller's report only knows the DOS path.
class FileNamingReadErrors : public HostFile {
 public:
  FileNamingReadErrors(std::unique_ptr<HostFile> file, std::string host_path, DosFiles::Warn warn)
      : file_(std::move(file)), host_path_(std::move(host_path)), warn_(std::move(warn)) {}

  Result<int64_t, Errno> Size() override { return Said(file_->Size()); }
  Result<size_t, Errno> ReadAt(int64_t pos, std::span<uint8_t> buffer) override {
    return Said(file_->ReadAt(pos, buffer));
  }

 private:
  template <typename T>
  Result<T, Errno> Said(Result<T, Errno> result) {
    if (!result.ok() && !said_) {
      said_ = true;
      warn_("zundral: cannot read " + host_path_ + ": " + ErrnoText(result.error()));
    }
    return result;
  }

  std::unique_ptr<HostFile> file_;
  std::string host_path_;
  DosFiles::Warn warn_;
  bool said_ = false;
};

}  // namespace

bool DosFiles::FileExists(std::string_view name) {
  if (paths_.Translate(name).ok()) return true;
  // A pattern in the last component: search its directory.
  const Result<HostDirectoryPath, DosError> search = paths_.TranslateDirectory(name);
  if (!search.ok() || !HasWildcard(search->last_component)) return false;
  const std::vector<std::string>* names = paths_.Listing(search->directory);
  return std::any_of(names->begin(), names->end(),
                     [&](const std::string& entry) { return DosNameMatches(search->last_component, entry); });
}

Result<std::unique_ptr<HostFile>, DosError> DosFiles::OpenForReading(std::string_view name) {
  const Result<std::string, DosError> host = paths_.Translate(name);
  if (!host.ok()) return Fail(host.error());
  Result<std::unique_ptr<HostFile>, Errno> file = fs_.OpenForReading(host.value());
  if (!file.ok()) {
    // Said once here, where the host path and the system's reason are
    // known; the caller's report names the DOS path and what the run does
    // without the file, as the DOS program words it.
    if (warn_) warn_(NotOpenedLine(host.value(), file.error()));
    return Fail(DosErrorFromErrno(file.error()));
  }
  if (!warn_) return std::move(file).value();
  return std::unique_ptr<HostFile>(
      std::make_unique<FileNamingReadErrors>(std::move(file).value(), host.value(), warn_));
}

}  // namespace zundral
