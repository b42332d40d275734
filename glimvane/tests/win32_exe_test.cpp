// glimvane.exe as built: its file (subsystem, imports, resources read back
// through the Windows API) and the program run as a user starts it, driven
// from outside through window messages.
#include "win32_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using glimvane::testing::file_beside_test;
using glimvane::testing::program_directory;
using glimvane::testing::pump_until;
using glimvane::testing::window_text;

// Names the program under test, which the build must place in the same directory as this test
// program.
std::wstring exe_path() {
  return program_directory() + L"glimvane.exe";
}

// Reads size bytes at offset as a little-endian number, working down from the highest byte: the
// bytes 0B 01 give 1 * 256 + 11 = 0x10B. Because at() throws past the end, a missing or truncated
// file fails the test instead of yielding stray values.
std::uint32_t le(const std::vector<unsigned char>& bytes, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value * 256 + bytes.at(offset + static_cast<std::size_t>(i));
  return value;
}

// The file's PE headers, read from its bytes.
struct PeFile {
  std::vector<unsigned char> bytes;
  // File offset of the optional header. It lies 24 bytes after the PE signature's start: 4 bytes
  // of signature and 20 of file header.
  std::size_t optional_header = 0;
  // File offset of the first section header; the headers follow one another at 40 bytes each.
  std::size_t sections = 0;
  unsigned section_count = 0;

  explicit PeFile(std::vector<unsigned char> file) : bytes(std::move(file)) {
    // The four bytes at 0x3C give the file offset of the PE signature, from which the other
    // positions are counted.
    const std::size_t nt = le(bytes, 0x3C, 4);
    section_count = le(bytes, nt + 6, 2);
    optional_header = nt + 24;
    // The optional header's size is stored in the file header, so it is read from there and not
    // assumed.
    sections = optional_header + le(bytes, nt + 20, 2);
  }

  // The file offset of a relative virtual address.
  std::size_t offset_of(std::uint32_t rva) const {
    // A section with address 0x2000, raw size 0x400 and file position 0x600 turns the address
    // 0x2010 into 0x610. The raw size bounds the search, so an address that exists only in memory
    // is not found.
    for (unsigned i = 0; i < section_count; ++i) {
      const std::size_t section = sections + 40 * i;
      const std::uint32_t address = le(bytes, section + 12, 4), size = le(bytes, section + 16, 4);
      if (rva >= address && rva < address + size) return rva - address + le(bytes, section + 20, 4);
    }
    // No section covers the address. Offset 0 is the start of the file's headers, so it cannot be
    // mistaken for section data.
    return 0;
  }

  // Reads up to the terminating zero. Only the first byte is range-checked, so the string must end
  // inside the file.
  std::string string_at(std::size_t offset) const {
    return reinterpret_cast<const char*>(&bytes.at(offset));
  }
};

// The set of imported DLLs must match exactly: an extra runtime library fails the test just as a
// missing one does.
TEST(GlimvaneExe, IsAGuiProgramThatImportsSystemDllsOnly) {
  const PeFile pe(file_beside_test(L"glimvane.exe"));
  ASSERT_EQ(le(pe.bytes, pe.optional_header, 2), 0x10Bu) << "a 32-bit image";
  EXPECT_EQ(le(pe.bytes, pe.optional_header + 68, 2), 2u) << "IMAGE_SUBSYSTEM_WINDOWS_GUI";

  // The data directories start 96 bytes into a 32-bit optional header and further in for a 64-bit
  // one, which is why the assertion on the image type comes first. Each entry takes 8 bytes and
  // the import table is the second.
  const std::uint32_t import_rva = le(pe.bytes, pe.optional_header + 96 + 8, 4);
  std::set<std::string> imported;
  // Import descriptors are 20 bytes long with the address of the DLL's name at byte 12. A
  // descriptor whose name address is zero ends the table.
  for (std::size_t descriptor = pe.offset_of(import_rva); le(pe.bytes, descriptor + 12, 4) != 0; descriptor += 20) {
    std::string name = pe.string_at(pe.offset_of(le(pe.bytes, descriptor + 12, 4)));
    // DLL names are not case-sensitive, so they are folded to capitals before the comparison. The
    // cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    imported.insert(name);
  }
  EXPECT_EQ(imported, (std::set<std::string>{"GDI32.DLL", "KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL"}));
}

