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

// A ReportedListing kept by a report while its listing is walked.
struct HeldListing {
  std::string name, dos_path, host_path, area_name, download_path, download_host_path;

  HeldListing() = default;
  explicit HeldListing(const ReportedListing& listing)
      : name(listing.name),
        dos_path(listing.dos_path),
        host_path(listing.host_path),
        area_name(listing.area_name),
        download_path(listing.download_path),
        download_host_path(listing.download_host_path) {}
  ReportedListing View() const { return {name, dos_path, host_path, area_name, download_path, download_host_path}; }
};

}  // namespace zundral
