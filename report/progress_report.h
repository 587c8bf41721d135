#pragma once

#include <string_view>

#include "dos/console.h"
#include "report/progress_line.h"
#include "report/forwarding_report.h"

namespace zundral {

// Passes everything on to the report it wraps and keeps the progress line up to date
// with the run's counts after each of the walk's steps. Before the line is
// drawn the report's console is flushed, so that what the report wrote
// comes before it; a stop and the summary blank it out first.
class ProgressReport : public ForwardingReport {
 public:
  ProgressReport(RunReport& shown, ProgressLine& line, Console& console, const RunCounts& counts)
      : ForwardingReport(shown), line_(line), console_(console), counts_(counts) {}

  // The walk's steps, each followed by the progress line.
  void ListingStart(const ReportedListing& listing) override {
    ForwardingReport::ListingStart(listing);
    Step();
  }
  void PresentFile(const ReportedFile& file) override {
    ForwardingReport::PresentFile(file);
    Step();
  }
  void MissingFile(const ReportedFile& file) override {
    ForwardingReport::MissingFile(file);
    Step();
  }
  void Description(const DescriptionOutcome& outcome) override {
    ForwardingReport::Description(outcome);
    Step();
  }
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override {
    ForwardingReport::FileOnUnmappedDrive(file, drive);
    Step();
  }
  void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) override {
    ForwardingReport::FileInUnsearchableDirectory(file, directory);
    Step();
  }
  void ListingEnd() override {
    ForwardingReport::ListingEnd();
    Step();
  }
  void Stop(const ReportedStop& stop) override {
    line_.Erase();
    ForwardingReport::Stop(stop);
  }
  void Summary(const RunCounts& counts) override {
    line_.Erase();
    ForwardingReport::Summary(counts);
  }

 private:
  void Step() {
    if (!line_.Due()) return;
    console_.Flush();
    line_.Draw(counts_);
  }

  ProgressLine& line_;
  Console& console_;
  const RunCounts& counts_;
};

}  // namespace zundral
