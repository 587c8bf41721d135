/*
 * Judges what recording a listing's description would do to DESCRIPT.ION, without writing, and
 * reports and counts the result for a checking run. JudgeDescription finds the file's directory
 * and name on disk, has the reader's index classify the description, overrides that verdict where
 * the file system is read-only, and gathers the texts that would be lost.
 * DescriptionCheck::Describe turns this judgement into one report line and one count, after naming
 * an unusual encoding once per folder.
 */
#include "walk/description_check.h"

#include <algorithm>

#include "dos/cp437.h"
#include "descript_ion/descript_ion_name.h"
#include "descript_ion/descript_ion_refusal.h"
#include "dos/dos_path.h"
#include "os/host_path.h"

namespace zundral {

namespace {

// A description as DESCRIPT.ION holds it, in code page 437.
std::string AsCp437(std::string_view description, DescriptIonText text) {
  // Only UTF-8 text needs translating; the bytes of any other kind are passed on as they are.
  if (text == DescriptIonText::kUtf8) return Utf8AsCp437(description).text;
  return std::string(description);
}

}  // namespace

// Spelling is tested first, so it is the reason given even when several lines name the file. Three
// lines otherwise give "3 lines of DESCRIPT.ION name the file; they become one"; with fewer than
// two the text alone differs and the reason is empty.
std::string WouldChangeReason(const DescriptionJudgement& judgement) {
  if (judgement.only_spelling) return "the line spells the name otherwise than the disk";
  if (judgement.lines_of_name < 2) return {};
  return std::to_string(judgement.lines_of_name) + " lines of DESCRIPT.ION name the file; they become one";
}

// A new judgement starts as kRefused, so each early return needs to set only the refusal's text.
// The verdict of the index replaces that state once the directory's file has been read.
DescriptionJudgement JudgeDescription(DescriptIonReader& reader, DosFiles& files, const ReportedFile& file,
                                      bool respell) {
  DescriptionJudgement judgement;
  // The walk found a present file's host path already: not looked up again.
  const Result<std::string, DosError> host_path = file.host_path.empty()
                                                      ? files.HostPath(file.dos_path)
                                                      : Result<std::string, DosError>(std::string(file.host_path));
  if (!host_path.ok()) {
    // folder_refused stays false and the directory empty: the problem is this file's, and no
    // folder is known for it.
    judgement.refusal = "the file cannot be found";
    return judgement;
  }
  // The directory and the name as the stand-in splits the host path.
  auto [directory, host_name] = SplitHostPath(host_path.value());
  const std::string name = DescriptIonNameOf(file.dos_path, std::move(host_name));
  judgement.directory = std::move(directory);
  judgement.name = name;
  const Result<const DescriptIonIndex*, std::string> index = reader.Read(judgement.directory);
  // Taken before the error is looked at, since the reader knows the path and kind of text of a
  // refused UTF-16 file too, and FirstNoteOfEncoding needs both.
  judgement.text = reader.Text();
  judgement.descript_ion_path = reader.FilePath();
  if (!index.ok()) {
    judgement.refusal = index.error();
    judgement.folder_refused = true;
    return judgement;
  }
  const DescriptionVerdict verdict = index.value()->Classify(name, file.description, respell);
  judgement.state = verdict.state;
  judgement.refusal = verdict.refusal;
  // A change on a read-only file system cannot be made: a fact of the
  // folder, said in the words of the one refusal decision. What is up to
  // date there stays up to date.
  if ((verdict.state == DescriptionState::kWouldChange || verdict.state == DescriptionState::kWouldBeAdded) &&
      reader.OnReadOnlyFileSystem()) {
    judgement.state = DescriptionState::kRefused;
    // Where no DESCRIPT.ION stands yet, the refusal names the path under which a new one would be
    // made.
    const std::string path = judgement.descript_ion_path.empty()
                                 ? JoinHostPath(judgement.directory, kNewDescriptIonName)
                                 : judgement.descript_ion_path;
    judgement.refusal = RefusedText(path, "", DescriptIonRefusal({.on_read_only_file_system = true}));
    judgement.folder_refused = true;
  }
  judgement.lines_of_name = verdict.lines_of_name;
  // What the shell's update would replace: each other text among the
  // name's lines (their lines fold into one). A line without a description
  // holds no text to lose.
  const std::string clean = DescriptionForDescriptIon(file.description, judgement.text);
  // Texts are compared in the encoding of the file, against the description cleaned for that same
  // encoding; translation to code page 437 comes afterwards. Lines "old", "", "new" and "old" with
  // a clean description "new" leave just one "old" in `replaced`.
  const std::vector<DescriptIonLine> lines = index.value()->LinesOf(name);
  std::vector<std::string_view> replaced;
  for (const DescriptIonLine& line : lines)
    if (!line.description.empty() && line.description != clean &&
        std::find(replaced.begin(), replaced.end(), line.description) == replaced.end())
      replaced.push_back(line.description);
  if (!lines.empty()) {
    judgement.has_line = true;
    // With several lines for the name, this is the text of the first one.
    judgement.line_description = AsCp437(lines.front().description, judgement.text);
  }
  // The separator closes one quotation and opens the next: texts A and B become A", "B, which the
  // report's outer quotes complete.
  for (const std::string_view text : replaced) {
    if (!judgement.other_description)
      judgement.other_description.emplace();
    else
      *judgement.other_description += "\", \"";
    *judgement.other_description += AsCp437(text, judgement.text);
  }
  // Classified a second time without `respell`: if the line is then up to date, its spelling is
  // all that would change. A change already turned into a refusal does not get this far.
  judgement.only_spelling = respell && judgement.state == DescriptionState::kWouldChange &&
                            index.value()->Classify(name, file.description).state == DescriptionState::kUpToDate;
  return judgement;
}

// A code page 437 file does not enter its folder in `noted`, so the folder is still named if its
// file turns up in another encoding later.
bool FirstNoteOfEncoding(std::set<std::string>& noted, const DescriptionJudgement& judgement) {
  if (judgement.text == DescriptIonText::kCp437 || judgement.descript_ion_path.empty()) return false;
  return noted.insert(judgement.directory).second;
}

void CountJudgement(DescriptionState state, RunCounts& counts) {
  switch (state) {
    case DescriptionState::kUpToDate:
      ++counts.descriptions_up_to_date;
      return;
    case DescriptionState::kWouldChange:
      ++counts.descriptions_would_change;
      return;
    case DescriptionState::kWouldBeAdded:
      ++counts.descriptions_would_be_added;
      return;
    case DescriptionState::kRefused:
      // Left to the caller: Describe adds refusals to descriptions_not_recorded itself, and
      // counting here as well would double them.
      return;
  }
}

void DescriptionCheck::Describe(const WalkSettings&, WalkTools& tools, RunCounts& counts, const ReportedFile& file) {
  const DescriptionJudgement judgement = JudgeDescription(reader_, tools.files, file, respell_);
  if (FirstNoteOfEncoding(encoding_noted_, judgement))
    tools.report.DescriptIonEncoding({judgement.descript_ion_path, judgement.text, {}, {}});
  DescriptionOutcome outcome;
  // Tested ahead of the state and returned from early, so such a file counts as kept and not also
  // as up to date or would change. A refusal goes on to the switch, since its reason has to be
  // reported.
  if (file.description.empty() && judgement.has_line && judgement.state != DescriptionState::kRefused) {
    // The run never has the shell remove a line for an empty listing description.
    ++counts.descriptions_kept;
    outcome.kind = DescriptionOutcome::Kind::kKept;
    outcome.reason = std::string(kListingHasNoDescription);
    tools.report.Description(outcome);
    return;
  }
  switch (judgement.state) {
    case DescriptionState::kUpToDate:
      outcome.kind = DescriptionOutcome::Kind::kUpToDate;
      break;
    case DescriptionState::kWouldChange:
      outcome.kind = DescriptionOutcome::Kind::kWouldChange;
      outcome.reason = WouldChangeReason(judgement);
      break;
    case DescriptionState::kWouldBeAdded:
      outcome.kind = DescriptionOutcome::Kind::kWouldBeAdded;
      break;
    case DescriptionState::kRefused:
      ++counts.descriptions_not_recorded;
      outcome.kind = DescriptionOutcome::Kind::kWouldNotBeRecorded;
      outcome.reason = judgement.refusal;
      break;
  }
  CountJudgement(judgement.state, counts);
  tools.report.Description(outcome);
}

// Takes a reason from the caller instead of a judgement, and ends in the same count and kind of
// outcome as a refused description.
void DescriptionCheck::NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) {
  ++counts.descriptions_not_recorded;
  tools.report.Description({DescriptionOutcome::Kind::kWouldNotBeRecorded, std::string(reason), {}});
}

}  // namespace zundral