// Maps glimvane.exe as data for the length of one test, so its resources can be read without
// running its code or resolving its imports.
class GlimvaneExeResources : public ::testing::Test {
protected:
  GlimvaneExeResources() : module_(LoadLibraryExW(exe_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
    EXPECT_NE(module_, nullptr);
  }
  ~GlimvaneExeResources() override { FreeLibrary(module_); }

  // Returns a copy of the resource with this number and type, or an empty vector if there is none,
  // so a missing resource shows up as a failed comparison.
  std::vector<unsigned char> resource(int id, int type) const {
    const HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (!found) return {};
    // The pointer leads into the mapped module and needs no release of its own; it is valid until
    // FreeLibrary.
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module_, found)));
    return {data, data + SizeofResource(module_, found)};
  }

  // Owned by the fixture and released in its destructor.
  HMODULE module_;
};

// The keys of the string table of a raw version resource (wide form):
// each block is wLength, wValueLength, wType, a key, padding to 4 bytes,
// the value, padding, then child blocks.
void string_keys(const unsigned char* block, std::set<std::wstring>& keys, int depth) {
  // The depth tells the kind of block: 0 is the root, 1 StringFileInfo or VarFileInfo, 2 a
  // language table and 3 a single string, whose key is collected.
  WORD length, value_length, type;
  std::memcpy(&length, block, 2);
  std::memcpy(&value_length, block + 2, 2);
  std::memcpy(&type, block + 4, 2);
  const auto* key = reinterpret_cast<const wchar_t*>(block + 6);
  const std::wstring name(key);
  if (depth == 3) {
    keys.insert(name);
    return;
  }
  // VarFileInfo, the root's other kind of child, holds translations and no strings, so its branch
  // is left out.
  if (depth == 1 && name != L"StringFileInfo") return;
  // Skips the 6 header bytes and the key with its terminating zero, then rounds up to 4. The
  // root's key VS_VERSION_INFO has 15 characters: 6 + 32 = 38, rounded to 40.
  std::size_t offset = (6 + 2 * (name.size() + 1) + 3) & ~std::size_t{3};
  // The value length counts 2-byte characters for text (type 1) and bytes for binary data. The
  // root's 52 binary bytes put its first child at 40 + 52 = 92.
  offset = (offset + value_length * (type == 1 ? 2u : 1u) + 3) & ~std::size_t{3};
  while (offset < length) {
    WORD child_length;
    std::memcpy(&child_length, block + offset, 2);
    // A child of length zero would leave offset where it is and the loop would never end.
    if (child_length == 0) break;
    string_keys(block + offset, keys, depth + 1);
    offset = (offset + child_length + 3) & ~std::size_t{3};
  }
}

// The values are queried through the API, then the raw block is walked as well, because
// VerQueryValueW answers only for keys it is asked about and would not reveal extra strings.
TEST_F(GlimvaneExeResources, VersionResourceHoldsTheFiveStringsInUsEnglish) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe_path().c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe_path().c_str(), 0, size, info.data()));

  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // The length is in bytes: one pair of language and code page, so there is exactly one
  // translation.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409) << "US English";
  EXPECT_EQ(translation[1], 0x04B0) << "Unicode";

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"ProductName", L"glimvane"}, {L"InternalName", L"glimvane"}, {L"OriginalFilename", L"glimvane.exe"},
      {L"FileVersion", L"1.00"},     {L"ProductVersion", L"1.00"},
  };
  std::set<std::wstring> expected_keys;
  for (const auto& [key, expected] : strings) {
    wchar_t* value = nullptr;
    // The table's name is the translation checked above in hexadecimal, language first: 0409 and
    // 04b0.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
    ASSERT_TRUE(VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) << key;
    EXPECT_EQ(std::wstring(value), expected) << key;
    expected_keys.insert(key);
  }
  std::set<std::wstring> keys;
  string_keys(info.data(), keys, 0);
  EXPECT_EQ(keys, expected_keys) << "no other strings";

  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The high word is the major and the low word the minor number, so 0x00010000 is version 1.0, in
  // step with the strings "1.00".
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
}

