#include "walk/descript_ion_reader.h"

#include <cstring>
#include <span>
#include <string_view>

#include "descript_ion/descript_ion_name.h"

namespace zundral {
namespace {

std::string InDirectory(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  return directory.back() == '/' ? directory + std::string(name) : directory + "/" + std::string(name);
}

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
  std::string path;
  EntryKind kind = EntryKind::kNone;
  for (std::string_view probe : kProbedDescriptIonNames) {
    path = InDirectory(host_directory, probe);
    kind = fs_.Stat(path);
    if (kind != EntryKind::kNone) break;
  }
  if (kind == EntryKind::kNone) {
    Result<std::vector<std::string>, Errno> names = fs_.ListDirectory(host_directory.empty() ? "." : host_directory);
    if (!names.ok()) return Fail(CannotRead(host_directory, names.error()));
    const std::optional<std::string> name = DescriptIonNameAmong(names.value());
    if (!name) return std::optional<std::string>();
    path = InDirectory(host_directory, *name);
    kind = fs_.Stat(path);
    if (kind == EntryKind::kNone) return std::optional<std::string>();  // gone since it was listed
  }
  if (kind != EntryKind::kFile) return Fail("refused " + path + ": not a regular file");

  Result<std::unique_ptr<HostFile>, Errno> file = fs_.OpenForReading(path);
  if (!file.ok()) return Fail(CannotRead(path, file.error()));
  Result<std::string, Errno> content = ReadToEnd(*file.value());
  if (!content.ok()) return Fail(CannotRead(path, content.error()));
  return std::optional<std::string>(std::move(content).value());
}

}  // namespace zundral
