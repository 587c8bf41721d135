#pragma once

#include <string_view>

#include "dos/console.h"
#include "report/progress_line.h"
#include "report/run_report.h"

namespace zundral {

// Passes everything on to `shown` and keeps the progress line up to date
// with the run's counts after each of the walk's steps. Before the line is
// drawn the report's console is flushed, so that what the report wrote
// comes before it; a stop and the summary blank it out first.
class ProgressReport : public RunReport {
 public:
  ProgressReport(RunReport& shown, ProgressLine& line, Console& console, const RunCounts& counts)
      : shown_(shown), line_(line), console_(console), counts_(counts) {}

  void Banner() override { shown_.Banner(); }
  Console& MessageConsole() override { return shown_.MessageConsole(); }
  void ListingStart(const ReportedListing& listing) override {
    shown_.ListingStart(listing);
    Step();
  }
  void PresentFile(const ReportedFile& file) override {
    shown_.PresentFile(file);
    Step();
  }
  void MissingFile(const ReportedFile& file) override {
    shown_.MissingFile(file);
    Step();
  }
  void Description(const DescriptionOutcome& outcome) override {
    shown_.Description(outcome);
    Step();
  }
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override {
    shown_.FileOnUnmappedDrive(file, drive);
    Step();
  }
  void UnreadableListing(std::string_view listing_path) override { shown_.UnreadableListing(listing_path); }
  void ListingOnUnmappedDrive(std::string_view listing_path, char drive) override {
    shown_.ListingOnUnmappedDrive(listing_path, drive);
  }
  void ListingEnd() override {
    shown_.ListingEnd();
    Step();
  }
  void AreaListNotOpened(std::string_view message) override { shown_.AreaListNotOpened(message); }
  void UnreadableAreaList(std::string_view list_path) override { shown_.UnreadableAreaList(list_path); }
  void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) override {
    shown_.AreaListStrayBytes(list_path, whole_records, stray_bytes);
  }
  void Stop(const ReportedStop& stop) override {
    line_.Erase();
    shown_.Stop(stop);
  }
  void Summary(const RunCounts& counts) override {
    line_.Erase();
    shown_.Summary(counts);
  }

 private:
  void Step() {
    if (!line_.Due()) return;
    console_.Flush();
    line_.Draw(counts_);
  }

  RunReport& shown_;
  ProgressLine& line_;
  Console& console_;
  const RunCounts& counts_;
};

}  // namespace zundral
