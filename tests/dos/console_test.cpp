#include "dos/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/console_fixture.h"
#include "tests/support/string_sink.h"

namespace zundral {
namespace {

using test::ConsoleFixture;
using test::kPlainConsole;
using test::kTerminalConsole;
using test::kTerminalNoColour;
using test::StringSink;

// The output of one listing walk and a summary line, as the report makes it:
// a present file with a short name, a missing file with a 12-character name,
// and a description holding ESC, BEL and code page characters.
void WriteReport(Console& c) {
  c.SetColour(Colour::kYellow);
  c.WriteLine("Processing *.DIR file: GAMES.DIR");
  c.WriteLine();
  c.SetColour(Colour::kWhite);
  c.Write("  GAME.ZIP");
  c.SetColour(Colour::kLightGray);
  c.MoveCursor(15, c.CursorRow());
  c.Write(" = ");
  c.SetColour(Colour::kLightBlue);
  c.WriteLine("Best \x1B[2J game\x07 \xB3 Th\xE9 end");
  c.SetColour(Colour::kWhite);
  c.Write("  ABCDEFGH.ZIP");
  c.SetColour(Colour::kLightGray);
  c.MoveCursor(15, c.CursorRow());
  c.Write(" = ");
  c.SetColour(Colour::kRed);
  c.WriteLine("File Does Not Actually Exist!");
  c.WriteLine();
  c.SetColour(Colour::kWhite);
  c.Write("       Total Good Filenames: ");
  c.Write("40000");
  c.WriteLine();
  c.RestoreNormalColour();
}

// The description line's text as it reaches the screen.
const std::string kDescription = "Best \u2190[2J game\u2022 \u2502 Th\u0398 end";

TEST(ConsoleTest, TerminalReportHasColoursColumnMovesAndCrLf) {
  ConsoleFixture f(kTerminalConsole);
  WriteReport(f.console);
  EXPECT_EQ(f.Output(),
            "\x1B[93mProcessing *.DIR file: GAMES.DIR\r\n"
            "\r\n"
            "\x1B[97m  GAME.ZIP\x1B[37m\x1B[15G = \x1B[94m" +
                kDescription +
                "\r\n"
                "\x1B[97m  ABCDEFGH.ZIP\x1B[37m\x1B[15G = \x1B[31mFile Does Not Actually Exist!\r\n"
                "\r\n"
                "\x1B[97m       Total Good Filenames: 40000\r\n"
                "\x1B[0m");
}

TEST(ConsoleTest, TerminalWithoutColourKeepsCursorMovesOnly) {
  ConsoleFixture f(kTerminalNoColour);
  WriteReport(f.console);
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: GAMES.DIR\r\n"
            "\r\n"
            "  GAME.ZIP\x1B[15G = " +
                kDescription +
                "\r\n"
                "  ABCDEFGH.ZIP\x1B[15G = File Does Not Actually Exist!\r\n"
                "\r\n"
                "       Total Good Filenames: 40000\r\n");
}

TEST(ConsoleTest, PlainReportHasBlanksForColumnMovesAndNoEscapes) {
  ConsoleFixture f(kPlainConsole);
  WriteReport(f.console);
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: GAMES.DIR\n"
            "\n"
            "  GAME.ZIP"
            "    "
            " = " +
                kDescription +
                "\n"
                "  ABCDEFGH.ZIP = File Does Not Actually Exist!\n"
                "\n"
                "       Total Good Filenames: 40000\n");
}

TEST(ConsoleTest, PlainColumnMoveCountsCharactersNotBytes) {
  struct Case {
    const char* before;  // written from column 1
    int column;
    std::string expected;
  } cases[] = {
      {"", 1, ""},
      {"", 5, "    "},
      {"ab", 5, "ab  "},
      {"abcd", 5, "abcd"},
      {"abcdefg", 5, "abcdefg"},                    // never back
      {"\xB3\xE9\x07", 6, "\u2502\u0398\u2022  "},  // three glyphs take three columns
      {"ab", 0, "ab"},                              // off the screen: ignored
      {"ab", 81, "ab"},
      {"ab", 80, "ab" + std::string(77, ' ')},
  };
  for (const auto& c : cases) {
    ConsoleFixture f(kPlainConsole);
    f.console.Write(c.before);
    f.console.MoveCursor(c.column, f.console.CursorRow());
    EXPECT_EQ(f.Output(), c.expected) << "\"" << c.before << "\" to column " << c.column;
  }

  // A line end takes the cursor back to column 1.
  ConsoleFixture f(kPlainConsole);
  f.console.WriteLine("a long first line");
  f.console.Write("x");
  f.console.MoveCursor(4, f.console.CursorRow());
  f.console.Write("y");
  EXPECT_EQ(f.Output(), "a long first line\nx  y");
}

TEST(ConsoleTest, HostTextGoesOutAsUtf8AndTakesACellACharacter) {
  // Code page 437 text beside host text: 0x82 is a letter in one and a
  // byte that is no UTF-8 in the other; C1 controls are escaped.
  ConsoleFixture f(kPlainConsole);
  f.console.Write("  \x82 ");
  f.console.WriteHostText("/t\xc3\xa9mp\x82\xc2\x9b");
  f.console.MoveCursor(25, f.console.CursorRow());
  f.console.Write("|");
  EXPECT_EQ(f.Output(), "  \u00e9 /t\u00e9mp\\x82\\u009B" + std::string(5, ' ') + "|");
}

