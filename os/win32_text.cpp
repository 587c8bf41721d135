/*
 * Converts between UTF-16 and UTF-8, and between UTF-16 and command tail bytes. The UTF-8
 * conversions ask Windows for the length first and then fill a string of that size; input too long
 * for an int count gives an empty string.
 */
#include "os/win32_text.h"

#include <windows.h>

#include <climits>

namespace zundral {

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  // A string of more than INT_MAX bytes is no host name or value.
  if (utf8.size() > INT_MAX) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool IsValidUtf8(std::string_view utf8) {
  if (utf8.empty()) return true;
  if (utf8.size() > INT_MAX) return false;
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0) !=
         0;
}

AnsiCodePageCharacters AnsiCodePageOfThisProcess() {
  AnsiCodePageCharacters characters(128);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    wchar_t wide[2] = {};
    // A byte the code page does not define gives no character: it fails
    // with MB_ERR_INVALID_CHARS, or comes back as U+FFFD or a lead byte's
    // default.
    const int length = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &c, 1, wide, 2);
    // A skipped byte keeps its entry empty, so the index stays byte - 0x80: 0xE9 belongs to entry
    // 0x69.
    if (length != 1 || wide[0] == 0xFFFD || wide[0] < 0x80) continue;
    characters[byte - 0x80] = Utf8FromWide(std::wstring_view(wide, 1));
  }
  return characters;
}

std::wstring WideFromTailBytes(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  // Without the step through unsigned char, a signed char 0xE9 would widen to 0xFFE9 instead of
  // 0x00E9.
  for (char c : bytes) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string TailBytesFromWide(std::wstring_view wide) {
  std::string bytes;
  bytes.reserve(wide.size());
  size_t start = 0;
  while (start < wide.size()) {
    if (wide[start] <= 0xFF) {
      bytes.push_back(static_cast<char>(wide[start++]));
      continue;
    }
    // The whole run of units above 0xFF is converted at once, so that a surrogate pair stays
    // together: D83D DE00 becomes the four bytes F0 9F 98 80, where single units would each give
    // U+FFFD.
    size_t end = start;
    while (end < wide.size() && wide[end] > 0xFF) ++end;
    bytes += Utf8FromWide(wide.substr(start, end - start));
    start = end;
  }
  return bytes;
}

}  // namespace zundral
