#include "walk/changed_only_description.h"

#include "walk/description_check.h"

namespace zundral {

void ChangedOnlyDescription::Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                                      const ReportedFile& file) {
  const DescriptionJudgement judgement = JudgeDescription(reader_, tools.files, file);
  DescriptionOutcome left;
  if (judgement.state == DescriptionState::kUpToDate) {
    left.kind = DescriptionOutcome::Kind::kAlreadyRecorded;
  } else if (judgement.state == DescriptionState::kWouldChange && keep_existing_ && judgement.has_line) {
    left.kind = DescriptionOutcome::Kind::kKept;
  } else {
    CountJudgement(judgement.state, counts);
    using Change = DescriptionOutcome::Change;
    const Change change = judgement.state == DescriptionState::kWouldBeAdded  ? Change::kAdded
                          : judgement.state == DescriptionState::kWouldChange ? Change::kChanged
                                                                              : Change::kUnknown;
    shell_.DescribeAs(settings, tools, counts, file, change);
    reader_.MayHaveChanged(judgement.directory);
    return;
  }
  if (left.kind == DescriptionOutcome::Kind::kKept)
    ++counts.descriptions_kept;
  else
    CountJudgement(judgement.state, counts);
  tools.report.Description(left);
}

}  // namespace zundral
