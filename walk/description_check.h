#pragma once

#include <optional>
#include <set>
#include <string>

#include "descript_ion/descript_ion.h"
#include "dos/dos_files.h"
#include "walk/descript_ion_reader.h"
#include "walk/description_step.h"

namespace zundral {

// How the DESCRIPT.ION of a present file's directory holds the file's
// description, judged as the shell stand-in would find it: the file's name
// as it stands on disk (the DOS path translated as the stand-in translates
// it), the directory's DESCRIPT.ION found as the stand-in finds it, and the
// description written as the stand-in writes it (DescriptIonIndex).
struct DescriptionJudgement {
  DescriptionState state = DescriptionState::kRefused;
  std::string refusal;          // kRefused: why the shell would not record it
  bool folder_refused = false;  // kRefused for the directory's DESCRIPT.ION, not for the file
  bool has_line = false;        // a line of DESCRIPT.ION names the file
  // The descriptions of the file's lines that differ from the one the
  // shell would write, in code page 437, each once, in the file's order,
  // joined by "\", \"" (the report quotes them); nothing when none does.
  std::optional<std::string> other_description;
  std::optional<std::string> line_description;     // that line's description, in code page 437
  size_t lines_of_name = 0;                        // kWouldChange: more than one line names the file
  DescriptIonText text = DescriptIonText::kCp437;  // of the directory's DESCRIPT.ION
  std::string descript_ion_path;                   // its host path, when it stands
  std::string name;                                // the file's name as it stands on disk
  bool only_spelling = false;  // kWouldChange with `respell` only for the line's spelling of the name
  std::string directory;       // the host directory the file is in; empty when it cannot be found
};
// `respell`: a line that spells the name otherwise than the disk would change.
DescriptionJudgement JudgeDescription(DescriptIonReader& reader, DosFiles& files, const ReportedFile& file,
                                      bool respell = false);

// Why --check says a description would change beside its text: duplicate
// lines, or (--respell-names) the line's spelling of the name.
std::string WouldChangeReason(const DescriptionJudgement& judgement);

// Why a line is kept, with no shell started, when the listing's
// description is empty: an empty description would remove it.
inline constexpr std::string_view kListingHasNoDescription = "the listing has no description";

// Whether the judged file's DESCRIPT.ION is not code page 437 text and its
// folder is not in `noted` yet (it is added): it is then named once.
bool FirstNoteOfEncoding(std::set<std::string>& noted, const DescriptionJudgement& judgement);

// Counts a judgement that is no refusal in its --check count.
void CountJudgement(DescriptionState state, RunCounts& counts);

// --check: judges each description without starting the shell or writing
// anything. Up to date, would change and would be added are counted in
// their own counts; a description the shell would refuse (a UTF-16 file, a
// DESCRIPT.ION that is no regular file, stands under two spellings or
// cannot be read) counts as not recorded.
class DescriptionCheck : public DescriptionStep {
 public:
  explicit DescriptionCheck(DescriptIonReader& reader, bool respell = false) : reader_(reader), respell_(respell) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override;
  void NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) override;

 private:
  DescriptIonReader& reader_;
  const bool respell_;
  std::set<std::string> encoding_noted_;  // the folders whose DESCRIPT.ION encoding was named
};

}  // namespace zundral
