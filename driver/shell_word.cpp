/*
 * Returns a plain word unchanged, and otherwise quotes it for the chosen shell.
 */
#include "driver/shell_word.h"

#include <algorithm>
#include <cctype>

namespace zundral {

std::string ShellWord(std::string_view word, bool windows) {
  // An empty word needs quotes, yet all_of accepts an empty range.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("+,-./:@\\_").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  if (windows) return std::string("\"").append(word).append("\"");
  std::string quoted = "'";
  // Closes, escapes and reopens the quotes: it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace zundral
