#pragma once

#include <optional>
#include <set>
#include <string>

#include "store/directory_store.h"
#include "walk/descript_ion_reader.h"
#include "walk/description_check.h"
#include "walk/description_command.h"
#include "walk/description_step.h"

namespace zundral {

// The description step of every run that writes: each description is
// judged first, as --check judges it, so that nothing is replaced or
// removed without a word, and the shell starts as the mode asks.
//  - kFull: the shell starts for every file, as the DOS program starts it;
//    kChangedOnly (--changed-only) and kKeepExisting (--keep-existing): only
//    where it would change DESCRIPT.ION, so the files end as a full run
//    leaves them, and each judgement is counted in the --check counts.
//  - Up to date: with --changed-only no shell (kAlreadyRecorded).
//  - Would change: the shell records it; a line that held another text is
//    reported replaced, with that text, and counted. With kKeepExisting, a
//    file that DESCRIPT.ION holds a line of keeps that line whatever it
//    says, with no shell (kKept, with the line's text, counted as kept).
//  - An empty listing description never removes a line: with a line, no
//    shell, kKept "the listing has no description".
// A description the shell records is counted as added or changed.
//  - What the shell would refuse, or a DESCRIPT.ION that cannot be read:
//    the shell is started all the same, so that the run fails and reports
//    as a full run does; the shell is the quiet one for it, and the folder's
//    problem is said once, with the files it concerned, when the listing
//    ends or the next file is in another folder. A shell that failed to
//    write a folder's DESCRIPT.ION for a reason not known beforehand says
//    it itself the first time; later starts in the folder are quiet.
//  - A DESCRIPT.ION in UTF-8 with a byte-order mark or in UTF-16 is named
//    once per folder (WalkReport::DescriptIonEncoding); with
//    --convert-to-cp437 it is converted first.
//  - With --respell-names, a line up to date but for its spelling of the
//    name is written again under the name as on disk, by the step itself
//    (the shell leaves such a line as it is); reported as recorded.
// After each start the directory's file is read again before its next
// file is judged, so a name listed twice is judged against what the shell
// wrote for its first entry.
// Where the judgement is that the line is up to date, or that a line goes
// at the file's end, the shell gets it as a hint (DescriptIonHint) with the
// file's facts as they were read, after the last start ended; the shell
// then spares reading the file when it is still that file, unchanged.
// What the step may write itself, through the store, beside the shell.
struct OwnDescriptIonWrites {
  DirectoryStore* store = nullptr;
  bool convert_to_cp437 = false;  // --convert-to-cp437
  bool respell_names = false;     // --respell-names: the line is written under the name as on disk
};

class ChangedOnlyDescription : public DescriptionStep {
 public:
  enum class Mode { kFull, kChangedOnly, kKeepExisting };
  ChangedOnlyDescription(DescriptIonReader& reader, ShellDescription& shell, Mode mode,
                         OwnDescriptIonWrites own_writes = {})
      : reader_(reader), shell_(shell), mode_(mode), own_writes_(own_writes) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;
  void ListingDone(WalkTools& tools) override { SayFolderProblem(tools); }

 private:
  // The first judgement of a folder's file: its encoding named, and
  // converted when asked.
  void NoteEncoding(WalkTools& tools, const ReportedFile& file, DescriptionJudgement& judgement);
  void SayFolderProblem(WalkTools& tools);

  DescriptIonReader& reader_;
  ShellDescription& shell_;
  const Mode mode_;
  const OwnDescriptIonWrites own_writes_;
  std::set<std::string> encoding_noted_;  // the folders whose DESCRIPT.ION encoding was named
  // The problem of the folder of the last files, and how many of them it
  // kept from being recorded.
  struct FolderProblem {
    std::string directory;
    std::string problem;  // empty: none yet
    int64_t files = 0;
    bool shell_said = false;  // the shell wrote its own line for it
  };
  FolderProblem folder_;
};

}  // namespace zundral
