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

std::vector<std::string> StaleLineNames(const std::vector<std::string_view>& line_names,
                                        const std::vector<std::string>& entries, const HostNamesOf& host_names) {
  std::vector<std::string> stale;
  for (const std::string_view name : line_names) {
    if (name.empty()) continue;
    const std::vector<std::string> forms = host_names(std::string(name));
    if (std::any_of(forms.begin(), forms.end(), [&](const std::string& form) { return NamedIn(form, entries); }))
      continue;
    if (!NamedIn(name, stale)) stale.emplace_back(name);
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

namespace {

// The names of the content's lines, in order.
std::vector<std::string_view> LineNamesOf(std::string_view content) {
  std::vector<std::string_view> names;
  for (const DescriptIonLine& line : ParseDescriptIon(content).lines) names.push_back(line.name);
  return names;
}

// The stale names of the folder's lines, with a name that stands after all
// (created since the folder was listed) taken out again.
std::vector<std::string> StaleNamesIn(WalkTools& tools, const std::string& host_directory,
                                      const std::vector<std::string_view>& line_names,
                                      const std::vector<std::string>& entries) {
  const HostNamesOf host_names = [&tools](const std::string& name) { return tools.files.HostNames(name); };
  std::vector<std::string> stale = StaleLineNames(line_names, entries, host_names);
  std::erase_if(stale, [&](const std::string& name) {
    const std::vector<std::string> forms = host_names(name);
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
      return tools.files.HostFiles().Stat(JoinHostPath(host_directory, form)) != EntryKind::kNone;
    });
  });
  return stale;
}

}  // namespace

void StaleLineSweep::Sweep(WalkTools& tools, RunCounts& counts, const std::string& dos_directory,
                           const std::string& host_directory) {
  if (host_directory.empty() || !swept_.insert(host_directory).second) return;
  if (store_) {
    Remove(tools, counts, dos_directory, host_directory);
    return;
  }
  HostFileSystem& fs = tools.files.HostFiles();
  const Result<std::vector<std::string>, Errno> entries = fs.ListDirectory(host_directory);
  if (!entries.ok()) return;
  const Result<const DescriptIonIndex*, std::string> index = reader_.Read(host_directory);
  if (!index.ok()) return;
  const std::vector<std::string> stale =
      StaleNamesIn(tools, host_directory, index.value()->LineNames(), entries.value());
  if (stale.empty()) return;
  counts.stale_lines_found += static_cast<int64_t>(stale.size());
  tools.report.StaleDescriptIonLines({dos_directory, host_directory, stale, StaleLines::Kind::kFound, {}});
}

void StaleLineSweep::Remove(WalkTools& tools, RunCounts& counts, const std::string& dos_directory,
                            const std::string& host_directory) {
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store_->Lock(host_directory);
  if (!locked.ok()) return;
  LockedDirectory& directory = *locked.value();
  HostFileSystem& fs = tools.files.HostFiles();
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
    const Result<std::vector<std::string>, Errno> entries = fs.ListDirectory(host_directory);
    if (!entries.ok()) return;
    const std::vector<std::string> stale = StaleNamesIn(tools, host_directory, LineNamesOf(file), entries.value());
    if (stale.empty()) return;
    StaleLines lines{dos_directory, host_directory, stale, StaleLines::Kind::kRemoved, {}};
    const std::optional<std::string> kept = WithoutStaleLines(file, stale);
    const Status<StoreError> written = kept ? directory.Replace(*kept) : directory.Remove();
    if (written.ok()) {
      counts.stale_lines_removed += static_cast<int64_t>(stale.size());
      reader_.MayHaveChanged(host_directory);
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
