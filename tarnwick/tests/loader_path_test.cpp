// What TarnwickLoad in tarnwick.bas relies on, as Windows (here Wine) does
// it: once LoadLibraryW has loaded tarnwick.dll by its full path from a
// folder that is not on the search path, the plain name that a VB Declare
// loads, LoadLibraryA("tarnwick.dll"), gives the same module from any current
// folder, and the exports bound through it work.
//
// This program is built into a folder of its own, without the DLL beside it
// (Windows searches the program's folder first). It copies the built DLL into
// a temporary folder, in the two layouts the loader accepts, and proves each
// time that the plain name fails before the full-path load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <windows.h>

#include "tarnwick.h"

namespace {

// The kit's folder of this DLL's kind, as TarnwickLoad picks it with #If Win64.
const wchar_t *const kKitFolder = sizeof(void *) == 8 ? L"windows64" : L"windows";

std::wstring own_folder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring s(path, n);
    return s.substr(0, s.find_last_of(L'\\'));
}

// The DLL as built: one folder above this program's.
std::wstring built_dll()
{
    const std::wstring here = own_folder();
    return here.substr(0, here.find_last_of(L'\\')) + L"\\tarnwick.dll";
}

std::wstring module_path(HMODULE module)
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    return std::wstring(path, n);
}

// A loader in the manner of TarnwickLoad (whose own VB code runs in
// vb/loader_test.c): a tarnwick.dll already in the process is taken as it is;
// otherwise folder\<kit folder>\tarnwick.dll, then, only where that file is
// not there, folder\tarnwick.dll.
HMODULE load_like_tarnwick_load(const std::wstring &folder)
{
    HMODULE module = GetModuleHandleW(L"tarnwick.dll");
    if (module != nullptr)
        return module;
    module = LoadLibraryW((folder + L"\\" + kKitFolder + L"\\tarnwick.dll").c_str());
    if (module == nullptr) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_MOD_NOT_FOUND)
            module = LoadLibraryW((folder + L"\\tarnwick.dll").c_str());
    }
    return module;
}

// The export name of module, typed like its declaration in tarnwick.h.
template <typename Fn>
Fn bind(HMODULE module, const char *name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}

struct Layout {
    const char *what;
    bool kit;  // the unpacked kit (DLL in its kind's folder) or the DLL's own folder
};

class LoaderPath : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        root_ = std::wstring(temp) + L"tw-loader-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + std::to_wstring(GetTickCount());
        folder_ = root_ + L"\\kit folder";  // a space, as in most Office paths
        dll_dir_ = GetParam().kit ? folder_ + L"\\" + kKitFolder : folder_;
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        if (GetParam().kit) {
            ASSERT_TRUE(CreateDirectoryW(dll_dir_.c_str(), nullptr));
        }
        ASSERT_TRUE(CreateDirectoryW((root_ + L"\\elsewhere").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((root_ + L"\\later").c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(built_dll().c_str(), (dll_dir_ + L"\\tarnwick.dll").c_str(), TRUE))
            << "copy of the built DLL; GetLastError " << GetLastError();
        GetCurrentDirectoryW(MAX_PATH, saved_cwd_);
    }

    void TearDown() override
    {
        // Every reference this test took, so the DLL file can go.
        for (HMODULE m; (m = GetModuleHandleW(L"tarnwick.dll")) != nullptr;)
            if (!FreeLibrary(m))
                break;
        SetCurrentDirectoryW(saved_cwd_);
        DeleteFileW((dll_dir_ + L"\\tarnwick.dll").c_str());
        if (GetParam().kit)
            RemoveDirectoryW(dll_dir_.c_str());
        RemoveDirectoryW(folder_.c_str());
        RemoveDirectoryW((root_ + L"\\elsewhere").c_str());
        RemoveDirectoryW((root_ + L"\\later").c_str());
        RemoveDirectoryW(root_.c_str());
    }

    std::wstring root_, folder_, dll_dir_;
    wchar_t saved_cwd_[MAX_PATH] = {};
};

