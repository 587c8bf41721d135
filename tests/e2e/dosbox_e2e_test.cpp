// Drives mapped through a DOSBox configuration instead of ZUNDRAL_DRIVE_<X>,
// with the real shell stand-in, which must get the mapping too.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "bbs_run.h"
#include "tests/support/file_bytes.h"
#include "report_text.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;

// A BBS with one area of two present files and one missing file, the stand-in
// as C:\4DOS\4DOS.COM, and no ZUNDRAL_DRIVE_C in the run's environment;
// `with_drive_d`: then an area of two files on drive D:.
class DosboxRun {
 public:
  explicit DosboxRun(bool with_drive_d = false) {
    bbs_.tree.shell = tools::ShellFiles{kShellDir, fs::path(ZUNDRAL_SHELL_PROGRAM)};
    bbs_.tree.areas = {{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", ""}};
    bbs_.tree.listings = {
        {"UTILS", {Present("A.ZIP", "First file"), Absent("B.ZIP", "Gone"), Present("C.ZIP", "Third")}, {}, {}}};
    if (with_drive_d) {
      bbs_.tree.areas.push_back({"Away", "AWAY", "D:\\FILES", ""});
      bbs_.tree.listings.push_back({"AWAY", {Absent("FAR.ZIP", "Far"), Absent("NEAR.ZIP", "Near")}, {}, {}});
    }
    where_ = bbs_.LayOut();
  }

  fs::path WriteConfig(const std::string& text) const {
    const fs::path path = bbs_.scratch() / "dosbox dir" / "dosbox.conf";
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // `merged`: standard error on standard output, as `2>&1` puts it.
  ChildResult Run(std::vector<std::string> args, std::vector<std::string> env = {}, bool merged = false) const {
    ChildOptions options;
    options.program = ZUNDRAL_PROGRAM;
    options.args = std::move(args);
    if (merged) {
      options.args.insert(options.args.begin(), {"-c", "exec \"$0\" \"$@\" 2>&1", ZUNDRAL_PROGRAM});
      options.program = "/bin/sh";
    }
    options.cwd = where_.main_dir;
    options.env = BaseEnvironment();
    options.env.push_back("HOME=" + (bbs_.scratch() / "home").string());
    options.env.insert(options.env.end(), env.begin(), env.end());
    return RunChild(options);
  }

  // A FIFO where the configuration would be, with no writer: opening it
  // would wait for ever.
  fs::path MakeFifo() const {
    const fs::path path = bbs_.scratch() / "dosbox dir" / "dosbox.conf";
    fs::create_directories(path.parent_path());
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  fs::path scratch() const { return bbs_.scratch(); }
  fs::path drive_c() const { return bbs_.drive_c(); }
  std::string Descriptions() const { return ReadFile(drive_c() / "FILES" / "UTILS" / "descript.ion"); }

 private:
  BbsRun bbs_;
  tools::TreeLocations where_;
};

TEST(DosboxE2e, ARunMappedOnlyThroughAConfigurationFileRecordsEveryDescription) {
  DosboxRun run;
  // Drive C in quotes with an option after it, the same letter mounted
  // again (the first mount stands), and a disk image noted on stderr.
  const fs::path config = run.WriteConfig(
      "[sdl]\nfullscreen=false\n\n[autoexec]\r\n# the board\r\n"
      "MOUNT C \"" +
      run.drive_c().string() +
      "\" -freesize 2048\r\nmount c /nowhere\r\n"
      "imgmount d /srv/cd.iso -t iso\r\nc:\r\n");

  const ChildResult result = run.Run({"--dosbox-conf", config.string(), kShellDir});

  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "zundral: " + config.string() +
                            ":7: mount skipped: drive C: is already mounted (line 6); DOSBox keeps the first mount\n"
                            "zundral: " +
                            config.string() + ":8: imgmount skipped: drives on disk images are not mapped\n");
  const std::vector<std::string> lines = PlainLines(result.out);
  EXPECT_EQ(AfterBanner(lines), Join({Processing("UTILS.DIR"),
                                      {"  A.ZIP        = First file", "  B.ZIP        = File Does Not Actually Exist!",
                                       "  C.ZIP        = Third", ""},
                                      Summary({.dirs = 1, .good = 2, .bad = 1})}));
  EXPECT_EQ(run.Descriptions(), "A.ZIP First file\r\nC.ZIP Third\r\n");
}

// A letter the configuration does not mount: its files are on an unmapped
// drive, not missing, and the hint names the configuration. With the
// report and standard error in one pipe, the hint stands right above the
// first line of that drive, and again after the summary, where it is seen.
TEST(DosboxE2e, ALetterTheConfigurationDoesNotMountIsNamedAboveItsFirstLine) {
  DosboxRun run(true);
  const fs::path config = run.WriteConfig("[autoexec]\nmount c \"" + run.drive_c().string() + "\"\n");

  for (const bool merged : {false, true}) {
    SCOPED_TRACE(merged ? "2>&1" : "apart");
    const ChildResult result = run.Run({"--dosbox-conf", config.string(), kShellDir}, {}, merged);

    EXPECT_EQ(result.exit_code, 2) << result.out << result.err;
    const std::string hint = "zundral: drive D: is not mapped: the DOSBox configuration " + config.string() +
                             " does not mount D:; set ZUNDRAL_DRIVE_D to its directory";
    const std::vector<std::string> hint_line = merged ? std::vector<std::string>{hint} : std::vector<std::string>{};
    EXPECT_EQ(result.err, merged ? "" : hint + "\n" + hint + "\n");
    EXPECT_EQ(AfterBanner(PlainLines(result.out)),
              Join({Processing("UTILS.DIR"),
                    {"  A.ZIP        = First file", Missing("B.ZIP"), "  C.ZIP        = Third", ""},
                    Processing("AWAY.DIR"),
                    hint_line,
                    {NotMapped("FAR.ZIP", 'D'), NotMapped("NEAR.ZIP", 'D'), ""},
                    Summary({.dirs = 2, .good = 2, .bad = 1, .unmapped = 2}),
                    hint_line}));
  }
}

TEST(DosboxE2e, TheEnvironmentVariableNamesTheConfigurationAndAnExplicitDriveWins) {
  DosboxRun run;
  // C: mounted on a directory that is not the board's drive C.
  const fs::path config = run.WriteConfig("[autoexec]\nmount c \"" + run.scratch().string() + "\"\n");

  const ChildResult result =
      run.Run({kShellDir}, {"ZUNDRAL_DOSBOX_CONF=" + config.string(), "ZUNDRAL_DRIVE_C=" + run.drive_c().string()});

  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(run.Descriptions(), "A.ZIP First file\r\nC.ZIP Third\r\n");
}

// DOSBox refuses the mount of a directory that does not exist, or of a
// file, and a later mount of that letter stands.
TEST(DosboxE2e, AMissingMountDirectoryIsRefusedAsDosboxRefusesIt) {
  DosboxRun run;
  const fs::path missing = run.scratch() / "no such drive";
  const fs::path config = run.WriteConfig("[autoexec]\n# drive C\nmount c \"" + missing.string() + "\"\nmount c \"" +
                                          run.drive_c().string() + "\">nul\n");

  const ChildResult result = run.Run({"--dosbox-conf", config.string(), kShellDir});

  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "zundral: " + config.string() + ":3: mount skipped: " + missing.string() +
                            " does not exist; DOSBox refuses the mount\n");
  EXPECT_EQ(run.Descriptions(), "A.ZIP First file\r\nC.ZIP Third\r\n");
}

TEST(DosboxE2e, RelativeMountsStartInDosboxsWorkingDirectoryFromTheEnvironment) {
  DosboxRun run;
  // DOSBox started in the directory above drive C, with the configuration
  // elsewhere.
  const fs::path config = run.WriteConfig("[autoexec]\nmount c " + run.drive_c().filename().string() + "\n");

  const ChildResult result = run.Run({"--dosbox-conf", config.string(), kShellDir},
                                     {"ZUNDRAL_DOSBOX_DIR=" + run.drive_c().parent_path().string()});

  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(run.Descriptions(), "A.ZIP First file\r\nC.ZIP Third\r\n");
}

// "[autoexec]", "set A0=xxxxxxxxxx", then `levels` lines that each set the
// next variable to the last one twice over.
std::string DoublingSetLines(int levels) {
  std::string text = "[autoexec]\nset A0=xxxxxxxxxx\n";
  for (int i = 0; i < levels; ++i)
    text += "set A" + std::to_string(i + 1) + "=%A" + std::to_string(i) + "%%A" + std::to_string(i) + "%\n";
  return text;
}

struct RefusedCase {
  const char* name;
  std::string config;             // written when not empty
  std::vector<std::string> args;  // "CONF" stands for the configuration's path
  std::string err;                // "CONF" likewise
  bool fifo = false;              // the configuration is a FIFO
};

// One line on standard error, exit code 1, nothing on standard output.
TEST(DosboxE2e, AConfigurationThatMapsNothingEndsTheRunWithOneLine) {
  const std::vector<RefusedCase> cases = {
      {"the option without its file",
       "",
       {"--dosbox-conf"},
       "zundral: --dosbox-conf needs a DOSBox configuration file\nTry 'zundral --help' for more.\n"},
      {"an empty file name",
       "",
       {"--dosbox-conf=", kShellDir},
       "zundral: --dosbox-conf needs a DOSBox configuration file\nTry 'zundral --help' for more.\n"},
      {"no such file",
       "",
       {"--dosbox-conf", "CONF", kShellDir},
       "zundral: cannot read DOSBox configuration CONF: No such file or directory\n"},
      {"no mount in [autoexec]: its notes come first",
       "[dosbox]\nmount c /srv/c\n[autoexec]\nimgmount c /srv/c.img\nmount d D:\\BBS\n",
       {"--dosbox-conf=CONF", kShellDir},
       "zundral: CONF:4: imgmount skipped: drives on disk images are not mapped\n"
       "zundral: CONF:5: mount skipped: D:\\BBS is a path written for DOSBox on Windows; set ZUNDRAL_DRIVE_D to "
       "the directory of drive D: on this system\n"
       "zundral: DOSBox configuration CONF mounts no directory in its [autoexec] section\n"},
      {"a device, never read",
       "",
       {"--dosbox-conf", "/dev/zero", kShellDir},
       "zundral: DOSBox configuration /dev/zero is not a regular file but a device, FIFO, socket or dangling link\n"},
      {"a FIFO, never opened",
       "",
       {"--dosbox-conf", "CONF", kShellDir},
       "zundral: DOSBox configuration CONF is not a regular file but a device, FIFO, socket or dangling link\n",
       true},
      {"a directory", "", {"--dosbox-conf", "/", kShellDir}, "zundral: DOSBox configuration / is a directory\n"},
      {"SET lines that double a variable until DOSBox's environment is full: stopped at once",
       DoublingSetLines(40) + "mount c /srv/c\n",
       {"--dosbox-conf", "CONF", kShellDir},
       "zundral: CONF:8: SET A6 does not fit in DOSBox's environment of 1088 bytes; DOSBox refuses it (\"Not "
       "enough environment space left.\")\n"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    DosboxRun run;
    const fs::path config = c.fifo             ? run.MakeFifo()
                            : c.config.empty() ? run.drive_c() / "missing.conf"
                                               : run.WriteConfig(c.config);
    auto with_path = [&](std::string text) {
      for (size_t at = text.find("CONF"); at != std::string::npos; at = text.find("CONF", at + config.string().size()))
        text.replace(at, 4, config.string());
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(with_path(arg));

    const ChildResult result = run.Run(args);

    EXPECT_EQ(result.exit_code, 1);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.err, with_path(c.err));
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace zundral::test
