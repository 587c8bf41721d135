#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/host_file_system.h"

namespace zundral::test {

// An in-memory host file system with Linux rules: names are case-sensitive,
// "/" separates components, "." and ".." are resolved by name, and a path
// that does not start with "/" is relative to the current directory ("/"
// unless SetCurrentDirectory says otherwise). The root directory always
// exists; the empty path names nothing, as on Linux. ListDirectory returns
// names in the order they were added, as readdir promises no order either.
//
// Failures can be injected per path, and the calls are counted so that tests
// can check how often a directory was listed or a file opened.
class FakeHostFileSystem : public HostFileSystem {
 public:
  FakeHostFileSystem();

  // Adds (or replaces) a file with these bytes; missing parent directories
  // are created.
  void AddFile(const std::string& path, std::string_view bytes = {});
  void AddFile(const std::string& path, std::span<const uint8_t> bytes) {
    AddFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // Adds a directory and any missing parents.
  void AddDirectory(const std::string& path);
  // Adds an entry that is neither file nor directory (as a dangling link;
  // FindFacts calls it a symbolic link).
  void AddOther(const std::string& path);
  // Adds a second name of an existing file: the two share bytes and identity.
  void AddHardLink(const std::string& existing, const std::string& path);
  // Marks an entry read-only, as a file without write permission bits.
  void SetReadOnly(const std::string& path);
  // Replaces the bytes of an existing file, or adds it.
  void SetContents(const std::string& path, std::string_view bytes) { AddFile(path, bytes); }
  // Everything at and below `path` is on a read-only file system.
  void SetReadOnlyFileSystem(const std::string& path) { read_only_file_systems_.insert(Normalize(path)); }
  // Removes an entry (and everything below it).
  void Remove(const std::string& path);

  // Relative paths are taken from here; must be absolute.
  void SetCurrentDirectory(const std::string& path);
  // The host's ChangeCurrentDirectory: a directory (relative paths from the
  // current one) becomes current; ENOENT or ENOTDIR otherwise.
  Status<Errno> ChangeDirectory(const std::string& path);

  // OpenForReading of this path fails with the errno value; 0 opens it again.
  void FailOpen(const std::string& path, int error);
  // Reads of this file get its bytes up to `good_bytes`; a read that reaches
  // bytes beyond them returns those before the limit and the errno value. A
  // read at the end of the file still returns 0 bytes and no error.
  void FailReadAfter(const std::string& path, size_t good_bytes, int error);
  // The close of a file opened from this path fails (counted in
  // FailedCloses).
  void FailClose(const std::string& path);
  // ListDirectory of this path fails with the errno value.
  void FailListing(const std::string& path, int error);

  // How often ListDirectory was called for this directory (any spelling of
  // the path that resolves to it), successful or not.
  int ListCalls(const std::string& path) const;
  int TotalListCalls() const;
  // How often OpenForReading was called for this path, successful or not.
  int OpenCalls(const std::string& path) const;
  // Files opened and not yet closed.
  int OpenFiles() const { return counts_->open; }
  // Closes that failed (see FailClose).
  int FailedCloses() const { return counts_->failed_closes; }

  struct OpenCounts {
    int open = 0;
    int failed_closes = 0;
  };

  // The absolute, normalised form of a path: no "." or "..", no repeated or
  // trailing "/". Exposed so tests can state expected paths simply.
  std::string Normalize(const std::string& path) const;

  // HostFileSystem
  EntryKind Stat(const std::string& path) override;
  // Every entry has an identity of its own (volume 1), but hard links share
  // one; the link count is the number of names that share it. The times are
  // a tick counted up at each change: a file's bytes set, a directory's
  // entry added or removed.
  std::optional<FoundFacts> FindFacts(const std::string& path) override;
  Result<std::vector<std::string>, Errno> ListDirectory(const std::string& path) override;
  Result<std::unique_ptr<HostFile>, Errno> OpenForReading(const std::string& path) override;
  Result<std::string, Errno> CurrentDirectory() override { return current_directory_; }
  // The normalised path of an existing entry (the fake has no links).
  Result<std::string, Errno> CanonicalPath(const std::string& path) override;
  bool OnReadOnlyFileSystem(const std::string& path) override;

 private:
  struct Entry {
    EntryKind kind = EntryKind::kNone;
    std::shared_ptr<std::string> bytes;  // files only
    std::vector<std::string> children;   // directories only, in order added
    uint64_t id = 0;                     // shared by hard links
    bool read_only = false;
  };
  struct ReadFailure {
    size_t good_bytes = 0;
    int error = 0;
  };

  // Follows the path from the root; sets error to ENOENT or ENOTDIR when an
  // entry on the way is missing or not a directory.
  const Entry* EntryAt(const std::string& normalized, int& error) const;
  Entry& MakeEntry(const std::string& normalized, EntryKind kind);
  static std::string ParentOf(const std::string& normalized);
  static std::string BaseName(const std::string& normalized);
  // Sets the times of the entry of identity `id` to the next tick.
  void Touch(uint64_t id);

  std::map<std::string, Entry> entries_;  // by normalised path
  uint64_t last_id_ = 1;                  // the root's
  std::map<uint64_t, int64_t> modified_;  // by identity: the tick of the last change
  int64_t clock_ = 0;
  std::string current_directory_ = "/";
  std::map<std::string, int> open_failures_;
  std::map<std::string, ReadFailure> read_failures_;
  std::set<std::string> failing_closes_;
  std::set<std::string> read_only_file_systems_;  // normalised paths of their tops
  std::map<std::string, int> listing_failures_;
  std::map<std::string, int> list_calls_;
  std::map<std::string, int> open_calls_;
  std::shared_ptr<OpenCounts> counts_ = std::make_shared<OpenCounts>();
};

}  // namespace zundral::test
