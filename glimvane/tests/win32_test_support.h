// Helpers of the Win32 tests: the committed files copied beside the test
// program, a reader of 24-bit BMP files, and waiting while messages flow.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glimvane::testing {

// The directory of the running test program, with a trailing backslash.
std::wstring program_directory();

// The bytes of a file beside the test program (empty if it cannot be read).
std::vector<unsigned char> file_beside_test(const wchar_t* name);

// A 24-bit uncompressed BMP file as colour integers (red + 256 green +
// 65536 blue), rows top-down.
struct BmpImage {
  int width = 0;
  int height = 0;
  std::vector<std::int32_t> pixels;

  std::int32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
BmpImage read_bmp(const std::vector<unsigned char>& file);

// Dispatches the thread's messages until done() holds or timeout_ms pass;
// returns done(). dispatch handles each message (default: translate and
// dispatch).
bool pump_until(const std::function<bool()>& done, int timeout_ms,
                const std::function<void(MSG&)>& dispatch = {});

// A window's title.
std::wstring window_text(HWND hwnd);

} // namespace glimvane::testing
