/*
 * Finds, reads and indexes the DESCRIPT.ION of one directory at a time, with as little file access
 * as the facts on disk allow. Read tries three ways in turn: the kept answer while its facts still
 * stand, then only the bytes a grown file gained, then the whole file. The whole read notes which
 * path and facts the answer rests on, and the later checks compare those with the disk.
 * MayHaveChanged rules out the first way until the next Read has looked at the file again. A
 * failure is kept like a content, so it too is repeated only while its facts stand.
 */
#include "walk/descript_ion_reader.h"

#include <span>
#include <string_view>

#include "descript_ion/descript_ion_name.h"
#include "descript_ion/descript_ion_refusal.h"
#include "os/host_path.h"
#include "os/errno_text.h"

namespace zundral {
namespace {

std::string CannotRead(const std::string& path, Errno error) {
  return "cannot read " + path + " (" + ErrnoText(error) + ")";
}

}  // namespace

Result<const DescriptIonIndex*, std::string> DescriptIonReader::Read(const std::string& host_directory) {
  const bool same_directory = last_directory_ == host_directory;
  if (!same_directory) {
    read_only_file_system_ = fs_.OnReadOnlyFileSystem(host_directory.empty() ? "." : host_directory);
    // The expected line belongs to the directory being left; kept, it could be matched against
    // bytes of another directory's file.
    expected_line_.clear();
  }
  if (same_directory && !stale_ && StillAsRead()) {
    if (last_error_) return Fail(*last_error_);
    return &index_;
  }
  // After an error index_ may still hold an older file, even another directory's, so it is neither
  // extended nor reread but built anew.
  const bool grown = same_directory && !last_error_;
  if (grown && ReadAppended()) {
    stale_ = false;
    return &index_;
  }
  Result<std::optional<std::string>, std::string> content = ReadFile(host_directory);
  // Set on failure too, so that the kept error is tied to this directory and can be answered again
  // without a new search.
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

void DescriptIonReader::MayHaveChanged(const std::string& host_directory, std::string expected_line) {
  // Nothing is held of any other directory, so its next Read is a whole one anyway and needs no
  // mark.
  if (last_directory_ != host_directory) return;
  stale_ = true;
  expected_line_ = std::move(expected_line);
}

bool DescriptIonReader::ReadAppended() {
  if (!read_facts_) return false;
  // Where there was no file, a directory that stands as it was still has
  // none: the shell wrote nothing there.
  if (file_path_.empty()) return StillAsRead();
  // The shell appends a new line to the file it found: the same file,
  // grown, and still one the shell may write, gets only its new bytes read.
  const std::optional<FoundFacts> now = fs_.FindFacts(file_path_);
  // A smaller file, or another one under the same path, was rewritten and not appended to, so the
  // bytes indexed before no longer count.
  if (!now || !now->facts.SameFileAs(*read_facts_) || now->facts.size < read_facts_->size) return false;
  // A file that has meanwhile become one to refuse goes to the whole read, which words the
  // refusal.
  if (!DescriptIonRefusal({.file = now->facts}).empty()) return false;
  if (now->facts.size == read_facts_->size) {
    // The same size with other times may be a rewrite of equal length, which only a whole read can
    // tell.
    if (now->facts.modified != read_facts_->modified || now->facts.changed != read_facts_->changed) return false;
    expected_line_.clear();
    return true;
  }
  Result<std::unique_ptr<HostFile>, Errno> opened = fs_.OpenForReading(file_path_);
  if (!opened.ok()) return false;
  // The new bytes in one read; bytes written after the facts were taken
  // are read with the next change.
  std::string added(static_cast<size_t>(now->facts.size - read_facts_->size), '\0');
  // A file of 120 bytes that now has 150 gets 30 bytes read from offset 120; a short read falls
  // back to reading it whole.
  const Result<size_t, Errno> got =
      opened.value()->ReadAt(static_cast<int64_t>(read_facts_->size),
                             std::span<uint8_t>(reinterpret_cast<uint8_t*>(added.data()), added.size()));
  if (!got.ok() || got.value() != added.size()) return false;
  // Compared before the index takes the bytes, because `added` is moved away in the next
  // statement.
  const bool expected = !expected_line_.empty() && added == expected_line_;
  if (!index_.ReadAppended(std::move(added))) return false;
  read_facts_ = now->facts;
  facts_match_bytes_ = facts_match_bytes_ && expected;
  expected_line_.clear();
  return true;
}

std::optional<FileFacts> DescriptIonReader::FactsOfBytesRead() const {
  // With no file found, read_facts_ describes the directory, which must not be handed out as facts
  // of a DESCRIPT.ION.
  if (file_path_.empty() || last_error_ || stale_ || !read_facts_ || !facts_match_bytes_) return std::nullopt;
  return read_facts_;
}

bool DescriptIonReader::StillAsRead() {
  // read_path_ is the directory where no file was found; creating an entry changes the directory's
  // times, so a new DESCRIPT.ION is noticed.
  const std::optional<FoundFacts> now = fs_.FindFacts(read_path_);
  if (!now || !read_facts_) return false;
  const FileFacts& was = *read_facts_;
  return now->facts.SameFileAs(was) && now->facts.size == was.size && now->facts.modified == was.modified &&
         now->facts.changed == was.changed;
}

Result<std::optional<std::string>, std::string> DescriptIonReader::ReadFile(const std::string& host_directory) {
  // The directory before the search: a file created after it changes it.
  read_path_ = host_directory.empty() ? "." : host_directory;
  // Everything of the former read is cleared first. The directory's facts then stand in until a
  // file is found, so a search that fails still leaves something for StillAsRead to compare.
  read_facts_.reset();
  facts_match_bytes_ = false;
  file_path_.clear();
  text_ = DescriptIonText::kCp437;
  if (std::optional<FoundFacts> directory = fs_.FindFacts(read_path_)) read_facts_ = directory->facts;
  const auto stands = [&](std::string_view probe) -> Result<std::optional<FoundFacts>, std::string> {
    return fs_.FindFacts(JoinHostPath(host_directory, probe));
  };
  const auto list_names = [&]() -> Result<std::vector<std::string>, std::string> {
    Result<std::vector<std::string>, Errno> names = fs_.ListDirectory(host_directory.empty() ? "." : host_directory);
    if (!names.ok()) return Fail(CannotRead(host_directory, names.error()));
    return std::move(names).value();
  };
  Result<FoundDescriptIon, std::string> found = FindDescriptIon<std::string>(stands, list_names);
  if (!found.ok()) return Fail(found.error());
  const FoundDescriptIon& file = found.value();
  // An empty optional is a success. file_path_ stays empty, by which ReadAppended and
  // FactsOfBytesRead know that there was no file.
  if (file.name.empty()) return std::optional<std::string>();
  const std::string path = JoinHostPath(host_directory, file.name);
  read_path_ = path;
  read_facts_ = file.facts;
  file_path_ = path;
  DescriptIonFacts facts{.file = file.facts};
  if (!file.other.empty()) facts.second_file = file.other_facts;
  // The refusal is asked for twice: here on the facts alone, before the file is opened, and again
  // below once its bytes show the kind of text.
  if (const std::string_view refusal = DescriptIonRefusal(facts); !refusal.empty())
    return Fail(RefusedText(path, file.other.empty() ? "" : JoinHostPath(host_directory, file.other), refusal));

  Result<std::unique_ptr<HostFile>, Errno> opened = fs_.OpenForReading(path);
  if (!opened.ok()) return Fail(CannotRead(path, opened.error()));
  Result<std::string, Errno> content = ReadToEnd(*opened.value());
  if (!content.ok()) return Fail(CannotRead(path, content.error()));
  // If the facts say 200 bytes and 230 were read, the file changed in between, and
  // FactsOfBytesRead then gives nothing for a hint to rest on.
  facts_match_bytes_ = content.value().size() == file.facts.size;
  facts.text = TextOfDescriptIon(content.value());
  text_ = facts.text;
  if (const std::string_view refusal = DescriptIonRefusal(facts); !refusal.empty())
    return Fail(RefusedText(path, "", refusal));
  return std::optional<std::string>(std::move(content).value());
}

}  // namespace zundral
