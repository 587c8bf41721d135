#pragma once

// The DESCRIPT.ION plan and judgement made from a file's bytes held whole,
// for tests that state cases as whole files. The programs feed the planner
// in pieces (DescriptIonPlanner) and judge through DescriptIonIndex.

#include <optional>
#include <string>
#include <string_view>

#include "descript_ion/descript_ion.h"
#include "descript_ion/descript_ion_index.h"

namespace zundral {

inline DescriptIonPlan PlanDescriptIonUpdate(std::string_view old_content, std::string_view name,
                                             std::string_view description) {
  DescriptIonPlanner planner(name, description);
  planner.Feed(old_content);
  return planner.Finish();
}

// `content`: nothing when the directory has no file.
inline DescriptionState ClassifyDescription(std::optional<std::string_view> content, std::string_view name,
                                            std::string_view description) {
  const DescriptIonIndex index(content ? std::optional<std::string>(*content) : std::nullopt);
  return index.Classify(name, description).state;
}

}  // namespace zundral
