#include "walk/description_check.h"

#include "descript_ion/descript_ion.h"
#include "os/host_path.h"

namespace zundral {
namespace {

DescriptionOutcome WouldNotBeRecorded(RunCounts& counts, std::string reason) {
  ++counts.descriptions_not_recorded;
  DescriptionOutcome outcome;
  outcome.kind = DescriptionOutcome::Kind::kWouldNotBeRecorded;
  outcome.reason = std::move(reason);
  return outcome;
}

DescriptionOutcome Judge(DescriptIonReader& reader, DosFiles& files, RunCounts& counts, const ReportedFile& file) {
  const Result<std::string, DosError> host_path = files.HostPath(file.dos_path);
  if (!host_path.ok()) return WouldNotBeRecorded(counts, "the file cannot be found");
  // The directory and the name as the stand-in splits the host path.
  const auto [directory, name] = SplitHostPath(host_path.value());
  const Result<std::optional<std::string>, std::string> content = reader.Read(directory);
  if (!content.ok()) return WouldNotBeRecorded(counts, content.error());
  const std::optional<std::string>& held = content.value();
  const std::optional<std::string_view> bytes = held ? std::optional<std::string_view>(*held) : std::nullopt;
  DescriptionOutcome outcome;
  switch (ClassifyDescription(bytes, name, file.description)) {
    case DescriptionState::kUpToDate:
      ++counts.descriptions_up_to_date;
      outcome.kind = DescriptionOutcome::Kind::kUpToDate;
      break;
    case DescriptionState::kWouldChange:
      ++counts.descriptions_would_change;
      outcome.kind = DescriptionOutcome::Kind::kWouldChange;
      break;
    case DescriptionState::kWouldBeAdded:
      ++counts.descriptions_would_be_added;
      outcome.kind = DescriptionOutcome::Kind::kWouldBeAdded;
      break;
    case DescriptionState::kRefused:
      if (bytes && TextOfDescriptIon(*bytes) == DescriptIonText::kUtf16)
        return WouldNotBeRecorded(counts, "DESCRIPT.ION is a UTF-16 file, which the shell does not write");
      return WouldNotBeRecorded(counts, "the name cannot stand in DESCRIPT.ION");
  }
  return outcome;
}

}  // namespace

void DescriptionCheck::Describe(const WalkSettings&, WalkTools& tools, RunCounts& counts, const ReportedFile& file) {
  tools.report.Description(Judge(reader_, tools.files, counts, file));
}

}  // namespace zundral
