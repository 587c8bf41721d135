#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/console.h"
#include "os/win32_console.h"
#include "os/win32_console_sequences.h"
#include "os/win32_process.h"
#include "os/win32_text.h"
#include "win32_temp_directory.h"

namespace zundral {
namespace {

// Records what the sink asks of the console, one entry a call.
class FakeConsole : public ConsoleOperations {
 public:
  Status<Errno> WriteText(std::wstring_view text) override {
    calls.push_back("text " + Utf8FromWide(text));
    return {};
  }
  void SetForeground(int colour) override { calls.push_back("colour " + std::to_string(colour)); }
  void RestoreColours() override { calls.push_back("restore"); }
  void ClearScreen() override { calls.push_back("clear"); }
  void MoveToColumn(int column) override { calls.push_back("column " + std::to_string(column)); }
  void MoveTo(int column, int row) override {
    calls.push_back("move " + std::to_string(column) + "," + std::to_string(row));
  }

  std::vector<std::string> calls;
};

TEST(ConsoleSequenceSinkTest, SequencesBecomeConsoleCalls) {
  struct Case {
    std::vector<std::string> writes;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {{"\x1b[2J\x1b[H"}, {"clear", "move 1,1"}},
      {{"\x1b[5;12H\x1b[15G"}, {"move 12,5", "column 15"}},
      // Colours: the ANSI order (red 1, blue 4) in the console's (red 4, blue 1).
      {{"\x1b[31mA\x1b[94mB\x1b[97mC\x1b[30mD\x1b[0m"},
       {"colour 4", "text A", "colour 9", "text B", "colour 15", "text C", "colour 0", "text D", "restore"}},
      {{"\x1b[m\x1b[0;33m"}, {"restore", "restore", "colour 6"}},
      // Sequences the report does not write are dropped, never shown.
      {{"a\x1b[1Kb\x1b[?25lc\x1b"
        "7d\x1b[2Ke"},
       {"text a", "text b", "text c", "text d", "text e"}},
      // A sequence cut between two writes is carried out once complete.
      {{"x\x1b", "[3", "7my"}, {"text x", "colour 7", "text y"}},
      {{"\xE2\x94\x82 \xC3\xA9\r\n"}, {"text \xE2\x94\x82 \xC3\xA9\r\n"}},
  };
  for (const Case& c : cases) {
    FakeConsole console;
    ConsoleSequenceSink sink(console);
    for (const std::string& bytes : c.writes) ASSERT_TRUE(sink.Write(bytes).ok());
    EXPECT_EQ(console.calls, c.calls) << c.writes[0];
  }
}

// The report's own console, as the program runs it in a console: every
// sequence it writes is carried out, and no escape byte reaches the screen.
TEST(ConsoleSequenceSinkTest, TheReportsConsoleShowsNoEscapeByte) {
  struct Case {
    ConsoleMode mode;
    std::vector<std::string> calls;
  };
  const std::string description = "text Best \xE2\x86\x90[2J game\r\n";  // an ESC in a listing is DOS text
  const Case cases[] = {
      {ConsoleMode{true, true},
       {"clear", "move 1,1", "colour 15", "text   GAME.ZIP", "colour 7", "column 15", "text  = ", "colour 9",
        description, "move 20,5", "restore"}},
      {ConsoleMode{true, false},
       {"clear", "move 1,1", "text   GAME.ZIP", "column 15", "text  = " + description.substr(5), "move 20,5"}},
  };
  for (const Case& c : cases) {
    FakeConsole fake;
    ConsoleSequenceSink sink(fake);
    Console console(sink, c.mode);
    console.ClearScreen();
    console.SetColour(Colour::kWhite);
    console.Write("  GAME.ZIP");
    console.SetColour(Colour::kLightGray);
    console.MoveCursor(15, console.CursorRow());
    console.Write(" = ");
    console.SetColour(Colour::kLightBlue);
    console.WriteLine("Best \x1b[2J game");
    console.MoveCursor(20, 5);
    console.Finish();
    EXPECT_EQ(fake.calls, c.calls) << "colour " << c.mode.colour;
    for (const std::string& call : fake.calls) EXPECT_EQ(call.find('\x1b'), std::string::npos) << call;
  }
}

// The console API on a new screen buffer of the test's console. Wine can
// make a console only with a display or a terminal; ctest runs this test in
// a terminal of `script` with ZUNDRAL_TEST_CONSOLE set, where a missing
// console is a failure. Elsewhere it is skipped.
TEST(Win32ConsoleOperationsTest, WritesColoursMovesAndClearsAScreenBuffer) {
  const auto new_buffer = [] {
    return ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       CONSOLE_TEXTMODE_BUFFER, nullptr);
  };
  HANDLE buffer = new_buffer();
  if (buffer == INVALID_HANDLE_VALUE && ::AllocConsole()) buffer = new_buffer();
  if (buffer == INVALID_HANDLE_VALUE) {
    if (std::getenv("ZUNDRAL_TEST_CONSOLE") != nullptr) FAIL() << "no console";
    GTEST_SKIP() << "no console can be made here";
  }
  ::SetConsoleTextAttribute(buffer, BACKGROUND_BLUE | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  {
    Win32ConsoleOperations console(buffer);
    ConsoleSequenceSink sink(console);
    ASSERT_TRUE(sink.Write("junk\r\n\x1b[2J\x1b[H\x1b[93mAB\x1b[0m\x1b[15GC\x1b[3;2HD").ok());
  }
  const auto cell = [&](SHORT x, SHORT y) {
    wchar_t c = 0;
    WORD attributes = 0;
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(buffer, &c, 1, COORD{x, y}, &read);
    ::ReadConsoleOutputAttribute(buffer, &attributes, 1, COORD{x, y}, &read);
    return std::pair<wchar_t, WORD>(c, attributes);
  };
  const WORD plain = BACKGROUND_BLUE | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  const WORD yellow = BACKGROUND_BLUE | FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY;
  EXPECT_EQ(cell(0, 0), std::make_pair(L'A', yellow));
  EXPECT_EQ(cell(1, 0), std::make_pair(L'B', yellow));
  EXPECT_EQ(cell(2, 0), std::make_pair(L' ', plain));  // "junk" was cleared
  EXPECT_EQ(cell(14, 0), std::make_pair(L'C', plain));
  EXPECT_EQ(cell(1, 2), std::make_pair(L'D', plain));
  ::CloseHandle(buffer);
}

TEST(Win32ConsoleTest, RedirectedOutputHasCrLfLineEnds) {
  test::Win32TempDirectory directory;
  const std::wstring path = WideFromUtf8(directory / "out.txt");
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE old_error = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, file);
  const bool written = WriteToStandardHandle(STD_ERROR_HANDLE, "one\n\ntwo\r\n\xC3\xA9\n").ok();
  WriteErrorLine("three");
  ::SetStdHandle(STD_ERROR_HANDLE, old_error);
  ::CloseHandle(file);
  EXPECT_TRUE(written);
  EXPECT_EQ(directory.Read("out.txt"), "one\r\n\r\ntwo\r\n\xC3\xA9\r\nthree\r\n");
}

// Standard output and standard error are one file for the same handle,
// for two handles on the same disk file (`>out.txt 2>&1` duplicates,
// `2>out.txt` opens again), and not for two files.
TEST(Win32ConsoleTest, StandardErrorIsStandardOutputWhenBothAreOneFile) {
  test::Win32TempDirectory directory;
  const auto open = [&](const char* name) {
    const std::wstring path = WideFromUtf8(directory / name);
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0,
                         nullptr);
  };
  const HANDLE out = open("out.txt");
  const HANDLE out_again = open("out.txt");
  const HANDLE other = open("other.txt");
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  ASSERT_NE(out_again, INVALID_HANDLE_VALUE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  const HANDLE old_output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE old_error = ::GetStdHandle(STD_ERROR_HANDLE);
  const struct {
    const char* label;
    HANDLE error;
    bool same;
  } cases[] = {
      {"the same handle", out, true}, {"the file opened again", out_again, true}, {"another file", other, false}};
  std::vector<bool> got;
  ::SetStdHandle(STD_OUTPUT_HANDLE, out);
  for (const auto& c : cases) {
    ::SetStdHandle(STD_ERROR_HANDLE, c.error);
    got.push_back(StandardErrorIsStandardOutput());
  }
  ::SetStdHandle(STD_OUTPUT_HANDLE, old_output);
  ::SetStdHandle(STD_ERROR_HANDLE, old_error);
  for (const HANDLE handle : {out, out_again, other}) ::CloseHandle(handle);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i], cases[i].same) << cases[i].label;
}

// Our split of a command tail against the one of SHELL32.
TEST(Win32ProcessTest, SplitsTheTailAsCommandLineToArgvW) {
  const wchar_t* const tails[] = {
      L"a b\tc",
      L"  a   b  ",
      L"\"C:\\Program Files\\BBS\" /x",
      L"\"\" a \"\"",
      L"a\\\\b \\\\\"c d\" e\\\"f \\\\\\\"g\"",
      L"\"a\"\"b\" \"\"\"c\" d\"\"\"\"e f\"\"\"\"\"\"g",
      L"x\"y z\"w \"unclosed tail",
      L"C:\\BBS\\ \"C:\\BBS\\\\\" \"C:\\BBS\\\"",
      L"\u00e9\u2591 \"\u2502 \u00e9\"",
  };
  for (const wchar_t* tail : tails) {
    const std::wstring command_line = std::wstring(L"prog.exe ") + tail;
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(command_line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    const std::vector<std::wstring> expected(split + 1, split + count);
    ::LocalFree(split);
    EXPECT_EQ(SplitCommandTail(std::wstring_view(command_line).substr(CommandTailStart(command_line))), expected)
        << Utf8FromWide(tail);
  }
}

}  // namespace
}  // namespace zundral
