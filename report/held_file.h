#pragma once

#include <string>

#include "walk/walk_report.h"

namespace zundral {

// A ReportedFile kept by a report until its description's outcome is known.
struct HeldFile {
  std::string name, description, dos_path, host_path;

  explicit HeldFile(const ReportedFile& file)
      : name(file.name), description(file.description), dos_path(file.dos_path), host_path(file.host_path) {}
  ReportedFile View() const { return {name, description, dos_path, host_path}; }
};

}  // namespace zundral
