/*
 * Keeps a whole file tree in memory and answers the host file system calls from it, with failures
 * that a test can switch on by path. Paths are normalized to absolute form before they serve as
 * keys, so different spellings of one path meet in the same entry, setting or counter. The tree
 * lives twice, as a map from full path to entry and as a list of child names in each directory,
 * and adding or removing a name has to change both. Names that are hard links share an id and one
 * byte buffer; open files hold that buffer too, along with counters shared with the file system.
 */
#include "tests/support/fake_host_file_system.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace zundral::test {

namespace {

// An open fake file. It shares the bytes with the file system, so a later
// SetContents is seen by files already open, as on Linux.
class FakeHostFile : public HostFile {
 public:
  FakeHostFile(std::shared_ptr<std::string> bytes, size_t good_bytes, int read_error, bool close_fails,
               std::shared_ptr<FakeHostFileSystem::OpenCounts> counts)
      : bytes_(std::move(bytes)),
        good_bytes_(good_bytes),
        read_error_(read_error),
        close_fails_(close_fails),
        counts_(std::move(counts)) {
    ++counts_->open;
  }
  // Closing has no return value here, so a failing close shows up as a count once the handle is
  // destroyed. Holding the counters by shared pointer keeps them valid even when the handle
  // outlives the file system.
  ~FakeHostFile() override {
    --counts_->open;
    if (close_fails_) ++counts_->failed_closes;
  }

  Result<int64_t, Errno> Size() override { return static_cast<int64_t>(bytes_->size()); }

  // With 10 bytes, 4 of them good, a 5-byte read at 2 would end at 7; it is cut to 4, copies two
  // bytes into the buffer and still returns the error. A read that ends exactly at 4 succeeds.
  Result<size_t, Errno> ReadAt(int64_t pos, std::span<uint8_t> buffer) override {
    size_t got = 0;
    if (pos < 0) return Fail(Errno{EINVAL});
    const size_t start = static_cast<size_t>(pos);
    const size_t size = bytes_->size();
    // At or past the end the range is empty, which gives 0 bytes and no error, even when a read
    // failure is set.
    size_t end = start >= size ? start : std::min(size, start + buffer.size());
    int error = 0;
    if (read_error_ != 0 && end > start && end > good_bytes_) {
      // The read reaches bytes past the good ones: it stops there and fails.
      end = std::max(start, std::min(end, good_bytes_));
      error = read_error_;
    }
    if (end > start) {
      std::copy(bytes_->begin() + static_cast<std::ptrdiff_t>(start),
                bytes_->begin() + static_cast<std::ptrdiff_t>(end), buffer.begin());
      got = end - start;
    }
    if (error != 0) return Fail(Errno{error});
    return got;
  }

 private:
  std::shared_ptr<std::string> bytes_;
  size_t good_bytes_;
  int read_error_;
  bool close_fails_;
  std::shared_ptr<FakeHostFileSystem::OpenCounts> counts_;
};

}  // namespace

FakeHostFileSystem::FakeHostFileSystem() {
  entries_["/"].kind = EntryKind::kDirectory;
  entries_["/"].id = last_id_;
}