// Stores each resource name as a number. A numbered resource arrives as its number, while a text
// name arrives as a pointer and so cannot match the expected 1. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK collect_name(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  reinterpret_cast<std::vector<ULONG_PTR>*>(names)->push_back(reinterpret_cast<ULONG_PTR>(name));
  return TRUE;
}

// Icon group 1 holds the three images of the committed glimvane.ico, byte
// for byte, in its order.
TEST_F(GlimvaneExeResources, IconGroupOneHoldsTheThreeImagesOfTheCommittedIcon) {
  std::vector<ULONG_PTR> groups;
  EnumResourceNamesW(module_, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, collect_name, reinterpret_cast<LONG_PTR>(&groups));
  EXPECT_EQ(groups, std::vector<ULONG_PTR>{1}) << "one icon group, number 1";

  const std::vector<unsigned char> group = resource(1, 14);
  const std::vector<unsigned char> ico = file_beside_test(L"glimvane.ico");
  ASSERT_GE(group.size(), 6u);
  ASSERT_GE(ico.size(), 6u);
  ASSERT_EQ(le(group, 4, 2), 3u);
  ASSERT_EQ(le(ico, 4, 2), 3u);

  using Format = std::tuple<unsigned, unsigned, unsigned, unsigned>; // width, height, colours, bits
  const Format expected[] = {{32, 32, 2, 1}, {32, 32, 16, 4}, {16, 16, 16, 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    // Both directories begin with 6 bytes that end in the image count. A group entry is 14 bytes
    // and ends with a 2-byte resource number; a file entry is 16 because it ends with a 4-byte
    // file offset instead.
    const std::size_t entry = 6 + 14 * i, file_entry = 6 + 16 * i;
    EXPECT_EQ(Format(group[entry], group[entry + 1], group[entry + 2], le(group, entry + 6, 2)), expected[i]) << i;
    const std::vector<unsigned char> image = resource(static_cast<int>(le(group, entry + 12, 2)), 3 /* RT_ICON */);
    const std::size_t image_offset = le(ico, file_entry + 12, 4), image_size = le(ico, file_entry + 8, 4);
    // Guards the iterators below, which must not run past the end of the file.
    ASSERT_LE(image_offset + image_size, ico.size());
    EXPECT_EQ(image, std::vector<unsigned char>(ico.begin() + static_cast<std::ptrdiff_t>(image_offset),
                                                ico.begin() + static_cast<std::ptrdiff_t>(image_offset + image_size)))
        << "image " << i;
    EXPECT_EQ(le(group, entry + 8, 4), image_size) << i;
  }

  for (const int size : {16, 32}) {
    const HANDLE icon = LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
    BITMAP bitmap{};
    // An icon without a colour bitmap keeps both its masks stacked in hbmMask, at double height,
    // so only the width is compared.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    // GetIconInfo creates these bitmaps for the caller, who must delete them apart from the icon.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(static_cast<HICON>(icon));
  }
}

TEST_F(GlimvaneExeResources, CarriesBothPicturesAndADpiAwareManifest) {
  for (const auto& [id, file] : {std::pair{101, L"picture1.bmp"}, std::pair{102, L"picture2.bmp"}}) {
    const std::vector<unsigned char> committed = file_beside_test(file);
    // Without this check, begin() + 14 would be out of range for a missing or short file.
    ASSERT_GT(committed.size(), 14u);
    EXPECT_EQ(resource(id, 2 /* RT_BITMAP */), std::vector<unsigned char>(committed.begin() + 14, committed.end()))
        << "the bitmap file without its 14-byte file header";
  }
  const std::vector<unsigned char> manifest = resource(1, 24 /* RT_MANIFEST */);
  const std::string text(manifest.begin(), manifest.end());
  // Only the end of the element is sought, so attributes in its opening tag do not matter. A
  // missing manifest gives an empty text and fails here.
  EXPECT_NE(text.find(">true</dpiAware>"), std::string::npos) << text;
}

// The program as started from Explorer: its window, then Command1 and the
// readout driven by messages from this process.
class RunningGlimvane : public ::testing::Test {
protected:
  RunningGlimvane() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The path is quoted because it may contain spaces. CreateProcessW may write to its command
    // line, so it gets a modifiable string.
    std::wstring command = L"\"" + exe_path() + L"\"";
    started_ = CreateProcessW(exe_path().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_);
    EXPECT_TRUE(started_);
    if (!started_) return;
    WaitForInputIdle(process_.hProcess, 10000);
    // An idle process need not show its window yet, so the window is polled for. The condition
    // also sets form_, which stays null if none appears in 10 seconds.
    pump_until([this] { return (form_ = find_form()) != nullptr && IsWindowVisible(form_); }, 10000);
  }

  ~RunningGlimvane() override {
    if (!started_) return;
    // A test that failed before closing the window leaves the program running; it is ended here so
    // that it does not outlive the test.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  // Called by EnumWindows with a pair that carries the process id in and the window out. Matching
  // the process as well as the class keeps another running copy from being picked. Returning FALSE
  // ends the search.
  static BOOL CALLBACK match_form(HWND hwnd, LPARAM lparam) {
    auto* search = reinterpret_cast<std::pair<DWORD, HWND>*>(lparam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (owner == search->first && std::wcscmp(name, L"GlimvaneForm") == 0) search->second = hwnd;
    return search->second == nullptr;
  }

  HWND find_form() const {
    std::pair<DWORD, HWND> search{process_.dwProcessId, nullptr};
    EnumWindows(match_form, reinterpret_cast<LPARAM>(&search));
    return search.second;
  }

  // The program handles a posted move in its own time, so the title is awaited. The last title is
  // returned even after a timeout, so that a failure prints it.
  std::wstring title_when(const std::wstring& expected) const {
    pump_until([&] { return window_text(form_) == expected; }, 3000);
    return window_text(form_);
  }

  void post_move(HWND box, int x, int y) const {
    // Each coordinate travels as a signed 16-bit half: -5 is sent as 0xFFFB.
    PostMessageW(box, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))));
  }

  PROCESS_INFORMATION process_{};
  BOOL started_ = FALSE;
  HWND form_ = nullptr;
};

