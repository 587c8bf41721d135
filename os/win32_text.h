#pragma once

// Text between the UTF-16 of the Win32 API and the bytes the rest of the
// program uses. Host names and environment values are UTF-8 inside the
// program; this is the one place where they are converted.

#include <string>
#include <string_view>

#include "os/host_path.h"

namespace zundral {

// UTF-8 to UTF-16; a byte that is no part of a valid sequence becomes
// U+FFFD, so the result never names a file the bytes did not mean.
std::wstring WideFromUtf8(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

// True when `utf8` is valid UTF-8 throughout: a path that is not names no
// file (WideFromUtf8 would make U+FFFD of its stray bytes).
bool IsValidUtf8(std::string_view utf8);

// This process's ANSI code page (GetACP) for the bytes 0x80-0xFF.
AnsiCodePageCharacters AnsiCodePageOfThisProcess();

// A command tail is bytes (DOS text in code page 437, not UTF-8), and it must
// reach the started program byte for byte: each byte becomes the UTF-16
// unit of the same value, and BytesFromWideTail takes each unit up to 0xFF
// back as that byte. A unit above 0xFF (a tail typed by hand) becomes its
// UTF-8 bytes.
std::wstring WideFromTailBytes(std::string_view bytes);
std::string TailBytesFromWide(std::wstring_view wide);

}  // namespace zundral
