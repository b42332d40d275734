// The export table as a host sees it: every name resolves (and on Windows
// its fixed ordinal gives the same address, ordinals 17 to 19 give nothing),
// the DLL imports system DLLs only, and its version resource and icon read
// back through the Windows API.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "host_library.h"

namespace {

// Pairs a name with its fixed ordinal. The ordinal is looked up only in the Windows build;
// elsewhere the name alone is tested.
struct Export {
    const char *name;
    unsigned ordinal;
};

// Ordinals run from 1 to 16 and from 20 to 24, which makes 21 names. A new entry also changes the
// literal counts in the directory test below, and one placed at 17 to 19 or 25 changes the list of
// empty ordinals.
const Export kExports[] = {
    {"AxB", 1}, {"AxBpCxD", 2}, {"VBvertmix", 3}, {"brefe", 4},
    {"VBvertmixA", 5}, {"VBcompress", 6}, {"VBdecompress", 7}, {"VBVertexBlendA", 8},
    {"VBls", 9}, {"VBrs", 10}, {"VBhash", 11}, {"VBhashW", 12},
    {"VBskelSetVertexSize", 13}, {"VBskelSetMeshKeyFrame", 14}, {"VBskelGetNewGroup", 15},
    {"VBtest", 16}, {"VBPSysCreateBB", 20}, {"VBPSysSpawn", 21}, {"VBPSysRem", 22},
    {"VBPSysColor", 23}, {"VBPSysCalc", 24},
};

TEST(ExportTable, EveryNameResolves)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    // A set, so that two names sharing one address leave it smaller than the table and fail the
    // size check after the loop.
    std::set<const void *> addresses;
    for (const Export &e : kExports) {
        const void *by_name = lib.symbol(e.name);
        EXPECT_NE(by_name, nullptr) << e.name;
        addresses.insert(by_name);
#if defined(_WIN32)
        EXPECT_EQ(lib.ordinal(e.ordinal), by_name) << e.name << " @" << e.ordinal;
#endif
    }
    // VBls and VBrs compute the same thing but stay two entries.
    EXPECT_EQ(addresses.size(), std::size(kExports));
    // Decorated or internal names are not exported.
    EXPECT_EQ(lib.symbol("_AxB@16"), nullptr);
    EXPECT_EQ(lib.symbol("AxB@16"), nullptr);
}

#if defined(_WIN32)

TEST(ExportTable, EmptyOrdinalsFindNothing)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    // 17 to 19 are the gap inside the table; 25 is the first ordinal past its end.
    for (const unsigned ordinal : {17u, 18u, 19u, 25u})
        EXPECT_EQ(lib.ordinal(ordinal), nullptr) << ordinal;
}

// Walks the PE headers of the loaded module.
const IMAGE_DATA_DIRECTORY &directory(HMODULE module, int index)
{
    // A module handle is the address at which the image is mapped, so the offsets stored in the
    // headers (RVAs) can be added to it directly.
    const auto *base = reinterpret_cast<const unsigned char *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[index];
}

TEST(ExportTable, DirectoryHoldsTwentyFourEntriesAndTwentyOneNames)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const auto *base = reinterpret_cast<const unsigned char *>(lib.module());
    const auto *exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(
        base + directory(lib.module(), IMAGE_DIRECTORY_ENTRY_EXPORT).VirtualAddress);
    EXPECT_EQ(exports->Base, 1u);
    // The function count spans the ordinals from Base to the highest one, empty slots included: 1
    // to 24 gives 24, while the three slots without a function have no name, leaving 21.
    EXPECT_EQ(exports->NumberOfFunctions, 24u);
    EXPECT_EQ(exports->NumberOfNames, 21u);
    EXPECT_STREQ(reinterpret_cast<const char *>(base + exports->Name), "tarnwick.dll");
}

