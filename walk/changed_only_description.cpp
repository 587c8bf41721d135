/*
 * Judges what DESCRIPT.ION holds for a listed file, then keeps the line, respells its name or
 * starts the shell to write it. Judgements come from reader_, so each step that may write the file
 * tells reader_ before the next judgement. folder_ gathers the problem of one directory over
 * consecutive files; Describe reports it when the directory changes, so the last directory's
 * problem needs a call of SayFolderProblem after the last file.
 */
#include "walk/changed_only_description.h"

#include "descript_ion/descript_ion_hint.h"
#include "walk/descript_ion_conversion.h"
#include "walk/description_check.h"

namespace zundral {
namespace {

// The hint for the shell's start, from the judgement and the file as the
// reader read it; nothing where the judgement is neither that the line is up
// to date nor that a line goes at the end, or the bytes judged are not
// known to be the file's as its facts say.
std::optional<DescriptIonHint> HintFor(const DescriptIonReader& reader, const DescriptionJudgement& judgement,
                                       const ReportedFile& file) {
  const std::optional<FileFacts> facts = reader.FactsOfBytesRead();
  if (!facts || judgement.name.empty()) return std::nullopt;
  DescriptIonHint hint;
  if (judgement.state == DescriptionState::kUpToDate) {
    hint.judged = DescriptIonHint::Judged::kUpToDate;
  } else if (judgement.state == DescriptionState::kWouldBeAdded) {
    // With no known line end for an append there is no hint, and the shell starts without one.
    const std::optional<bool> lf = reader.LastIndex().AppendLineEndIsLf();
    if (!lf) return std::nullopt;
    hint.judged = DescriptIonHint::Judged::kAppend;
    hint.text = judgement.text;
    hint.lf_line_end = *lf;
  } else {
    return std::nullopt;
  }
  hint.file = *facts;
  hint.name = judgement.name;
  hint.description = file.description;
  return hint;
}

}  // namespace

// Changes `judgement` in place: after a conversion the old one describes bytes that are gone, so
// the file is judged again and Describe goes on with the new result.
void ChangedOnlyDescription::NoteEncoding(WalkTools& tools, const ReportedFile& file, DescriptionJudgement& judgement) {
  if (!FirstNoteOfEncoding(encoding_noted_, judgement)) return;
  DescriptIonEncodingNote note{judgement.descript_ion_path, judgement.text, {}, {}};
  Cp437ConversionOutcome converted;
  // Converting needs both the setting and a store; otherwise the note goes out without a
  // conversion result.
  if (own_writes_.convert_to_cp437 && own_writes_.store != nullptr) {
    converted = ConvertDescriptIonToCp437(*own_writes_.store, judgement.directory);
    note.conversion = converted.conversion;
    note.detail = converted.detail;
  }
  tools.report.DescriptIonEncoding(note);
  if (note.conversion == DescriptIonEncodingNote::Conversion::kConverted) {
    reader_.MayHaveChanged(judgement.directory);
    judgement = JudgeDescription(reader_, tools.files, file, own_writes_.respell_names);
  }
}

void ChangedOnlyDescription::SayFolderProblem(WalkTools& tools) {
  // If the shell's own failure revealed the problem and just one file met it, nothing is added
  // here. With three such files, the problem is reported with the count 3.
  if (!folder_.problem.empty() && (!folder_.shell_said || folder_.files > 1))
    tools.report.FolderProblem(folder_.directory, folder_.problem, folder_.files, false);
  folder_ = {};
}

void ChangedOnlyDescription::Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                                      const ReportedFile& file) {
  DescriptionJudgement judgement = JudgeDescription(reader_, tools.files, file, own_writes_.respell_names);
  if (judgement.directory != folder_.directory) {
    SayFolderProblem(tools);
    folder_.directory = judgement.directory;
  }
  NoteEncoding(tools, file, judgement);
  // In full mode an up-to-date line still goes to the shell, and the judgement isn't counted
  // before the start.
  const bool judged_only = mode_ != Mode::kFull;
  DescriptionOutcome left;
  if (file.description.empty() && judgement.has_line && judgement.state != DescriptionState::kRefused) {
    // An empty listing description means the listing has none: the
    // sysop's line stays.
    left.kind = DescriptionOutcome::Kind::kKept;
    left.reason = std::string(kListingHasNoDescription);
  } else if (judgement.only_spelling && own_writes_.store != nullptr) {
    // The shell would leave the line as it is: the step respells it.
    if (judged_only) CountJudgement(judgement.state, counts);
    const Status<std::string> respelled =
        RespellDescriptIonLine(*own_writes_.store, judgement.directory, judgement.name, file.description);
    // Told even when the respelling failed, before the early return, so the next file isn't judged
    // on old bytes.
    reader_.MayHaveChanged(judgement.directory);
    if (!respelled.ok()) {
      ++counts.descriptions_not_recorded;
      left.kind = DescriptionOutcome::Kind::kNotRecorded;
      left.reason = "cannot respell the name: " + respelled.error();
    }
    tools.report.Description(left);
    return;
  } else if (judged_only && judgement.state == DescriptionState::kUpToDate) {
    left.kind = DescriptionOutcome::Kind::kAlreadyRecorded;
  } else if (judgement.state == DescriptionState::kWouldChange && mode_ == Mode::kKeepExisting && judgement.has_line) {
    left.kind = DescriptionOutcome::Kind::kKept;
    left.previous = judgement.line_description;
  } else {
    if (judged_only) CountJudgement(judgement.state, counts);
    ShellDescription::StartOptions start;
    start.replaced = judgement.other_description;
    if (file.description.empty()) start.replaced.reset();
    using Change = DescriptionOutcome::Change;
    start.change = judgement.state == DescriptionState::kWouldBeAdded  ? Change::kAdded
                   : judgement.state == DescriptionState::kWouldChange ? Change::kChanged
                                                                       : Change::kUnknown;
    // A problem of the folder is said once for the folder.
    const bool folder_refused = judgement.state == DescriptionState::kRefused && judgement.folder_refused;
    if (folder_refused && folder_.problem.empty()) folder_.problem = judgement.refusal;
    // Taken before the shell runs: the file whose start first ends with kShellStoreFailed is not
    // quiet, but later files of that folder are. A refusal known from the judgement silences its
    // first file too.
    start.quiet = !folder_.problem.empty();
    if (folder_refused) start.known_refusal = judgement.refusal;
    const std::optional<DescriptIonHint> hint = HintFor(reader_, judgement, file);
    if (hint) start.hint = WriteDescriptIonHint(*hint);
    const std::optional<DescriptionOutcome> outcome = shell_.Start(settings, tools, counts, file, start);
    // An append hint also passes on the text it appended; in other cases the string is empty.
    reader_.MayHaveChanged(judgement.directory,
                           hint && hint->judged == DescriptIonHint::Judged::kAppend ? hint->Appended() : std::string());
    if (outcome && outcome->kind == DescriptionOutcome::Kind::kNotRecorded) {
      if (folder_.problem.empty() && outcome->shell_exit_code == kShellStoreFailed) {
        folder_.problem = "the shell could not write DESCRIPT.ION there (exit code 3)";
        folder_.shell_said = true;
      }
      // Comes after the problem is set, so the file that revealed it is counted as well.
      if (!folder_.problem.empty()) ++folder_.files;
    }
    return;
  }
  // Just two kinds arrive here, kept and already recorded; the respelling and shell branches have
  // returned.
  if (left.kind == DescriptionOutcome::Kind::kKept)
    ++counts.descriptions_kept;
  else
    CountJudgement(judgement.state, counts);
  tools.report.Description(left);
}

}  // namespace zundral
