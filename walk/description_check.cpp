#include "walk/description_check.h"

#include "dos/dos_path.h"
#include "os/host_path.h"

namespace zundral {

DescriptionJudgement JudgeDescription(DescriptIonReader& reader, DosFiles& files, const ReportedFile& file) {
  DescriptionJudgement judgement;
  const Result<std::string, DosError> host_path = files.HostPath(file.dos_path);
  if (!host_path.ok()) {
    judgement.refusal = "the file cannot be found";
    return judgement;
  }
  // The directory and the name as the stand-in splits the host path.
  auto [directory, host_name] = SplitHostPath(host_path.value());
  const std::string name = DescriptIonNameOf(file.dos_path, std::move(host_name));
  judgement.directory = std::move(directory);
  const Result<const DescriptIonIndex*, std::string> index = reader.Read(judgement.directory);
  if (!index.ok()) {
    judgement.refusal = index.error();
    return judgement;
  }
  const DescriptionVerdict verdict = index.value()->Classify(name, file.description);
  judgement.state = verdict.state;
  judgement.refusal = verdict.refusal;
  judgement.has_line = index.value()->HoldsLineOf(name);
  return judgement;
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
      return;
  }
}

void DescriptionCheck::Describe(const WalkSettings&, WalkTools& tools, RunCounts& counts, const ReportedFile& file) {
  const DescriptionJudgement judgement = JudgeDescription(reader_, tools.files, file);
  DescriptionOutcome outcome;
  switch (judgement.state) {
    case DescriptionState::kUpToDate:
      outcome.kind = DescriptionOutcome::Kind::kUpToDate;
      break;
    case DescriptionState::kWouldChange:
      outcome.kind = DescriptionOutcome::Kind::kWouldChange;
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

void DescriptionCheck::NotDescribed(WalkTools& tools, RunCounts& counts, std::string_view reason) {
  ++counts.descriptions_not_recorded;
  tools.report.Description({DescriptionOutcome::Kind::kWouldNotBeRecorded, std::string(reason), {}});
}

}  // namespace zundral
