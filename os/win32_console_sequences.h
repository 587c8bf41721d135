#pragma once

// A Windows console that does not take virtual-terminal sequences (Windows
// before 10, Wine's console) shows them as text. The report's console
// writes the same few sequences on every host; in such a console they are
// carried out here through the console API instead, so that colours, cursor
// moves and the screen clear work and no escape byte is ever shown.

#include <string>
#include <string_view>

#include "os/output_sink.h"

namespace zundral {

// What the report does to a console, as the console API does it.
class ConsoleOperations {
 public:
  virtual ~ConsoleOperations() = default;
  virtual Status<Errno> WriteText(std::wstring_view text) = 0;
  // A foreground colour numbered as the sixteen console (and DOS) text
  // colours: blue 1, green 2, red 4, bright 8; the background stays.
  virtual void SetForeground(int colour) = 0;
  // The colours the console had when the program began.
  virtual void RestoreColours() = 0;
  // Blanks the screen and puts the cursor at its top left.
  virtual void ClearScreen() = 0;
  // Moves the cursor to a column (from 1) of its row.
  virtual void MoveToColumn(int column) = 0;
  // Moves the cursor to a column and a row (from 1) of the visible screen.
  virtual void MoveTo(int column, int row) = 0;
};

// Takes UTF-8 text with the sequences the report's console writes and
// hands the text and the sequences' effects to ConsoleOperations:
//   ESC [ 2 J                  clear the screen
//   ESC [ H, ESC [ row ; col H cursor to a row and column
//   ESC [ col G                cursor to a column of its row
//   ESC [ n ; ... m            0 (or none): the console's colours;
//                              30-37, 90-97: a foreground colour
// Any other sequence is dropped; a sequence cut off at the end of one Write
// is completed by the next.
class ConsoleSequenceSink : public OutputSink {
 public:
  explicit ConsoleSequenceSink(ConsoleOperations& console) : console_(console) {}
  Status<Errno> Write(std::string_view bytes) override;

 private:
  void CarryOut(std::string_view sequence);

  ConsoleOperations& console_;
  std::string pending_;  // the start of a sequence that the last Write cut off
};

}  // namespace zundral