// Works on the text alone: with the current directory at /x, "a//./b/../c" becomes "/x/a/c",
// whether or not b exists. Extra ".." at the root are dropped, and so is a trailing slash. An
// empty path comes out as the current directory, so callers that must refuse it test the original
// string.
std::string FakeHostFileSystem::Normalize(const std::string& path) const {
  std::string full = path.starts_with('/') ? path : current_directory_ + "/" + path;
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= full.size()) {
    size_t slash = full.find('/', pos);
    if (slash == std::string::npos) slash = full.size();
    std::string part = full.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string FakeHostFileSystem::ParentOf(const std::string& normalized) {
  size_t slash = normalized.rfind('/');
  return slash == 0 ? "/" : normalized.substr(0, slash);
}

std::string FakeHostFileSystem::BaseName(const std::string& normalized) {
  return normalized.substr(normalized.rfind('/') + 1);
}

// Creates missing parents by calling itself up to the root, so an entry's parent is in the map
// before the entry is. An existing entry of the same kind is returned as it is, with its id and
// contents kept.
FakeHostFileSystem::Entry& FakeHostFileSystem::MakeEntry(const std::string& normalized, EntryKind kind) {
  if (normalized == "/") {
    if (kind != EntryKind::kDirectory) throw std::logic_error("the root is a directory");
    return entries_["/"];
  }
  const std::string parent = ParentOf(normalized);
  // This reference is used again after the insertion below, so the map must be one whose
  // references survive inserting.
  Entry& parent_entry = MakeEntry(parent, EntryKind::kDirectory);
  if (parent_entry.kind != EntryKind::kDirectory) throw std::logic_error("parent is not a directory: " + parent);
  auto [it, added] = entries_.try_emplace(normalized);
  Entry& entry = it->second;
  if (added) {
    parent_entry.children.push_back(BaseName(normalized));
    Touch(parent_entry.id);
    entry.kind = kind;
    entry.id = ++last_id_;
  } else if (entry.kind != kind) {
    // A file and a kOther entry may turn into each other under the same id, but nothing turns into
    // or out of a directory, since that would leave the child names and the paths below it
    // inconsistent.
    if (kind == EntryKind::kDirectory) throw std::logic_error("not a directory: " + normalized);
    if (entry.kind == EntryKind::kDirectory) throw std::logic_error("is a directory: " + normalized);
    entry.kind = kind;
  }
  return entry;
}

void FakeHostFileSystem::AddFile(const std::string& path, std::string_view bytes) {
  Entry& entry = MakeEntry(Normalize(path), EntryKind::kFile);
  if (entry.bytes) {
    // Assigned in place: a new buffer would cut off the hard links and open files that share this
    // one.
    entry.bytes->assign(bytes);
  } else {
    entry.bytes = std::make_shared<std::string>(bytes);
  }
  Touch(entry.id);
}

// Time is a counter, so a later change gets a larger stamp even within the same instant. Stamps
// belong to the id, and hard links therefore show the same one.
void FakeHostFileSystem::Touch(uint64_t id) { modified_[id] = ++clock_; }

void FakeHostFileSystem::AddDirectory(const std::string& path) { MakeEntry(Normalize(path), EntryKind::kDirectory); }

void FakeHostFileSystem::AddOther(const std::string& path) { MakeEntry(Normalize(path), EntryKind::kOther); }

// The source must exist, or at() throws. The new entry first gets an id of its own from MakeEntry,
// then takes over the original's, which is what makes the two names one file.
void FakeHostFileSystem::AddHardLink(const std::string& existing, const std::string& path) {
  const Entry original = entries_.at(Normalize(existing));
  if (original.kind != EntryKind::kFile) throw std::logic_error("only a file has hard links: " + existing);
  Entry& link = MakeEntry(Normalize(path), EntryKind::kFile);
  link.bytes = original.bytes;
  link.id = original.id;
  link.read_only = original.read_only;
}

void FakeHostFileSystem::SetReadOnly(const std::string& path) {
  const uint64_t id = entries_.at(Normalize(path)).id;
  // The flag is stored per name, so it is set on all names with this id to keep hard links in
  // agreement.
  for (auto& [name, entry] : entries_)
    if (entry.id == id) entry.read_only = true;
}

void FakeHostFileSystem::Remove(const std::string& path) {
  const std::string normalized = Normalize(path);
  if (normalized == "/" || !entries_.contains(normalized)) return;
  // The slash keeps a sibling alive: removing /a takes /a/b with it but not /ab.
  const std::string prefix = normalized + "/";
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->first == normalized || it->first.starts_with(prefix)) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Only this parent's child list needs mending, as directories further down are erased along with
  // their lists. Open files and other links still hold the bytes.
  Entry& parent = entries_[ParentOf(normalized)];
  std::erase(parent.children, BaseName(normalized));
  Touch(parent.id);
}

void FakeHostFileSystem::SetCurrentDirectory(const std::string& path) {
  if (!path.starts_with('/')) throw std::logic_error("current directory must be absolute: " + path);
  current_directory_ = Normalize(path);
}

// Unlike SetCurrentDirectory, this takes relative paths and requires an existing directory; on
// failure the current directory stays as it was.
Status<Errno> FakeHostFileSystem::ChangeDirectory(const std::string& path) {
  switch (Stat(path)) {
    case EntryKind::kDirectory:
      current_directory_ = Normalize(path);
      return {};
    case EntryKind::kNone:
      return Fail(Errno{ENOENT});
    case EntryKind::kFile:
    case EntryKind::kOther:
      return Fail(Errno{ENOTDIR});
  }
  return {};
}

void FakeHostFileSystem::FailOpen(const std::string& path, int error) {
  if (error == 0)
    open_failures_.erase(Normalize(path));
  else
    open_failures_[Normalize(path)] = error;
}

// The setting is copied into a file when it is opened, so call this before OpenForReading; handles
// already open don't change.
void FakeHostFileSystem::FailReadAfter(const std::string& path, size_t good_bytes, int error) {
  read_failures_[Normalize(path)] = {good_bytes, error};
}

void FakeHostFileSystem::FailClose(const std::string& path) { failing_closes_.insert(Normalize(path)); }

void FakeHostFileSystem::FailListing(const std::string& path, int error) { listing_failures_[Normalize(path)] = error; }

int FakeHostFileSystem::ListCalls(const std::string& path) const {
  auto it = list_calls_.find(Normalize(path));
  return it == list_calls_.end() ? 0 : it->second;
}

int FakeHostFileSystem::TotalListCalls() const {
  int total = 0;
  for (const auto& [path, calls] : list_calls_) total += calls;
  return total;
}

int FakeHostFileSystem::OpenCalls(const std::string& path) const {
  auto it = open_calls_.find(Normalize(path));
  return it == open_calls_.end() ? 0 : it->second;
}