TEST_F(RunningGlimvane, OpensItsWindowScalesOnCommand1AndEndsWhenClosed) {
  ASSERT_NE(form_, nullptr) << "no window of glimvane.exe";
  EXPECT_EQ(window_text(form_), L"Form1");
  RECT client;
  GetClientRect(form_, &client);
  // 626 x 326 pixels are 9390 x 4890 twips at 15 twips per pixel.
  EXPECT_EQ(client.right, 626);
  EXPECT_EQ(client.bottom, 326);

  const HWND command1 = FindWindowExW(form_, nullptr, L"Button", L"Command1");
  const HWND command2 = FindWindowExW(form_, nullptr, L"Button", L"Command2");
  const HWND picture3 = FindWindowExW(form_, nullptr, L"GlimvanePictureBox", L"Picture3");
  ASSERT_NE(command1, nullptr);
  ASSERT_NE(command2, nullptr);
  ASSERT_NE(picture3, nullptr);

  // SendMessageW returns once the click has been handled, so the new size can be read without
  // waiting.
  SendMessageW(command1, BM_CLICK, 0, 0);
  RECT box;
  GetClientRect(picture3, &box);
  EXPECT_EQ(box.right, 256);
  EXPECT_EQ(box.bottom, 256);

  struct Move {
    int x, y;
    const wchar_t* title;
  };
  // Each title differs from the one before it, so a stale title cannot pass for the new one.
  // Numbers that are not negative start with a space, where -1 has its sign.
  const Move moves[] = {{10, 10, L" 85 85 85"}, {0, 0, L" 255 255 255"}, {-5, 10, L"-1 0 0"}, {45, 37, L" 0 0 0"}}; // (180, 148) of Picture2 lies on its black circle
  for (const auto& move : moves) {
    post_move(picture3, move.x, move.y);
    EXPECT_EQ(title_when(move.title), move.title) << move.x << "," << move.y;
  }
  SendMessageW(command2, BM_CLICK, 0, 0);
  // When no change is expected there is nothing to wait for, so a fixed time is given for an
  // unwanted one to show.
  pump_until([] { return false; }, 200);
  EXPECT_EQ(window_text(form_), L" 0 0 0") << "Command2 changes nothing";

  PostMessageW(form_, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process_.hProcess, 10000), WAIT_OBJECT_0) << "closing the window ends glimvane";
  // Starts at a value other than 0, so a failed query cannot look like a clean exit.
  DWORD code = 99;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

} // namespace
