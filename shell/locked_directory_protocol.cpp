#include "shell/locked_directory_protocol.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "descript_ion/descript_ion_name.h"

namespace zundral {
namespace {

constexpr const char* kNewName = kNewDescriptIonName.data();  // a literal: ends in NUL
constexpr const char* kNotWritable = "not writable by this user";
// An append would reach the other names too, a replace would split the file
// from them.
constexpr const char* kOtherHardLinks = "a file with other hard links, not a file of its own";

// Two spellings of DESCRIPT.ION in one directory: a write to either splits
// the descriptions, and DOS programs see only one file.
constexpr const char* kTwoSpellings = kTwoSpellingsRefusal.data();  // a literal: ends in NUL

// Why a file of this kind is no DESCRIPT.ION, or nullptr for a regular file.
const char* NotRegularFile(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular:
      return nullptr;
    case FileKind::kSymbolicLink:
      return "a symbolic link, not a regular file";
    case FileKind::kReparsePoint:
      return "a reparse point (symbolic link or junction), not a regular file";
    case FileKind::kFifo:
      return "a FIFO, not a regular file";
    case FileKind::kCharacterDevice:
      return "a character device, not a regular file";
    case FileKind::kBlockDevice:
      return "a block device, not a regular file";
    case FileKind::kSocket:
      return "a socket, not a regular file";
    case FileKind::kDirectory:
      return "a directory, not a regular file";
    case FileKind::kDevice:
      return "a device, not a regular file";
    case FileKind::kOther:
      break;
  }
  return "not a regular file";
}

bool SameFileUnchanged(const FileFacts& a, const FileFacts& b) {
  return a.volume == b.volume && a.id == b.id && a.size == b.size && a.changed == b.changed;
}

// A file's bytes held whole, for a change that writes the file anew. Its
// room is not zeroed before the read fills it.
class ReadBuffer {
 public:
  std::string_view view() const { return {bytes_.get(), size_}; }
  void clear() { size_ = 0; }

  // Reads a regular file of about `size` bytes to its end: one read when
  // the size holds, since a read asks for one byte more than it.
  int ReadAll(DirectoryPrimitives& primitives, uint64_t size) {
    size_ = 0;
    Grow(static_cast<size_t>(size) + 1);
    for (;;) {
      if (size_ == capacity_) Grow(capacity_ + 65536);
      Result<size_t, int> n = primitives.ReadAt(size_, bytes_.get() + size_, capacity_ - size_);
      if (!n.ok()) return n.error();
      size_ += n.value();
      // A regular file reads short only at its end.
      if (n.value() == 0 || size_ < capacity_) break;
    }
    return 0;
  }

