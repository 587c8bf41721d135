/*
 * Compares a finished run with the one before it and keeps the result for the next. StateFilePath
 * settles where the record is kept; RunPhases calls it before the walk, so a path that cannot be
 * used ends the run early. WriteNewsSinceLastRun comes after the walk: it loads the old record,
 * writes the difference and replaces the file. Both need the same board directory, which also goes
 * into reading and writing the record's text.
 */
#include "driver/news_phase.h"

#include <cerrno>

#include "driver/run.h"
#include "os/errno_text.h"
#include "os/host_path.h"
#include "report/run_news.h"
#include "report/run_record_file.h"

namespace zundral {
namespace {

// True when `path` is `directory` or lies below it, by their text.
bool LiesIn(const std::string& path, const std::string& directory) {
  const std::string inside = LexicallyNormalHostPath(path);
  const std::string normal = LexicallyNormalHostPath(directory);
  if (inside == normal) return true;
  // Joining an empty name is meant to end the prefix in a separator: with a bare /bbs, the path
  // /bbs2/state would count as lying inside.
  const std::string prefix = JoinHostPath(normal, "");
  return inside.size() > prefix.size() && inside.starts_with(prefix);
}

// The last run's record, or none for a first run (no state file, or one
// that cannot be trusted: then named on standard error).
std::optional<RunRecord> LastRecord(NewsTools& tools, const std::string& state_path,
                                    const std::string& board_directory) {
  const std::string named = "zundral: the state file " + state_path;
  Result<std::unique_ptr<HostFile>, Errno> file = tools.host_files.OpenForReading(state_path);
  if (!file.ok()) {
    // A file that does not exist is the normal first run and stays silent; another error is named,
    // but the run goes on without a record too.
    if (file.error().value != ENOENT)
      tools.error_lines.Write(named + " cannot be read (" + ErrnoText(file.error()) + "); it is replaced");
    return std::nullopt;
  }
  const Result<std::string, Errno> text = ReadToEnd(*file.value());
  if (!text.ok()) {
    tools.error_lines.Write(named + " cannot be read (" + ErrnoText(text.error()) + "); it is replaced");
    return std::nullopt;
  }
  Result<RunRecord, std::string> record = RunRecordFromFileText(text.value(), board_directory);
  if (!record.ok()) {
    tools.error_lines.Write(named + " is not trusted: " + record.error() + "; it is replaced");
    return std::nullopt;
  }
  return std::move(record).value();
}

}  // namespace

Result<std::string, std::string> StateFilePath(const RunOptions& options, const Environment& environment,
                                               const std::string& board_directory) {
  std::string path;
  if (options.state_file) {
    path = *options.state_file;
  } else {
    const std::optional<std::string> directory = UserStateDirectory(environment);
    if (!directory)
      return Fail(
          std::string(kHostPathRules == HostPathRules::kWindows
                          ? "zundral: no state directory: LOCALAPPDATA is not set; name a state file with --state"
                          : "zundral: no state directory: neither XDG_STATE_HOME nor HOME is set; name a state "
                            "file with --state"));
    path = JoinHostPath(*directory, StateFileNameOf(board_directory));
  }
  // A relative path starts at the board's directory, so a bare file name lands among the board's
  // files and is refused just below.
  if (SplitHostPath(path).directory.empty() || !(path.front() == '/' || HasDriveLetter(path) || path.front() == '\\'))
    path = JoinHostPath(board_directory, path);
  if (LiesIn(path, board_directory))
    return Fail("zundral: the state file " + path + " would lie among the board's own files; name one outside " +
                board_directory + " with --state");
  return path;
}

ExitCode WriteNewsSinceLastRun(NewsTools& tools, const std::string& state_path, const std::string& board_directory,
                               const RunRecord& record, const RunCounts& counts, const RunOptions& options,
                               Console& console, RunReport& shown) {
  const std::optional<RunRecord> last = LastRecord(tools, state_path, board_directory);
  const RunNews news = NewsSince(last ? &*last : nullptr, record);
  if (!news.Empty() && !tools.data_files_folder.empty()) shown.DataFiles(tools.data_files_folder);
  WriteNews(console, options.report_format, news, counts);
  if (!news.Empty()) {
    for (const RunRecord::LeftOut& area : record.left_out) shown.AreaLeftOut(area.View());
    shown.Summary(counts);
    for (const std::string& note : tools.notes) tools.error_lines.Write(note);
  }
  // Done even when there is no news, and only after the news is written: a run that ends before
  // this point leaves the old record, so the next run tells the same news again.
  if (const Status<Errno> written =
          tools.state_files.ReplaceWhole(state_path, RunRecordFileText(record, board_directory));
      !written.ok()) {
    // Puts the news out ahead of the error line. This exit code wins over the one for new failures
    // below.
    console.Flush();
    tools.error_lines.Write("zundral: cannot write the state file " + state_path + ": " + ErrnoText(written.error()));
    return exit_code::kPlannedStop;
  }
  // Only what is new counts: with --fail-on-missing, files already missing in the last record do
  // not fail the run again.
  if (news.new_failures || (options.fail_on_missing && news.newly_missing != 0))
    return exit_code::kCompleteWithFailures;
  return exit_code::kComplete;
}

}  // namespace zundral
