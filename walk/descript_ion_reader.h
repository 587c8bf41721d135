#pragma once

#include <optional>
#include <string>

#include "descript_ion/descript_ion_index.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

// Reads a host directory's DESCRIPT.ION without writing anything, found as
// the shell stand-in finds it (FindDescriptIon), and holds it as an index of
// its lines. What the stand-in refuses is refused alike and in its words
// (DescriptIonRefusal): a directory that holds two files under two
// spellings, what is no regular file (a link is not followed), a read-only
// file, one with other hard links and a UTF-16 file. The last directory read
// is kept, since a listing's files mostly share one directory, and read
// again when the file no longer stands as it was read (another identity,
// size or time), so each answer is for the file as it is now: a line written
// by hand while a run goes on is seen, and a refusal is looked at again. One
// lookup of the file's facts tells that; where the directory had no file,
// one of the directory's. After the shell was at work (MayHaveChanged), a
// file that is the same file, only grown, has only its new bytes read.
class DescriptIonReader {
 public:
  explicit DescriptIonReader(HostFileSystem& fs) : fs_(fs) {}

  // The directory's file as an index (an empty one when the directory has
  // none), valid until the next call; the error says why it cannot be read
  // ("cannot read PATH (reason)", "refused PATH: ...").
  Result<const DescriptIonIndex*, std::string> Read(const std::string& host_directory);

  // The shell may have written the directory's DESCRIPT.ION: the next Read
  // of it reads the file again (and, when the file only grew, only the
  // lines added). `expected_line`: the line the shell was told, by a hint,
  // that it may append without reading the file.
  void MayHaveChanged(const std::string& host_directory, std::string expected_line = {});

  // Of the last Read: the host path of the file found (empty: none), and
  // the kind of its text, a UTF-16 file that is refused too.
  const std::string& FilePath() const { return file_path_; }
  DescriptIonText Text() const { return text_; }
  // Whether the last Read's directory is on a read-only file system, where
  // the shell can write nothing (learnt once per directory in turn).
  bool OnReadOnlyFileSystem() const { return read_only_file_system_; }
  // Of the last Read that found a file: its facts as taken before its bytes
  // were read, when the bytes read are as many as those facts say and are
  // known to be the file's; nothing otherwise. The shell's hint
  // (DescriptIonHint) rests on them. Bytes that a file grew by are taken
  // as appended to the bytes read before; that holds them known only where
  // they are the line a hinted shell was expected to append (no other
  // writer rewrote the file meanwhile), until the file is read whole again.
  std::optional<FileFacts> FactsOfBytesRead() const;
  // The index of the last Read.
  const DescriptIonIndex& LastIndex() const { return index_; }

 private:
  Result<std::optional<std::string>, std::string> ReadFile(const std::string& host_directory);
  // Reads only the bytes appended to the last directory's file since it
  // was read, where that is all that changed; false: it is read whole.
  bool ReadAppended();
  // Whether what the last read rests on stands as it was.
  bool StillAsRead();

  HostFileSystem& fs_;
  std::optional<std::string> last_directory_;
  bool stale_ = false;                     // the last directory's file may have changed since
  std::optional<std::string> last_error_;  // why the last directory's file could not be read
  DescriptIonIndex index_;                 // otherwise its file
  // What the last read rests on: the file as found before it was read, or,
  // where there was none, the directory as it was before the search.
  std::string read_path_;
  std::optional<FileFacts> read_facts_;
  bool facts_match_bytes_ = false;  // the bytes read are as many as read_facts_ says
  std::string expected_line_;       // what a hinted shell may have appended since
  std::string file_path_;
  DescriptIonText text_ = DescriptIonText::kCp437;
  bool read_only_file_system_ = false;
};

}  // namespace zundral
