#include "walk/stale_lines.h"

#include <algorithm>

#include "descript_ion/descript_ion.h"
#include "os/errno_text.h"
#include "os/host_path.h"

namespace zundral {
namespace {

bool NamedIn(std::string_view name, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& entry) { return SameDescriptIonName(name, entry); });
}

// Why a store operation failed, as one line's text.
std::string StoreFailureText(const StoreError& error) {
  if (error.changed) return "another program changed " + error.path + " meanwhile";
  if (!error.refusal.empty()) return "refused " + error.path + ": " + error.refusal;
  return "cannot write " + error.path + " (" + ErrnoText(error.error) + ")";
}

// A failure that says the folder's file system is read-only: left alone.
bool OnReadOnlyFileSystem(const StoreError& error) { return error.error.value == EROFS; }

}  // namespace

std::vector<std::string> StaleLineNames(std::string_view content, const std::vector<std::string>& names) {
  std::vector<std::string> stale;
  for (const DescriptIonLine& line : ParseDescriptIon(content).lines) {
    if (line.name.empty() || NamedIn(line.name, names)) continue;
    if (!NamedIn(line.name, stale)) stale.emplace_back(line.name);
  }
  return stale;
}

std::optional<std::string> WithoutStaleLines(std::string_view content, const std::vector<std::string>& stale) {
  const ParsedDescriptIon parsed = ParseDescriptIon(content);
  std::string text;
  for (const DescriptIonLine& line : parsed.lines)
    if (line.name.empty() || !NamedIn(line.name, stale)) text += line.whole;
  text += parsed.after_end_mark;
  if (HoldsOnlyBlankBytes(text)) return std::nullopt;
  return std::string(parsed.byte_order_mark) + text;
}

void StaleLineSweep::Sweep(WalkTools& tools, RunCounts& counts, const std::string& dos_directory,
                           const std::string& host_directory) {
  if (host_directory.empty() || !swept_.insert(host_directory).second) return;
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store_.Lock(host_directory);
  if (!locked.ok()) return;
  LockedDirectory& directory = *locked.value();
  // Read again when another program changed the file between the read and
  // the replace: a few tries, then the failure is said.
  constexpr int kTries = 3;
  for (int attempt = 1;; ++attempt) {
    const Result<std::optional<std::string_view>, StoreError> content = directory.Read();
    if (!content.ok() || !content.value()) return;
    // Where the file cannot be opened to write, the file system is
    // read-only (the store refuses a file this user may not write).
    if (!directory.CanAppend()) return;
    const std::string file(*content.value());
    // The folder's entries as they stand now, under the lock.
    const Result<std::vector<std::string>, Errno> names = tools.files.HostFiles().ListDirectory(host_directory);
    if (!names.ok()) return;
    std::vector<std::string> stale = StaleLineNames(file, names.value());
    // A name that stands after all (created since the listing) keeps its line.
    std::erase_if(stale, [&](const std::string& name) {
      return tools.files.HostFiles().Stat(JoinHostPath(host_directory, name)) != EntryKind::kNone;
    });
    if (stale.empty()) return;
    StaleLines lines{dos_directory, host_directory, stale, StaleLines::Kind::kFound, {}};
    if (!remove_) {
      counts.stale_lines_found += static_cast<int64_t>(stale.size());
      tools.report.StaleDescriptIonLines(lines);
      return;
    }
    const std::optional<std::string> kept = WithoutStaleLines(file, stale);
    const Status<StoreError> written = kept ? directory.Replace(*kept) : directory.Remove();
    if (written.ok()) {
      counts.stale_lines_removed += static_cast<int64_t>(stale.size());
      lines.kind = StaleLines::Kind::kRemoved;
      tools.report.StaleDescriptIonLines(lines);
      return;
    }
    if (OnReadOnlyFileSystem(written.error())) return;
    if (written.error().changed && attempt < kTries) continue;
    const std::string failure = StoreFailureText(written.error());
    lines.kind = StaleLines::Kind::kNotRemoved;
    lines.failure = failure;
    tools.report.StaleDescriptIonLines(lines);
    return;
  }
}

}  // namespace zundral