TEST(ConsoleTest, TerminalColumnMoveOffTheScreenIsIgnored) {
  ConsoleFixture f(kTerminalConsole);
  f.console.Write("ab");
  f.console.MoveCursor(0, f.console.CursorRow());
  f.console.MoveCursor(81, f.console.CursorRow());
  f.console.Write("c");
  EXPECT_EQ(f.Output(), "abc");
}

TEST(ConsoleTest, ClearScreenClearsAndHomesOnlyOnATerminal) {
  ConsoleFixture plain(kPlainConsole);
  plain.console.ClearScreen();
  EXPECT_EQ(plain.Output(), "");

  ConsoleFixture terminal(kTerminalConsole);
  terminal.console.WriteLine("a line");
  terminal.console.ClearScreen();
  const std::string out = terminal.Output();
  EXPECT_NE(out.find("\x1B[2J"), std::string::npos) << out;
  EXPECT_TRUE(out.find("\x1B[H") != std::string::npos || out.find("\x1B[1;1H") != std::string::npos) << out;
  EXPECT_EQ(terminal.console.CursorRow(), 1);
}

TEST(ConsoleTest, FinishRestoresTheTerminalColoursAndFlushes) {
  ConsoleFixture terminal(kTerminalConsole);
  terminal.console.SetColour(Colour::kYellow);
  terminal.console.Write("x");
  terminal.console.Finish();
  EXPECT_EQ(terminal.sink.text(), "\x1B[93mx\x1B[0m");

  // Colours already back to normal need no second reset.
  ConsoleFixture restored(kTerminalConsole);
  restored.console.SetColour(Colour::kYellow);
  restored.console.Write("x");
  restored.console.RestoreNormalColour();
  restored.console.Finish();
  EXPECT_EQ(restored.sink.text(), "\x1B[93mx\x1B[0m");

  ConsoleFixture plain(kPlainConsole);
  plain.console.SetColour(Colour::kYellow);
  plain.console.Write("x");
  plain.console.Finish();
  EXPECT_EQ(plain.sink.text(), "x");
}

// A sink that counts its writes, to show that nothing more is sent to it.
class CountingSink : public StringSink {
 public:
  Status<Errno> Write(std::string_view bytes) override {
    ++writes;
    return StringSink::Write(bytes);
  }
  int writes = 0;
};

TEST(ConsoleTest, AFailedWriteIsKeptAndLaterTextIsDroppedWithoutAnotherWrite) {
  CountingSink sink;
  Console console(sink, kPlainConsole);
  console.WriteLine("delivered");
  console.Flush();
  EXPECT_EQ(console.OutputFailure(), std::nullopt);
  ASSERT_EQ(sink.writes, 1);

  sink.FailWrites(ENOSPC);
  console.WriteLine("lost");
  console.Flush();
  EXPECT_EQ(console.OutputFailure(), Errno{ENOSPC});
  EXPECT_EQ(sink.writes, 2);

  // Later text has nowhere to go: the sink is not tried again, and the first
  // failure stays the one reported.
  sink.FailWrites(EPIPE);
  console.WriteLine("dropped");
  console.SetColour(Colour::kRed);
  console.Flush();
  console.Finish();
  EXPECT_EQ(sink.writes, 2);
  EXPECT_EQ(console.OutputFailure(), Errno{ENOSPC});
  EXPECT_EQ(sink.text(), "delivered\n");
}

// Line by line (a terminal) every ended line is out at once, as one write;
// else lines wait for the flush, so a report to a file costs one write.
TEST(ConsoleTest, LineByLineEachEndedLineGoesOutAtOnce) {
  for (const bool line_by_line : {true, false}) {
    SCOPED_TRACE(line_by_line ? "line by line" : "buffered");
    CountingSink sink;
    Console console(sink, ConsoleMode{.terminal = true, .colour = true, .line_by_line = line_by_line});
    console.SetColour(Colour::kWhite);
    console.Write("  A.ZIP");
    EXPECT_EQ(sink.text(), "");
    console.WriteLine(" = x");
    console.WriteLine("second");
    console.Write("open");
    EXPECT_EQ(sink.text(), line_by_line ? "\x1b[97m  A.ZIP = x\r\nsecond\r\n" : "");
    EXPECT_EQ(sink.writes, line_by_line ? 2 : 0);
    console.Flush();
    EXPECT_EQ(sink.text(), "\x1b[97m  A.ZIP = x\r\nsecond\r\nopen");
  }
}

TEST(ConsoleTest, ALargeReportGoesOutBeforeTheFlush) {
  CountingSink sink;
  Console console(sink, kPlainConsole);
  const std::string line(79, 'x');
  for (int i = 0; i < 2000; ++i) console.WriteLine(line);
  EXPECT_GT(sink.writes, 0);
  console.Flush();
  EXPECT_EQ(sink.text().size(), 2000u * 80u);
}

}  // namespace
}  // namespace zundral