 private:
  void Grow(size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<char[]> bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

class ProtocolLockedDirectory : public LockedDirectory {
 public:
  ProtocolLockedDirectory(std::unique_ptr<DirectoryPrimitives> primitives, std::function<void(StoreStep)> on_step)
      : host_(std::move(primitives)), on_step_(std::move(on_step)) {}
  ~ProtocolLockedDirectory() override { CloseFile(); }  // the primitives end the lock

  Result<std::optional<std::string_view>, StoreError> Read() override {
    if (Status<StoreError> status = OpenFile(); !status.ok()) return Fail(status.error());
    read_ = true;
    if (!file_open_) return std::optional<std::string_view>();
    if (int error = content_.ReadAll(*host_, file_facts_.size); error != 0) return Fail(ErrorAt(error, name_));
    content_held_ = true;
    return std::optional<std::string_view>(content_.view());
  }

  Result<bool, StoreError> Scan(const std::function<bool(std::string_view)>& visit) override {
    if (Status<StoreError> status = OpenFile(); !status.ok()) return Fail(status.error());
    read_ = true;
    if (!file_open_) return false;
    // A large DESCRIPT.ION is scanned at every start of the shell, and in a
    // process that lives a millisecond each fresh page of memory costs about
    // as much as eight reads. Two pages at a time came out best overall
    // against one and four, timed on directories of 1,000 to 8,000 lines.
    constexpr size_t kPiece = 8192;
    std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kPiece);
    for (uint64_t offset = 0;;) {
      Result<size_t, int> n = host_->ReadAt(offset, piece.get(), kPiece);
      if (!n.ok()) return Fail(ErrorAt(n.error(), name_));
      offset += n.value();
      if (n.value() > 0 && !visit(std::string_view(piece.get(), n.value()))) break;
      // A regular file reads short only at its end.
      if (n.value() < kPiece) break;
    }
    return true;
  }

  std::string FilePath() const override { return host_->PathOf(name_.empty() ? kNewName : name_); }

  bool CanAppend() const override { return file_open_ && appendable_; }

  Status<StoreError> Append(std::string_view bytes) override {
    if (!CanAppend()) return Fail(ErrorAt(EBADF, name_));
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    if (int error = host_->WriteAtEnd(bytes); error != 0) {
      TakeBackPartialAppend(bytes);
      return Fail(ErrorAt(error, name_));
    }
    Result<FileFacts, int> now = host_->StatOpen();
    if (!now.ok()) return Fail(ErrorAt(now.error(), name_));
    file_facts_ = now.value();
    content_held_ = false;
    return {};
  }

  Status<StoreError> Replace(std::string_view content) override {
    if (!read_) {
      if (Status<StoreError> status = OpenFile(); !status.ok()) return status;
    }
    const std::string target = name_.empty() ? kNewName : name_;
    const bool exists = file_open_;
    host_->RemoveLeftovers(exists ? std::optional<FileFacts>(file_facts_) : std::nullopt);

    if (int error = WriteTemporary(exists, content); error != 0) {
      host_->DropTemporary();
      return Fail(ErrorAt(error, target));
    }
    if (Status<StoreError> same = Recheck(); !same.ok()) {
      host_->DropTemporary();
      return same;
    }
    Result<Moved, int> moved = host_->MoveTemporaryOver(target, exists);
    bool changed = moved.ok() && moved.value() == Moved::kChanged;
    int error = moved.ok() ? 0 : moved.error();
    if (moved.ok() && moved.value() == Moved::kExchanged) {
      Step(StoreStep::kAfterExchange);
      // Another program may have written the file between the check and
      // the swap; then its file is put back and the update planned again.
      if (ExchangedFileIsAsRead(host_->TemporaryName())) {
        host_->Delete(host_->TemporaryName());
      } else {
        changed = true;
        error = host_->ExchangeBack(target);
      }
    }
    if (changed || error != 0) {
      host_->DropTemporary();
      CloseFile();
      searched_ = false;
      read_ = false;
      return Fail(error != 0 ? ErrorAt(error, target) : Changed(target));
    }
    CloseFile();
    name_ = target;
    read_ = false;
    return {};
  }

  Status<StoreError> Remove() override {
    if (!read_) {
      if (Status<StoreError> status = OpenFile(); !status.ok()) return status;
    }
    if (name_.empty()) return {};
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    CloseFile();
    if (int error = host_->Delete(name_); error != 0) return Fail(ErrorAt(error, name_));
    name_.clear();
    searched_ = false;
    read_ = false;
    return {};
  }

 private:
  void Step(StoreStep step) const {
    if (on_step_) on_step_(step);
  }

  int WriteTemporary(bool replacing, std::string_view content) {
    const int error = host_->MakeTemporary(replacing);
    return error != 0 ? error : host_->WriteTemporary(content);
  }

  // Whether the file that an exchange moved under `name` is the one Read
  // found, unchanged: the same file, size and last write. The exchange
  // itself sets the change time; where that moved, the bytes read decide
  // when they are held.
  bool ExchangedFileIsAsRead(const std::string& name) {
    Result<std::optional<FileFacts>, HostError> now = host_->StatName(name);
    if (!now.ok() || !now.value()) return false;
    const FileFacts& facts = *now.value();
    if (facts.kind != FileKind::kRegular || facts.volume != file_facts_.volume || facts.id != file_facts_.id ||
        facts.size != file_facts_.size || facts.modified != file_facts_.modified)
      return false;
    if (facts.changed == file_facts_.changed || !content_held_) return true;
    const std::string_view read = content_.view();
    char piece[4096];
    uint64_t offset = 0;
    for (;;) {
      Result<size_t, int> n = host_->ReadAt(offset, piece, sizeof piece);
      if (!n.ok()) return false;
      if (n.value() == 0) return offset == read.size();
      if (offset + n.value() > read.size() || std::memcmp(piece, read.data() + offset, n.value()) != 0) return false;
      offset += n.value();
    }
  }

  void CloseFile() {
    content_.clear();
    content_held_ = false;
    host_->Close();
    file_open_ = false;
    appendable_ = false;
  }

  // Whether what stands under the name is still what Read found: the same
  // file with the same size and change time, or still no file at all. On a
  // change the next Read looks for the file afresh.
  Status<StoreError> Recheck() {
    Step(StoreStep::kBeforeRecheck);
    bool same = false;
    if (!file_open_) {
      searched_ = false;
      Result<std::optional<FileFacts>, StoreError> found = FindName();
      if (!found.ok()) return Fail(found.error());
      same = name_.empty();
    } else {
      Result<std::optional<FileFacts>, HostError> now = host_->StatName(name_);
      if (!now.ok()) return Fail(ErrorAt(now.error()));
      same = now.value() && SameFileUnchanged(*now.value(), file_facts_);
    }
    if (!same) {
      searched_ = false;
      read_ = false;
      return Fail(Changed(name_.empty() ? kNewName : name_));
    }
    Step(StoreStep::kAfterRecheck);
    return {};
  }

  // After a failed append: cuts the file back to its old size when it ends
  // with exactly a first part of `bytes` after that size. Bytes that another
  // program appended meanwhile are never cut; then the part stays.
  void TakeBackPartialAppend(std::string_view bytes) {
    Result<FileFacts, int> now = host_->StatOpen();
    if (!now.ok()) return;
    const uint64_t old_size = file_facts_.size;
    if (now->size <= old_size || now->size - old_size >= bytes.size()) return;
    std::string tail(static_cast<size_t>(now->size - old_size), '\0');
    Result<size_t, int> got = host_->ReadAt(old_size, tail.data(), tail.size());
    if (!got.ok() || got.value() != tail.size() || !bytes.starts_with(tail)) return;
    host_->TruncateTo(old_size);
  }

  // Finds the file and opens it (file_open_ stays false when there is
  // none), refusing what is not a regular file this user may write. What
  // stands under the name is looked at before the open, so that no FIFO or
  // device is ever opened, and again on the open file, so that nothing
  // swapped in between is used.
  Status<StoreError> OpenFile() {
    CloseFile();
    read_ = false;
    Result<std::optional<FileFacts>, StoreError> found = FindName();
    if (!found.ok()) return Fail(found.error());
    if (name_.empty()) return {};
    if (const char* refusal = RefusalFor(*found.value())) return Fail(Refusal(refusal));
    OpenOutcome opened = host_->Open(name_);
    if (!opened.opened) {
      if (opened.not_writable) return Fail(Refusal(kNotWritable));
      if (opened.error != 0) return Fail(ErrorAt(opened.error, name_));
      return Fail(Refusal(RefusalFor(opened.facts)));
    }
    file_open_ = true;
    appendable_ = opened.appendable;
    file_facts_ = opened.facts;
    const char* refusal = RefusalFor(file_facts_);
    if (refusal == nullptr && file_facts_.links > 1) refusal = kOtherHardLinks;
    if (refusal != nullptr) {
      CloseFile();
      return Fail(Refusal(refusal));
    }
    return {};
  }

  const char* RefusalFor(const FileFacts& facts) const {
    if (const char* refusal = NotRegularFile(facts.kind)) return refusal;
    if (facts.read_only) return host_->ReadOnlyRefusal();
    return nullptr;
  }

  // Sets name_ to the directory's DESCRIPT.ION in whatever case it stands,
  // or leaves it empty, and returns what stands there (not followed). The
  // directory is searched once; after that the name found is looked at.
  Result<std::optional<FileFacts>, StoreError> FindName() {
    if (!searched_) {
      Result<std::optional<FoundFile>, HostError> found = host_->Search();
      if (!found.ok()) return Fail(ErrorAt(found.error()));
      searched_ = true;
      if (!found.value()) {
        name_.clear();
        return std::optional<FileFacts>();
      }
      if (!found.value()->other_name.empty()) {
        // Not used as found: the next call looks again.
        searched_ = false;
        name_.clear();
        return Fail(TwoSpellings(found.value()->name, found.value()->other_name));
      }
      name_ = found.value()->name;
      return std::optional<FileFacts>(found.value()->facts);
    }
    if (name_.empty()) return std::optional<FileFacts>();
    Result<std::optional<FileFacts>, HostError> now = host_->StatName(name_);
    if (!now.ok()) return Fail(ErrorAt(now.error()));
    if (!now.value()) name_.clear();  // gone since it was found
    return now.value();
  }

  StoreError ErrorAt(int error, const std::string& name) const {
    return StoreError{Errno{error}, host_->PathOf(name), {}};
  }
  StoreError ErrorAt(const HostError& error) const { return ErrorAt(error.error, error.name); }
  StoreError Refusal(const char* why) const { return StoreError{Errno{0}, host_->PathOf(name_), why}; }
  // Names both files, in byte order, so the line is the same whichever
  // was found first.
  StoreError TwoSpellings(const std::string& name, const std::string& other) const {
    const bool name_first = name < other;
    StoreError error{Errno{0}, host_->PathOf(name_first ? name : other), kTwoSpellings};
    error.other_path = host_->PathOf(name_first ? other : name);
    return error;
  }
  StoreError Changed(const std::string& name) const {
    StoreError error = ErrorAt(0, name);
    error.changed = true;
    return error;
  }

  const std::unique_ptr<DirectoryPrimitives> host_;
  const std::function<void(StoreStep)> on_step_;
  std::string name_;  // the file's name as found; empty when there is none
  bool searched_ = false;
  bool read_ = false;       // Read has found the file (or none) that a change rests on
  bool file_open_ = false;  // the primitives hold the file, after Read
  bool appendable_ = false;
  FileFacts file_facts_;       // the open file as Read found it, and after appends
  ReadBuffer content_;         // the file as read
  bool content_held_ = false;  // content_ holds the open file's bytes
};

}  // namespace

std::unique_ptr<LockedDirectory> MakeLockedDirectory(std::unique_ptr<DirectoryPrimitives> primitives,
                                                     std::function<void(StoreStep)> on_step) {
  return std::make_unique<ProtocolLockedDirectory>(std::move(primitives), std::move(on_step));
}

}  // namespace zundral