TEST_P(LoaderPath, PlainNameFindsTheModuleLoadedByFullPath)
{
    // Not on the search path: neither beside this program nor in the current
    // folder. Otherwise the test would prove nothing.
    ASSERT_TRUE(SetCurrentDirectoryW((root_ + L"\\elsewhere").c_str()));
    ASSERT_EQ(GetModuleHandleW(L"tarnwick.dll"), nullptr) << "loaded before the test";
    HMODULE early = LoadLibraryA("tarnwick.dll");
    if (early != nullptr) {
        const std::wstring where = module_path(early);
        FreeLibrary(early);
        FAIL() << "tarnwick.dll is on the search path: " << std::string(where.begin(), where.end());
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    HMODULE module = load_like_tarnwick_load(folder_);
    ASSERT_NE(module, nullptr) << "GetLastError " << GetLastError();
    EXPECT_EQ(module_path(module), dll_dir_ + L"\\tarnwick.dll");

    // As a Declare binds it, from another current folder; the exports bound
    // through the plain name work.
    ASSERT_TRUE(SetCurrentDirectoryW((root_ + L"\\later").c_str()));
    HMODULE by_name = LoadLibraryA("tarnwick.dll");
    ASSERT_EQ(by_name, module);
    auto axb = bind<decltype(&AxB)>(by_name, "AxB");
    auto hash = bind<decltype(&VBhash)>(by_name, "VBhash");
    auto rem = bind<decltype(&VBPSysRem)>(by_name, "VBPSysRem");
    ASSERT_NE(axb, nullptr);
    ASSERT_NE(hash, nullptr);
    ASSERT_NE(rem, nullptr);
    EXPECT_EQ(axb(6.0, 7.0), 42.0);
    EXPECT_EQ(hash("hello", 256), 160);
    Particle pool[2] = {};
    pool[0].alive = 1;
    pool[0].age = 1.5f;
    pool[1].alive = 1;
    pool[1].age = 0.5f;
    EXPECT_EQ(rem(pool, 2), 0);
    EXPECT_EQ(pool[0].alive, 0);
    EXPECT_EQ(pool[1].alive, 1);
    ASSERT_TRUE(FreeLibrary(by_name));

    // Calling the loader again, with any folder, takes the loaded module and
    // loads no second one.
    EXPECT_EQ(load_like_tarnwick_load(root_ + L"\\elsewhere"), module);

    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(L"tarnwick.dll"), nullptr) << "a reference too many";
}

// A kit whose DLL is there but cannot be loaded (here not a DLL at all, as a
// damaged download would be): the loader reports that file's error, not the
// "not found" of the DLL's-own-folder layout that it would otherwise try next.
TEST(LoaderRefusal, AKitDllThatIsThereButRefusedKeepsItsOwnError)
{
    wchar_t temp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"tw-refused-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring kind = folder + L"\\" + kKitFolder, file = kind + L"\\tarnwick.dll";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(kind.c_str(), nullptr));
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const char junk[] = "not a DLL, but 64 bytes or more of it: a download cut short, say..";
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, junk, sizeof junk, &written, nullptr));
    CloseHandle(h);

    ASSERT_EQ(GetModuleHandleW(L"tarnwick.dll"), nullptr) << "loaded before the test";
    EXPECT_EQ(load_like_tarnwick_load(folder), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

    DeleteFileW(file.c_str());
    RemoveDirectoryW(kind.c_str());
    RemoveDirectoryW(folder.c_str());
}

std::string layout_name(const ::testing::TestParamInfo<Layout> &layout)
{
    return layout.param.what;
}

INSTANTIATE_TEST_SUITE_P(Layouts, LoaderPath,
                         ::testing::Values(Layout{"kit", true}, Layout{"dll_folder", false}),
                         layout_name);

} // namespace
