#include "store/locked_directory_protocol.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "descript_ion/descript_ion_name.h"
#include "descript_ion/descript_ion_refusal.h"

namespace zundral {
namespace {

constexpr const char* kNewName = kNewDescriptIonName.data();  // a literal: ends in NUL
bool SameFileUnchanged(const FileFacts& a, const FileFacts& b) {
  return a.SameFileAs(b) && a.size == b.size && a.changed == b.changed;
}

// A file's bytes held whole, for a change that writes the file anew. Its
// room is not zeroed before the read fills it.
class ReadBuffer {
 public:
  std::string_view view() const { return {bytes_.get(), size_}; }
  void clear() { size_ = 0; }

  // Reads a regular file of about `size` bytes to its end: one read when
  // the size holds, since a read asks for one byte more than it.
  Status<Errno> ReadAll(DirectoryPrimitives& primitives, uint64_t size) {
    size_ = 0;
    Grow(static_cast<size_t>(size) + 1);
    for (;;) {
      if (size_ == capacity_) Grow(capacity_ + 65536);
      Result<size_t, Errno> n = primitives.ReadAt(size_, bytes_.get() + size_, capacity_ - size_);
      if (!n.ok()) return Fail(n.error());
      size_ += n.value();
      // A regular file reads short only at its end.
      if (n.value() == 0 || size_ < capacity_) break;
    }
    return {};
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
    if (Status<Errno> read = content_.ReadAll(*host_, file_facts_.size); !read.ok())
      return Fail(ErrorAt(read.error(), name_));
    content_held_ = true;
    return std::optional<std::string_view>(content_.view());
  }

  Result<bool, StoreError> Scan(const std::function<bool(std::string_view)>& visit) override {
    if (Status<StoreError> status = OpenFile(); !status.ok()) return Fail(status.error());
    read_ = true;
    if (!file_open_) return false;
    // A large DESCRIPT.ION is scanned at every start of the shell, and in a
    // process that lives a millisecond each fresh page of memory costs about
    // as much as three reads. Four pages at a time came out best overall
    // against two and eight, timed start by start on files of 220 KB (all
    // alike) and 900 KB (18 us less per start than two pages).
    constexpr size_t kPiece = 16384;
    std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kPiece);
    for (uint64_t offset = 0;;) {
      Result<size_t, Errno> n = host_->ReadAt(offset, piece.get(), kPiece);
      if (!n.ok()) return Fail(ErrorAt(n.error(), name_));
      offset += n.value();
      if (n.value() > 0 && !visit(std::string_view(piece.get(), n.value()))) break;
      // A regular file reads short only at its end.
      if (n.value() < kPiece) break;
    }
    return true;
  }

  Result<std::optional<FileFacts>, StoreError> Open() override {
    if (Status<StoreError> status = OpenFile(); !status.ok()) return Fail(status.error());
    read_ = true;
    if (!file_open_) return std::optional<FileFacts>();
    return std::optional<FileFacts>(file_facts_);
  }

  std::string FilePath() const override { return host_->PathOf(name_.empty() ? kNewName : name_); }

  bool CanAppend() const override { return file_open_ && appendable_; }

