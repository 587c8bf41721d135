#include "os/win32_console_sequences.h"

#include <vector>

#include "os/win32_text.h"

namespace zundral {
namespace {

constexpr char kEscape = '\x1b';

// The parameters of "ESC [ p1 ; p2 ... final": an empty one is 0.
std::vector<int> ParametersOf(std::string_view sequence) {
  std::vector<int> parameters(1, 0);
  for (char c : sequence.substr(2, sequence.size() - 3)) {
    if (c == ';') {
      parameters.push_back(0);
    } else if (c >= '0' && c <= '9' && parameters.back() < 10000) {
      parameters.back() = parameters.back() * 10 + (c - '0');
    }
  }
  return parameters;
}

// The console colour of an ANSI colour number (0 black, 1 red, 2 green,
// 4 blue and their sums): the console numbers red 4 and blue 1.
int ConsoleColourOf(int ansi, bool bright) {
  return ((ansi & 1) ? 4 : 0) | (ansi & 2) | ((ansi & 4) ? 1 : 0) | (bright ? 8 : 0);
}

// The length of the sequence at the start of `bytes` (which begins with
// ESC), or 0 when `bytes` ends before the sequence does. A sequence is
// ESC [, parameter bytes, and a final byte from '@' to '~'; ESC and any
// other byte is two bytes long.
size_t SequenceLength(std::string_view bytes) {
  if (bytes.size() < 2) return 0;
  if (bytes[1] != '[') return 2;
  for (size_t at = 2; at < bytes.size(); ++at) {
    if (bytes[at] >= '@' && bytes[at] <= '~') return at + 1;
  }
  return 0;
}

}  // namespace

Status<Errno> ConsoleSequenceSink::Write(std::string_view bytes) {
  std::string joined;
  if (!pending_.empty()) {
    joined = std::move(pending_) + std::string(bytes);
    pending_.clear();
    bytes = joined;
  }
  while (!bytes.empty()) {
    const size_t escape = bytes.find(kEscape);
    if (escape != 0) {
      const std::string_view text = bytes.substr(0, escape);
      if (Status<Errno> written = console_.WriteText(WideFromUtf8(text)); !written.ok()) return written;
      bytes.remove_prefix(text.size());
      continue;
    }
    const size_t length = SequenceLength(bytes);
    if (length == 0) {
      pending_ = std::string(bytes);
      break;
    }
    CarryOut(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return {};
}

void ConsoleSequenceSink::CarryOut(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[1] != '[') return;
  const std::vector<int> parameters = ParametersOf(sequence);
  switch (sequence.back()) {
    case 'J':
      if (parameters[0] == 2) console_.ClearScreen();
      break;
    case 'H':
      console_.MoveTo(parameters.size() > 1 && parameters[1] > 0 ? parameters[1] : 1,
                      parameters[0] > 0 ? parameters[0] : 1);
      break;
    case 'G':
      console_.MoveToColumn(parameters[0] > 0 ? parameters[0] : 1);
      break;
    case 'm':
      for (int parameter : parameters) {
        if (parameter == 0) {
          console_.RestoreColours();
        } else if (parameter >= 30 && parameter <= 37) {
          console_.SetForeground(ConsoleColourOf(parameter - 30, false));
        } else if (parameter >= 90 && parameter <= 97) {
          console_.SetForeground(ConsoleColourOf(parameter - 90, true));
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace zundral
