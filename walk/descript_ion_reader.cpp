/*
 * Holds the result for one directory, the last one read, and answers from it until another
 * directory is asked for or MayHaveChanged marks it stale. Read chooses between that result and
 * ReadFile, which returns the content, nothing when there is no file, or an error. Errors are held
 * like content, so a directory that can't be read is not tried again for each of its files.
 */
#include "walk/descript_ion_reader.h"

#include <cstring>
#include <string_view>

#include "descript_ion/descript_ion_name.h"
#include "os/host_path.h"

namespace zundral {
namespace {

std::string CannotRead(const std::string& path, Errno error) {
  return "cannot read " + path + " (" + std::strerror(error.value) + ")";
}

}  // namespace

Result<const DescriptIonIndex*, std::string> DescriptIonReader::Read(const std::string& host_directory) {
  const bool same_directory = last_directory_ == host_directory;
  if (same_directory && !stale_) {
    if (last_error_) return Fail(*last_error_);
    return &index_;
  }
  // Reread needs an index_ built from this same directory. After a failed read, index_ may still
  // hold an earlier directory's lines, so the next success must build it anew.
  const bool grown = same_directory && !last_error_;
  Result<std::optional<std::string>, std::string> content = ReadFile(host_directory);
  last_directory_ = host_directory;
  stale_ = false;
  if (!content.ok()) {
    last_error_ = content.error();
    return Fail(content.error());
  }
  last_error_.reset();
  if (grown)
    index_.Reread(std::move(content).value());
  else
    index_ = DescriptIonIndex(std::move(content).value());
  return &index_;
}

void DescriptIonReader::MayHaveChanged(const std::string& host_directory) {
  // Another directory needs no mark, because Read leaves the held one and reads afresh when the
  // directory differs.
  if (last_directory_ == host_directory) stale_ = true;
}

Result<std::optional<std::string>, std::string> DescriptIonReader::ReadFile(const std::string& host_directory) {
  EntryKind kind = EntryKind::kNone;  // of the first probed name that stands
  const auto stands = [&](std::string_view probe) -> Result<bool, std::string> {
    std::optional<FoundEntry> found = fs_.Find(JoinHostPath(host_directory, probe));
    // Where names match in any case, a probe finds the file under another
    // spelling too: a name stands only as it is spelt on disk.
    if (!found || found->name != probe) return false;
    if (kind == EntryKind::kNone) kind = found->kind;
    return true;
  };
  const auto list_names = [&]() -> Result<std::vector<std::string>, std::string> {
    // An empty directory string stands for the current directory, which has to be listed as ".".
    Result<std::vector<std::string>, Errno> names = fs_.ListDirectory(host_directory.empty() ? "." : host_directory);
    if (!names.ok()) return Fail(CannotRead(host_directory, names.error()));
    return std::move(names).value();
  };
  Result<DescriptIonSpellings, std::string> found = FindDescriptIonSpellings<std::string>(stands, list_names);
  if (!found.ok()) return Fail(found.error());
  const DescriptIonSpellings& spellings = found.value();
  if (spellings.name.empty()) return std::optional<std::string>();
  const std::string path = JoinHostPath(host_directory, spellings.name);
  if (!spellings.other.empty()) {
    // Named in byte order, as the stand-in names them.
    const std::string other = JoinHostPath(host_directory, spellings.other);
    const bool name_first = spellings.name < spellings.other;
    return Fail("refused " + (name_first ? path : other) + " and " + (name_first ? other : path) + ": " +
                std::string(kTwoSpellingsRefusal));
  }
  // The probes set kind only for a name they matched, so a spelling that came from the listing
  // alone still needs its kind looked up.
  if (kind == EntryKind::kNone) kind = fs_.Stat(path);                // found in the listing
  if (kind == EntryKind::kNone) return std::optional<std::string>();  // gone since it was listed
  // Tested before opening, since opening a FIFO for reading can block until a writer appears.
  if (kind != EntryKind::kFile) return Fail("refused " + path + ": not a regular file");

  Result<std::unique_ptr<HostFile>, Errno> file = fs_.OpenForReading(path);
  if (!file.ok()) return Fail(CannotRead(path, file.error()));
  Result<std::string, Errno> content = ReadToEnd(*file.value());
  if (!content.ok()) return Fail(CannotRead(path, content.error()));
  return std::optional<std::string>(std::move(content).value());
}

}  // namespace zundral
