#include "walk/descript_ion_reader.h"

#include <cstring>
#include <span>
#include <string_view>

#include "descript_ion/descript_ion_name.h"
#include "os/host_path.h"

namespace zundral {
namespace {

std::string CannotRead(const std::string& path, Errno error) {
  return "cannot read " + path + " (" + std::strerror(error.value) + ")";
}

}  // namespace

Result<std::optional<std::string>, std::string> DescriptIonReader::Read(const std::string& host_directory) {
  if (last_directory_ != host_directory) {
    last_ = ReadAfresh(host_directory);
    last_directory_ = host_directory;
  }
  return last_;
}

Result<std::optional<std::string>, std::string> DescriptIonReader::ReadAfresh(const std::string& host_directory) {
  EntryKind kind = EntryKind::kNone;
  const auto probe = [&](std::string_view name) -> Result<std::optional<std::string>, std::string> {
    std::optional<FoundEntry> found = fs_.Find(JoinHostPath(host_directory, name));
    if (!found) return std::optional<std::string>();
    kind = found->kind;
    return std::optional<std::string>(std::move(found->name));
  };
  const auto list = [&]() -> Result<std::vector<std::string>, std::string> {
    Result<std::vector<std::string>, Errno> names = fs_.ListDirectory(host_directory.empty() ? "." : host_directory);
    if (!names.ok()) return Fail(CannotRead(host_directory, names.error()));
    return std::move(names).value();
  };
  Result<std::optional<std::string>, std::string> name = FindDescriptIonName<std::string>(probe, list);
  if (!name.ok()) return Fail(name.error());
  if (!name.value()) return std::optional<std::string>();
  const std::string path = JoinHostPath(host_directory, *name.value());
  if (kind == EntryKind::kNone) kind = fs_.Stat(path);                // found in the listing
  if (kind == EntryKind::kNone) return std::optional<std::string>();  // gone since it was listed
  if (kind != EntryKind::kFile) return Fail("refused " + path + ": not a regular file");

  Result<std::unique_ptr<HostFile>, Errno> file = fs_.OpenForReading(path);
  if (!file.ok()) return Fail(CannotRead(path, file.error()));
  Result<std::string, Errno> content = ReadToEnd(*file.value());
  if (!content.ok()) return Fail(CannotRead(path, content.error()));
  return std::optional<std::string>(std::move(content).value());
}

}  // namespace zundral
