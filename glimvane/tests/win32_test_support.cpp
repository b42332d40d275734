/*
 * Finds and reads files beside the test program, decodes BMP bytes into colour integers, and keeps
 * messages flowing while a test waits. The bytes from file_beside_test can go straight to
 * read_bmp. Failure shows as emptiness: an unreadable file gives no bytes and an unsupported BMP a
 * 0 x 0 image.
 */
#include "win32_test_support.h"

#include <cstdio>
#include <cstring>

namespace glimvane::testing {

std::wstring program_directory() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring directory(path, length);
  return directory.substr(0, directory.find_last_of(L"\\/") + 1);
}

std::vector<unsigned char> file_beside_test(const wchar_t* name) {
  std::vector<unsigned char> bytes;
  FILE* file = _wfopen((program_directory() + name).c_str(), L"rb");
  if (!file) return bytes;
  unsigned char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(file);
  return bytes;
}

namespace {

// Four-byte values are sign-extended, so FF FF FF FF reads as -1; this lets read_bmp reject a
// negative height.
std::int64_t little_endian(const std::vector<unsigned char>& bytes, std::size_t offset, int size) {
  std::int64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value * 256 + bytes[offset + static_cast<std::size_t>(i)];
  return size == 4 ? static_cast<std::int32_t>(value) : value;
}

} // namespace

BmpImage read_bmp(const std::vector<unsigned char>& file) {
  BmpImage image;
  // 54 bytes are the 14-byte file header and the 40-byte info header. The size is tested first
  // because little_endian does not check its range.
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || little_endian(file, 28, 2) != 24 ||
      little_endian(file, 30, 4) != 0)
    return image;
  const auto offset = static_cast<std::size_t>(little_endian(file, 10, 4));
  const auto width = static_cast<int>(little_endian(file, 18, 4));
  const auto height = static_cast<int>(little_endian(file, 22, 4));
  // Rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes, stored as 12.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (width <= 0 || height <= 0 || offset + stride * static_cast<std::size_t>(height) > file.size()) return image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = offset + stride * static_cast<std::size_t>(height - 1 - y); // bottom-up
    for (int x = 0; x < width; ++x) {
      const unsigned char* bgr = &file[row + 3 * static_cast<std::size_t>(x)];
      image.pixels.push_back(bgr[2] + 256 * bgr[1] + 65536 * bgr[0]);
    }
  }
  return image;
}

// The queue is emptied before each test of done(), which therefore runs at least once. A done that
// stays false makes this a fixed wait.
bool pump_until(const std::function<bool()>& done, int timeout_ms, const std::function<void(MSG&)>& dispatch) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (dispatch) {
        dispatch(msg);
      } else {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (done()) return true;
    if (GetTickCount64() >= end) return false;
    // Wakes for a message or after 10 ms, so changes that send no message are noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::wstring window_text(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

} // namespace glimvane::testing