TEST(ExportTable, ImportsSystemDllsOnly)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    const auto *base = reinterpret_cast<const unsigned char *>(lib.module());
    const auto *import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(
        base + directory(lib.module(), IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress);
    const std::set<std::string> system = {"KERNEL32.DLL", "MSVCRT.DLL", "USER32.DLL", "ADVAPI32.DLL"};
    int count = 0;
    // The descriptor array has no stored length; an entry whose Name is 0 ends it.
    for (; import->Name != 0; ++import, ++count) {
        std::string name = reinterpret_cast<const char *>(base + import->Name);
        // DLL names compare without regard to case, so each is folded to the upper case of the
        // set. The cast keeps a negative char out of toupper, where it would be undefined.
        for (char &ch : name)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(system.count(name)) << "imports " << name;
    }
    // Without this, an empty import table would pass, since the loop would check nothing.
    EXPECT_GT(count, 0);
}

std::string version_string(const std::vector<char> &info, const char *key)
{
    char *value = nullptr;
    UINT length = 0;
    // The path names one language and code page block; strings stored under another block come
    // back as "<missing>".
    const std::string path = std::string("\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void **>(&value), &length))
        return "<missing>";
    // The value points into info, so it is copied out. The length may count the terminator, which
    // strnlen drops.
    return std::string(value, length > 0 ? strnlen(value, length) : 0);
}

TEST(VersionResource, StringsAndFixedVersions)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(lib.module(), path, MAX_PATH), 0u);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    // Must outlive every query below: VerQueryValueA returns pointers into this buffer.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

    EXPECT_EQ(version_string(info, "FileVersion"), "1, 0, 0, 1");
    EXPECT_EQ(version_string(info, "ProductVersion"), "1, 0, 0, 1");
    EXPECT_EQ(version_string(info, "FileDescription"), "tarnwick");
    EXPECT_EQ(version_string(info, "InternalName"), "tarnwick");
    EXPECT_EQ(version_string(info, "ProductName"), "tarnwick");
    EXPECT_EQ(version_string(info, "OriginalFilename"), "tarnwick.dll");
    EXPECT_EQ(version_string(info, "Comments"), "VB accelerated math functions");
    EXPECT_EQ(version_string(info, "CompanyName"), "The tarnwick developers");
    EXPECT_EQ(version_string(info, "LegalCopyright"), "Copyright (C) 2026 The tarnwick developers");

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
}

// The on-disk layout of an icon group resource entry.
#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    // At offset 8; the id follows at 12, for 14 bytes in all. Default alignment would pad the
    // struct to 16, and the memcpy below would then read beyond the last entry.
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(VersionResource, IconGroup101HoldsSmallAndLargeSixteenColourImages)
{
    tw_test::HostLibrary lib;
    ASSERT_TRUE(lib.loaded());
    HRSRC found = FindResourceA(lib.module(), MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    ASSERT_NE(found, nullptr);
    // Points into the loaded module, so it is valid only while lib is and is not freed.
    const auto *group = static_cast<const unsigned char *>(LockResource(LoadResource(lib.module(), found)));
    ASSERT_NE(group, nullptr);
    WORD count;
    // The group header is three 16-bit words with the count last, at offset 4; the entries start
    // at 6.
    std::memcpy(&count, group + 4, 2);
    ASSERT_EQ(count, 2);
    std::set<int> sizes;
    for (int i = 0; i < count; ++i) {
        GroupIconEntry entry;
        // Entries lie 14 bytes apart, at 6 and 20. Copying avoids relying on the alignment of the
        // resource data.
        std::memcpy(&entry, group + 6 + 14 * i, sizeof entry);
        sizes.insert(entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.colors, 16);
        EXPECT_EQ(entry.bit_count, 4);
        // The group holds only descriptions; each id must lead to a separate icon resource with
        // the image itself.
        EXPECT_NE(FindResourceA(lib.module(), MAKEINTRESOURCEA(entry.id), MAKEINTRESOURCEA(3) /* RT_ICON */),
                  nullptr);
    }
    // Comparing whole sets makes the order of the images irrelevant, yet two of the same size
    // would fail.
    EXPECT_EQ(sizes, (std::set<int>{16, 32}));
}

#endif // _WIN32

} // namespace
