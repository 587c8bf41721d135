#pragma once

#include <string>

#include "os/environment.h"
#include "os/output_sink.h"

namespace zundral {

// The process environment through getenv.
class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
  EnvironmentBlock WithVariables(const std::map<std::string, std::string>& variables) const override;
};

// Standard output as the console's sink.
class StdoutSink : public OutputSink {
 public:
  Status<Errno> Write(std::string_view bytes) override;
};

// True when standard output is a terminal.
bool StandardOutputIsTerminal();

// True when standard output and standard error are one file (the same
// device and inode, as after `2>&1`): a line on one shows in the other.
bool StandardErrorIsStandardOutput();
// Standard error as a sink, for what is redrawn there (the progress line).
class StderrSink : public OutputSink {
 public:
  Status<Errno> Write(std::string_view bytes) override;
};

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

// Makes `path` the current directory.
Status<Errno> ChangeCurrentDirectory(const std::string& path);

// The directory of the shell stand-in that came with this program:
// ../libexec/zundral beside an installed program, 4dos/ beside one in its
// build tree; empty when neither holds a 4DOS.COM.
std::string FindInstalledShellDirectory();

// One line on standard error.
void WriteErrorLine(const std::string& line);

}  // namespace zundral