// For "/a.txt/b" with a.txt a file, the first step finds a.txt and the second stops on its kind
// with ENOTDIR. The kind is tested only before going deeper, so a file as the last part is fine.
// The pointer is good until that entry is removed.
const FakeHostFileSystem::Entry* FakeHostFileSystem::EntryAt(const std::string& normalized, int& error) const {
  // Walk from the root so that a file on the way gives ENOTDIR.
  std::string walked;
  size_t pos = 1;
  const Entry* entry = &entries_.at("/");
  while (pos < normalized.size() + 1 && normalized != "/") {
    if (entry->kind != EntryKind::kDirectory) {
      error = ENOTDIR;
      return nullptr;
    }
    size_t slash = normalized.find('/', pos);
    if (slash == std::string::npos) slash = normalized.size();
    walked += "/" + normalized.substr(pos, slash - pos);
    pos = slash + 1;
    auto it = entries_.find(walked);
    if (it == entries_.end()) {
      error = ENOENT;
      return nullptr;
    }
    entry = &it->second;
  }
  error = 0;
  return entry;
}

EntryKind FakeHostFileSystem::Stat(const std::string& path) {
  if (path.empty()) return EntryKind::kNone;  // as stat("") on Linux
  int error = 0;
  const Entry* entry = EntryAt(Normalize(path), error);
  return entry ? entry->kind : EntryKind::kNone;
}

bool FakeHostFileSystem::OnReadOnlyFileSystem(const std::string& path) {
  const std::string normalized = Normalize(path.empty() ? "." : path);
  // The added slash stops /ro from covering /rope. The root already ends in one, and "//" would
  // match no normalized path.
  for (const std::string& top : read_only_file_systems_)
    if (normalized == top || normalized.starts_with(top == "/" ? top : top + "/")) return true;
  return false;
}

std::optional<FoundFacts> FakeHostFileSystem::FindFacts(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::string normalized = Normalize(path);
  int error = 0;
  const Entry* entry = EntryAt(normalized, error);
  if (!entry) return std::nullopt;
  FoundFacts found{BaseName(normalized), {}};
  // A kOther entry is reported as a symbolic link.
  found.facts.kind = entry->kind == EntryKind::kFile        ? FileKind::kRegular
                     : entry->kind == EntryKind::kDirectory ? FileKind::kDirectory
                                                            : FileKind::kSymbolicLink;
  found.facts.read_only = entry->read_only;
  found.facts.volume = 1;
  found.facts.id = entry->id;
  // Links are counted afresh from the names that carry this id, so adding or removing a link needs
  // no stored count.
  found.facts.links = static_cast<uint64_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const auto& named) { return named.second.id == entry->id; }));
  if (entry->bytes) found.facts.size = entry->bytes->size();
  // An entry that was never touched, such as a new empty directory, has no stamp and keeps the
  // default times.
  if (auto modified = modified_.find(entry->id); modified != modified_.end())
    found.facts.modified = found.facts.changed = FileTime{modified->second, 0};
  return found;
}

Result<std::vector<std::string>, Errno> FakeHostFileSystem::ListDirectory(const std::string& path) {
  const std::string normalized = Normalize(path);
  // Counted before any check, so failed calls are included. The names returned are in the order
  // they were added, without "." or "..".
  ++list_calls_[normalized];
  if (path.empty()) return Fail(Errno{ENOENT});  // as opendir("") on Linux
  if (auto it = listing_failures_.find(normalized); it != listing_failures_.end()) return Fail(Errno{it->second});
  int error = 0;
  const Entry* entry = EntryAt(normalized, error);
  if (!entry) return Fail(Errno{error});
  if (entry->kind != EntryKind::kDirectory) return Fail(Errno{ENOTDIR});
  return entry->children;
}

Result<std::unique_ptr<HostFile>, Errno> FakeHostFileSystem::OpenForReading(const std::string& path) {
  const std::string normalized = Normalize(path);
  ++open_calls_[normalized];
  if (path.empty()) return Fail(Errno{ENOENT});  // as open("") on Linux
  // Looked up before the entry itself, so a set failure wins even where nothing exists. It is tied
  // to the path: another hard link to the same file still opens.
  if (auto it = open_failures_.find(normalized); it != open_failures_.end()) return Fail(Errno{it->second});
  int error = 0;
  const Entry* entry = EntryAt(normalized, error);
  if (!entry) return Fail(Errno{error});
  if (entry->kind == EntryKind::kDirectory) return Fail(Errno{EISDIR});
  if (entry->kind != EntryKind::kFile) return Fail(Errno{ENOENT});
  size_t good_bytes = 0;
  int read_error = 0;
  if (auto it = read_failures_.find(normalized); it != read_failures_.end()) {
    good_bytes = it->second.good_bytes;
    read_error = it->second.error;
  }
  const bool close_fails = failing_closes_.contains(normalized);
  return std::unique_ptr<HostFile>(
      std::make_unique<FakeHostFile>(entry->bytes, good_bytes, read_error, close_fails, counts_));
}

// The tree has no links to follow, so the normalized path is already canonical once the walk shows
// that it exists.
Result<std::string, Errno> FakeHostFileSystem::CanonicalPath(const std::string& path) {
  const std::string normalized = Normalize(path);
  int error = 0;
  if (!EntryAt(normalized, error)) return Fail(Errno{error});
  return normalized;
}

}  // namespace zundral::test
