/*
 * Holds the parts of host file access that need only the abstract interface: a default Find built
 * on Stat, and a bounded read loop over ReadAt.
 */
#include "os/host_file_system.h"

#include <algorithm>

#include "os/host_path.h"

namespace zundral {

std::optional<FoundEntry> HostFileSystem::Find(const std::string& path) {
  const EntryKind kind = Stat(path);
  if (kind == EntryKind::kNone) return std::nullopt;
  return FoundEntry{kind, SplitHostPath(path).name};
}

Result<std::string, Errno> ReadToEnd(HostFile& file, size_t limit) {
  constexpr size_t kChunk = 64 * 1024;
  std::string text;
  while (text.size() <= limit) {
    const size_t had = text.size();
    // Asks for at most one byte beyond limit: with limit 100 a longer file yields 101 bytes, which
    // ends the loop.
    text.resize(had + std::min(kChunk, limit + 1 - had));
    const Result<size_t, Errno> got =
        file.ReadAt(static_cast<int64_t>(had),
                    std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data() + had), text.size() - had));
    if (!got.ok()) return Fail(got.error());
    text.resize(had + got.value());
    if (got.value() == 0) break;
  }
  return text;
}

}  // namespace zundral
