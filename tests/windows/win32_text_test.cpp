#include <gtest/gtest.h>

#include <string>

#include "os/win32_device_name.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

TEST(Win32TextTest, Utf8AndUtf16RoundTrip) {
  const std::string text = "Caf\xC3\xA9 \xE2\x96\x91 \xF0\x9F\x98\x80";  // é, ░, an emoji (a surrogate pair)
  const std::wstring wide = WideFromUtf8(text);
  EXPECT_EQ(wide, std::wstring(L"Caf\u00E9 \u2591 \xD83D\xDE00"));
  EXPECT_EQ(Utf8FromWide(wide), text);
  // A byte that is no UTF-8 becomes U+FFFD rather than some other name.
  EXPECT_EQ(WideFromUtf8("A\x82"
                         "B"),
            std::wstring(L"A\uFFFD"
                         L"B"));
}

TEST(Win32TextTest, EveryTailByteComesBackAsItself) {
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  EXPECT_EQ(TailBytesFromWide(WideFromTailBytes(bytes)), bytes);
  // A unit above 0xFF (a tail typed by hand) arrives as UTF-8.
  EXPECT_EQ(TailBytesFromWide(L"x\u2591y"), "x\xE2\x96\x91y");
}

TEST(Win32DeviceNameTest, DeviceNamesInEveryForm) {
  for (const char* device : {"NUL", "nul", "Con", "AUX", "prn", "COM1", "lpt9", "nul.txt", "CON .ion", "NUL "})
    EXPECT_TRUE(IsWindowsDeviceName(device)) << device;
  for (const char* name : {"NULL", "CONSOLE", "COM0", "COM10", "LPT", "DESCRIPT.ION", "X.NUL", ""})
    EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

}  // namespace
}  // namespace zundral
