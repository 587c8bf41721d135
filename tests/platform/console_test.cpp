/*
 * Sends calls to a Console and compares the exact bytes that come out, for a terminal with colour,
 * a terminal without colour, and plain output. One shared report routine is replayed on all three,
 * so their expected strings differ only in line ends, escape sequences and the way a column move
 * is shown. Other cases change state that sits beside the console, a pending I/O error or a raised
 * break, and check how later calls react. Separate fixtures keep the cursor and that state from
 * leaking between cases.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/run_end.h"
#include "tests/support/console_fixture.h"

namespace zundral {
namespace {

using fakes::ConsoleFixture;
using fakes::kPlainConsole;
using fakes::kTerminalConsole;
using fakes::kTerminalNoColour;

// The output of one listing walk and a summary line, as the report makes it:
// a present file with a short name, a missing file with a 12-character name,
// and a description holding ESC, BEL and code page characters.
void WriteReport(Console& c) {
  c.TEXTCOLOR(14);
  c.WriteLn("Processing *.DIR file: GAMES.DIR");
  c.WriteLn();
  c.TEXTCOLOR(15);
  c.Write("  GAME.ZIP");
  c.TEXTCOLOR(7);
  // Passing WHEREY back as the row makes this a move within the current line. The ten characters
  // written so far leave the cursor in column 11, so column 15 is four further on.
  c.GOTOXY(15, c.WHEREY());
  c.Write(" = ");
  c.TEXTCOLOR(9);
  // The ESC must come out as a glyph: sent raw, it would join with "[2J" and clear a real
  // terminal.
  c.WriteLn("Best \x1B[2J game\x07 \xB3 Th\xE9 end");
  c.TEXTCOLOR(15);
  c.Write("  ABCDEFGH.ZIP");
  c.TEXTCOLOR(7);
  // This name fills columns 1 to 14, so the cursor is already in column 15 and the move covers no
  // distance.
  c.GOTOXY(15, c.WHEREY());
  c.Write(" = ");
  c.TEXTCOLOR(4);
  c.WriteLn("File Does Not Actually Exist!");
  c.WriteLn();
  c.TEXTCOLOR(15);
  c.Write("       Total Good Filenames: ");
  c.Write(int64_t{40000});
  c.WriteLn();
  c.NORMVIDEO();
}

// The description line's text as it reaches the screen.
const std::string kDescription = "Best \u2190[2J game\u2022 \u2502 Th\u0398 end";

// The colour numbers have blue as bit 1 and red as bit 4, while the escape codes have them the
// other way round, and colours from 8 up use the 90s. So 4 becomes 31, and 9, which is 8 + 1,
// becomes 94. NORMVIDEO accounts for the closing reset sequence.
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

// TEXTCOLOR and NORMVIDEO leave no bytes here. The column move is still sent after the longer
// name, although the cursor already stands in column 15.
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

// Plain output can't move a cursor, so the move is padded: four blanks after the short name, none
// after the 14-character one.
TEST(ConsoleTest, PlainReportHasBlanksForColumnMovesAndNoEscapes) {
  ConsoleFixture f(kPlainConsole);
  WriteReport(f.console);
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: GAMES.DIR\n"
            "\n"
            "  GAME.ZIP" "    " " = " +
                kDescription +
                "\n"
                "  ABCDEFGH.ZIP = File Does Not Actually Exist!\n"
                "\n"
                "       Total Good Filenames: 40000\n");
}

// Padding is the target column minus the current one. "ab" leaves the cursor in column 3, so
// column 5 takes two blanks and column 80 takes 77. Targets outside 1 to 80 add nothing, and
// neither does one at or left of the cursor.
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
      {"abcdefg", 5, "abcdefg"},                           // never back
      {"\xB3\xE9\x07", 6, "\u2502\u0398\u2022  "},         // three glyphs take three columns
      {"ab", 0, "ab"},                                     // off the screen: ignored
      {"ab", 81, "ab"},
      {"ab", 80, "ab" + std::string(77, ' ')},
  };
  for (const auto& c : cases) {
    ConsoleFixture f(kPlainConsole);
    f.console.Write(c.before);
    f.console.GOTOXY(c.column, f.console.WHEREY());
    EXPECT_EQ(f.Output(), c.expected) << "\"" << c.before << "\" to column " << c.column;
  }

  // A line end takes the cursor back to column 1.
  ConsoleFixture f(kPlainConsole);
  f.console.WriteLn("a long first line");
  f.console.Write("x");
  // Only the "x" counts towards the column, so two blanks lead from column 2 to 4. Had the first
  // line still counted, no blanks would appear.
  f.console.GOTOXY(4, f.console.WHEREY());
  f.console.Write("y");
  EXPECT_EQ(f.Output(), "a long first line\nx  y");
}

// Neither move may leave an escape sequence between "ab" and "c"; column 0 and column 81 lie just
// outside the accepted range.
TEST(ConsoleTest, TerminalColumnMoveOffTheScreenIsIgnored) {
  ConsoleFixture f(kTerminalConsole);
  f.console.Write("ab");
  f.console.GOTOXY(0, f.console.WHEREY());
  f.console.GOTOXY(81, f.console.WHEREY());
  f.console.Write("c");
  EXPECT_EQ(f.Output(), "abc");
}

TEST(ConsoleTest, NumbersAreWrittenInDecimal) {
  ConsoleFixture f(kPlainConsole);
  // 32768 is one more than a signed 16-bit integer holds, and 4000000000 is too large for a signed
  // 32-bit one, so a narrower conversion on the way would show up as a wrong number.
  for (int64_t n : {int64_t{0}, int64_t{7}, int64_t{250}, int64_t{32768}, int64_t{-12}, int64_t{4000000000}}) {
    f.console.Write(n);
    f.console.Write(" ");
  }
  EXPECT_EQ(f.Output(), "0 7 250 32768 -12 4000000000 ");
}

TEST(ConsoleTest, ClearScreenClearsAndHomesOnlyOnATerminal) {
  ConsoleFixture plain(kPlainConsole);
  plain.console.CLRSCR();
  EXPECT_EQ(plain.Output(), "");

  ConsoleFixture terminal(kTerminalConsole);
  terminal.console.CLRSCR();
  const std::string out = terminal.Output();
  EXPECT_NE(out.find("\x1B[2J"), std::string::npos) << out;
  // Both sequences move the cursor to the top left corner, so either is accepted.
  EXPECT_TRUE(out.find("\x1B[H") != std::string::npos || out.find("\x1B[1;1H") != std::string::npos) << out;
  EXPECT_EQ(terminal.console.WHEREY(), 1);
}

// While an I/O error is pending, text and line ends are dropped (the cursor
// stays put) and the error is left alone; colour and cursor moves still act.
TEST(ConsoleTest, PendingIoErrorGatesTextButNotColourOrCursor) {
  ConsoleFixture f(kTerminalConsole);
  f.console.Write("shown ");
  // The row is kept for comparison, so the checks below depend on movement and not on where the
  // console starts.
  const int row = f.console.WHEREY();
  f.io_error().Set(100);
  f.console.Write("hidden");
  f.console.Write(int64_t{42});
  f.console.WriteLn("hidden line");
  f.console.WriteLn();
  f.console.TEXTCOLOR(14);
  f.console.GOTOXY(15, f.console.WHEREY());
  EXPECT_EQ(f.console.WHEREY(), row);
  EXPECT_EQ(f.io_error().value(), 100);
  EXPECT_EQ(f.Output(), "shown \x1B[93m\x1B[15G");

  // Take hands back the error and clears it, which is why the next line is shown and moves the
  // cursor down one row.
  EXPECT_EQ(f.io_error().Take(), 100);
  f.console.WriteLn("back");
  EXPECT_EQ(f.console.WHEREY(), row + 1);
  EXPECT_EQ(f.Output(), "shown \x1B[93m\x1B[15Gback\r\n");
}

// "  A" leaves the cursor in column 4, so reaching column 6 takes two blanks. If the nine dropped
// characters were counted, the cursor would be past column 6 and no blanks would come.
TEST(ConsoleTest, GatedTextDoesNotMoveThePlainCursor) {
  ConsoleFixture f(kPlainConsole);
  f.console.Write("  A");
  f.io_error().Set(2);
  f.console.Write("BCDEFGHIJ");
  f.io_error().Take();
  f.console.GOTOXY(6, f.console.WHEREY());
  f.console.Write("=");
  EXPECT_EQ(f.Output(), "  A  =");
}

TEST(ConsoleTest, FinishRestoresTheTerminalColoursAndFlushes) {
  ConsoleFixture terminal(kTerminalConsole);
  terminal.console.TEXTCOLOR(14);
  terminal.console.Write("x");
  terminal.io_error().Set(5);  // colour acts regardless
  terminal.console.Finish();
  // The sink is read directly, so the text and the colour reset must have reached it by the time
  // Finish returns.
  EXPECT_EQ(terminal.sink.text(), "\x1B[93mx\x1B[0m");

  ConsoleFixture plain(kPlainConsole);
  plain.console.TEXTCOLOR(14);
  plain.console.Write("x");
  plain.console.Finish();
  EXPECT_EQ(plain.sink.text(), "x");
}

// Ctrl-Break: the next write of any kind shows the break mark instead of its
// text and ends the run with 255.
TEST(ConsoleTest, PendingBreakEndsTheRunAtTheNextWrite) {
  // Holding the calls as functions lets one loop cover both Write overloads and both forms of
  // WriteLn.
  const std::function<void(Console&)> writes[] = {
      [](Console& c) { c.Write("text"); },
      [](Console& c) { c.Write(int64_t{12}); },
      [](Console& c) { c.WriteLn("line"); },
      [](Console& c) { c.WriteLn(); },
  };
  for (size_t i = 0; i < std::size(writes); ++i) {
    ConsoleFixture f(kPlainConsole);
    f.console.Write("abc");
    f.brk.Raise();
    // The -1 stays if no RunEnd is thrown, so a write that fails to end the run is caught by the
    // check for 255.
    int exit_code = -1;
    try {
      writes[i](f.console);
    } catch (const RunEnd& end) {
      exit_code = end.exit_code;
    }
    EXPECT_EQ(exit_code, 255) << "write " << i;
    EXPECT_EQ(f.Output(), "abc^C\n") << "write " << i;
  }

  ConsoleFixture terminal(kTerminalConsole);
  terminal.console.Write("abc");
  terminal.brk.Raise();
  EXPECT_THROW(terminal.console.WriteLn("line"), RunEnd);
  // Only the first seven bytes are compared: three of text, two for the mark and two for the line
  // end. What may follow them is left open, except that the dropped text must not appear.
  EXPECT_EQ(terminal.Output().substr(0, 7), "abc^C\r\n");
  EXPECT_EQ(terminal.Output().find("line"), std::string::npos);
}

TEST(ConsoleTest, UngatedLineShowsDespiteAPendingError) {
  ConsoleFixture plain(kPlainConsole);
  plain.io_error().Set(103);
  plain.console.Write("hidden");
  // This call goes round the gate without clearing it: the error is still 103 afterwards, so
  // ordinary text would stay hidden.
  plain.console.WriteUngatedLine("Runtime error 103 at 0000:0000.");
  EXPECT_EQ(plain.Output(), "Runtime error 103 at 0000:0000.\n");
  EXPECT_EQ(plain.io_error().value(), 103);

  ConsoleFixture terminal(kTerminalConsole);
  terminal.io_error().Set(2);
  terminal.console.WriteUngatedLine("^C");
  EXPECT_EQ(terminal.Output(), "^C\r\n");
}

}  // namespace
}  // namespace zundral