  Status<StoreError> Append(std::string_view bytes) override {
    if (!CanAppend()) return Fail(ErrorAt(Errno{EBADF}, name_));
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    if (Status<Errno> written = host_->WriteAtEnd(bytes); !written.ok()) {
      TakeBackPartialAppend(bytes);
      return Fail(ErrorAt(written.error(), name_));
    }
    Result<FileFacts, Errno> now = host_->StatOpen();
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

    if (Status<StoreError> written = WriteTemporary(exists, content, target); !written.ok()) {
      host_->DropTemporary();
      return written;
    }
    if (Status<StoreError> same = Recheck(); !same.ok()) {
      host_->DropTemporary();
      return same;
    }
    if (exists) host_->GuardOpenFile();
    Step(StoreStep::kBeforeMove);
    Result<Moved, Errno> moved = host_->MoveTemporaryOver(target, exists);
    bool changed = moved.ok() && moved.value() == Moved::kChanged;
    Status<Errno> error = moved.ok() ? Status<Errno>() : Fail(moved.error());
    if (moved.ok() && moved.value() == Moved::kExchanged) {
      Step(StoreStep::kAfterExchange);
      // Another program may have written the file between the check and
      // the swap, or opened it to write in that time and write it later;
      // then its file is put back and the update planned again.
      if (!host_->OpenedToWriteSinceGuard() && ExchangedFileIsAsRead(host_->TemporaryName())) {
        (void)host_->Delete(host_->TemporaryName());  // a leftover the next lock removes
      } else {
        changed = true;
        error = host_->ExchangeBack(target);
      }
    }
    if (changed || !error.ok()) {
      host_->DropTemporary();
      CloseFile();
      searched_ = false;
      read_ = false;
      return Fail(!error.ok() ? ErrorAt(error.error(), target) : Changed(target));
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
    if (Status<Errno> deleted = host_->Delete(name_); !deleted.ok()) return Fail(ErrorAt(deleted.error(), name_));
    name_.clear();
    searched_ = false;
    read_ = false;
    return {};
  }

 private:
  void Step(StoreStep step) const {
    if (on_step_) on_step_(step);
  }

  // A file that cannot be made concerns the directory (one that may not be
  // written, a full one), not the file it would replace.
  Status<StoreError> WriteTemporary(bool replacing, std::string_view content, const std::string& target) {
    if (Status<Errno> made = host_->MakeTemporary(replacing); !made.ok()) {
      if (made.error() == Errno{EEXIST}) return Fail(TemporaryNameTaken());
      StoreError error = ErrorAt(made.error(), "");
      error.new_file_in_directory = true;
      return Fail(error);
    }
    // An unnamed temporary takes its name only once written.
    if (Status<Errno> written = host_->WriteTemporary(content); !written.ok())
      return Fail(written.error() == Errno{EEXIST} ? TemporaryNameTaken() : ErrorAt(written.error(), target));
    return {};
  }

  // What holds the temporary name is no leftover (a directory, a link, a
  // file with other links): it is kept, and named.
  StoreError TemporaryNameTaken() const { return ErrorAt(Errno{EEXIST}, std::string(kTemporaryDescriptIonName)); }

  // Whether the file that an exchange moved under `name` is the one Read
  // found, unchanged: the same file, size and last write. The exchange
  // itself sets the change time; where that moved, the bytes read decide
  // when they are held.
  bool ExchangedFileIsAsRead(const std::string& name) {
    Result<std::optional<FileFacts>, HostError> now = host_->StatName(name);
    if (!now.ok() || !now.value()) return false;
    const FileFacts& facts = *now.value();
    if (facts.kind != FileKind::kRegular || !facts.SameFileAs(file_facts_) || facts.size != file_facts_.size ||
        facts.modified != file_facts_.modified)
      return false;
    if (facts.changed == file_facts_.changed || !content_held_) return true;
    const std::string_view read = content_.view();
    char piece[4096];
    uint64_t offset = 0;
    for (;;) {
      Result<size_t, Errno> n = host_->ReadAt(offset, piece, sizeof piece);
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
    Result<FileFacts, Errno> now = host_->StatOpen();
    if (!now.ok()) return;
    const uint64_t old_size = file_facts_.size;
    if (now->size <= old_size || now->size - old_size >= bytes.size()) return;
    std::string tail(static_cast<size_t>(now->size - old_size), '\0');
    Result<size_t, Errno> got = host_->ReadAt(old_size, tail.data(), tail.size());
    if (!got.ok() || got.value() != tail.size() || !bytes.starts_with(tail)) return;
    host_->TruncateTo(old_size);
  }

  // Finds the file and opens it (file_open_ stays false when there is
  // none), refusing what DescriptIonRefusal refuses. What stands under the
  // name is judged before the open, so that no FIFO or device is ever
  // opened, and again on the open file, so that nothing swapped in between
  // is used.
  Status<StoreError> OpenFile() {
    CloseFile();
    read_ = false;
    if (!leftover_removed_) {
      host_->RemoveLeftover();
      leftover_removed_ = true;
    }
    Result<std::optional<FileFacts>, StoreError> found = FindName();
    if (!found.ok()) return Fail(found.error());
    if (name_.empty()) return {};
    if (Status<StoreError> usable = Usable({.file = *found.value()}); !usable.ok()) return usable;
    OpenOutcome opened = host_->Open(name_);
    if (!opened.opened) {
      if (opened.error.value != 0) return Fail(ErrorAt(opened.error, name_));
      // Denied, or what stood there by then is no regular file.
      DescriptIonFacts facts{.file = opened.facts, .writable = !opened.not_writable};
      if (facts.writable && facts.file.kind == FileKind::kRegular) facts.file.kind = FileKind::kOther;
      return Usable(facts);
    }
    file_open_ = true;
    appendable_ = opened.appendable;
    file_facts_ = opened.facts;
    if (Status<StoreError> usable = Usable({.file = file_facts_}); !usable.ok()) {
      CloseFile();
      return usable;
    }
    return {};
  }

  Status<StoreError> Usable(const DescriptIonFacts& facts) const {
    const std::string_view refusal = DescriptIonRefusal(facts);
    if (!refusal.empty()) return Fail(Refusal(refusal));
    return {};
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
        return Fail(TwoSpellings(*found.value()));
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

  StoreError ErrorAt(Errno error, const std::string& name) const { return StoreError{error, host_->PathOf(name), {}}; }
  StoreError ErrorAt(const HostError& error) const { return ErrorAt(error.error, error.name); }
  StoreError Refusal(std::string_view why) const {
    return StoreError{Errno{0}, host_->PathOf(name_), std::string(why)};
  }
  StoreError TwoSpellings(const FoundFile& found) const {
    // The second file's facts, for the refusal's words; one that cannot be
    // looked at counts as holding descriptions.
    FileFacts other;
    other.size = 1;
    const Result<std::optional<FileFacts>, HostError> facts = host_->StatName(found.other_name);
    if (facts.ok() && facts.value()) other = *facts.value();
    const std::string_view why = DescriptIonRefusal({.second_file = other, .file = found.facts});
    StoreError error{Errno{0}, host_->PathOf(found.name), std::string(why)};
    error.other_path = host_->PathOf(found.other_name);
    return error;
  }
  StoreError Changed(const std::string& name) const {
    StoreError error = ErrorAt(Errno{0}, name);
    error.changed = true;
    return error;
  }

  const std::unique_ptr<DirectoryPrimitives> host_;
  const std::function<void(StoreStep)> on_step_;
  std::string name_;  // the file's name as found; empty when there is none
  bool searched_ = false;
  bool leftover_removed_ = false;  // a killed update's temporary file was looked for
  bool read_ = false;              // Read has found the file (or none) that a change rests on
  bool file_open_ = false;         // the primitives hold the file, after Read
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
