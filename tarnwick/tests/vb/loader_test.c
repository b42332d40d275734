/* TarnwickLoad as tarnwick.bas writes it, run: vb_to_c.py translates the
   module into loader_vb.c (included below) for this program's bitness and
   VB (VBA7, or VB6 with TW_VB6), and each scenario calls the translated
   TarnwickLoad, TarnwickLoadError and TarnwickLoadedFrom, then a Declare
   of the module (AxB, bound by its ordinal as VB binds it) where the DLL
   should be loaded.

   The program lies in a folder without tarnwick.dll (bin/without-dll); the
   DLL as built is one folder above, the other bitness's DLL in the other
   build tree (build/win64/bin for build/win32, and the reverse) or, where
   that is not built, a file that is no DLL, which Windows refuses in the
   same way (193). Every scenario starts with no tarnwick.dll in the
   process, and frees all it loaded. For the decoy beside the host the
   program runs a copy of itself with a tarnwick.dll beside that copy. */
#include "loader_vb.c"

#include <wchar.h>

static const wchar_t *const own_kind = sizeof(void *) == 8 ? L"windows64" : L"windows";
static const wchar_t *const other_kind = sizeof(void *) == 8 ? L"windows" : L"windows64";

static wchar_t built_dll[MAX_PATH], other_dll[MAX_PATH], root[MAX_PATH];
static int failures;

static void join(wchar_t *out, const wchar_t *a, const wchar_t *b)
{
    swprintf(out, MAX_PATH, L"%ls\\%ls", a, b);
}

static vbstr vb_w(const wchar_t *text)
{
    return vb_from((const uint16_t *)text, (int32_t)wcslen(text));
}

static int vb_equal_w(vbstr s, const wchar_t *text)
{
    return vb_len(s) == (int32_t)wcslen(text) && memcmp(s, text, 2 * wcslen(text)) == 0;
}

static void free_all(void)
{
    for (HMODULE m; (m = GetModuleHandleW(L"tarnwick.dll")) != NULL;)
        if (!FreeLibrary(m))
            break;
    vb_unbind();
    vb_init();
}

static void make_dir(const wchar_t *path)
{
    if (!CreateDirectoryW(path, NULL) && GetLastError() != ERROR_ALREADY_EXISTS) {
        fprintf(stderr, "cannot make %ls: %lu\n", path, GetLastError());
        exit(2);
    }
}

/* folder\file from the given DLL (NULL: a file that is no DLL). */
static void put_dll(const wchar_t *folder, const wchar_t *from)
{
    wchar_t to[MAX_PATH];
    join(to, folder, L"tarnwick.dll");
    if (from != NULL && GetFileAttributesW(from) != INVALID_FILE_ATTRIBUTES) {
        if (!CopyFileW(from, to, FALSE)) {
            fprintf(stderr, "cannot copy %ls: %lu\n", from, GetLastError());
            exit(2);
        }
        return;
    }
    HANDLE h = CreateFileW(to, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    const char junk[] = "not a DLL, but 64 bytes or more of it, as a DLL of another kind would be...";
    DWORD written;
    WriteFile(h, junk, sizeof junk, &written, NULL);
    CloseHandle(h);
}

/* folder\tarnwick.dll, the built DLL with the file version of its version
   resource (the high half, major * 65536 + minor) set to high. */
static void put_versioned_dll(const wchar_t *folder, uint32_t high)
{
    wchar_t to[MAX_PATH];
    put_dll(folder, built_dll);
    join(to, folder, L"tarnwick.dll");
    HANDLE h = CreateFileW(to, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    DWORD size = GetFileSize(h, NULL), done;
    uint8_t *bytes = malloc(size);
    ReadFile(h, bytes, size, &done, NULL);
    int patched = 0;
    for (DWORD i = 0; i + 16 <= size; i += 4) {
        uint32_t word;
        memcpy(&word, bytes + i, 4);
        if (word == 0xFEEF04BDu) {  /* VS_FIXEDFILEINFO */
            memcpy(bytes + i + 8, &high, 4);
            patched = 1;
            break;
        }
    }
    SetFilePointer(h, 0, NULL, FILE_BEGIN);
    WriteFile(h, bytes, size, &done, NULL);
    CloseHandle(h);
    free(bytes);
    if (!patched) {
        fprintf(stderr, "no version resource in %ls\n", to);
        exit(2);
    }
}

/* A kit: folder\windows\ and folder\windows64\, each with its DLL; dll:
   the path of the one this program's bitness takes. */
static void make_kit(const wchar_t *folder, wchar_t *dll)
{
    wchar_t own[MAX_PATH], other[MAX_PATH];
    make_dir(folder);
    join(own, folder, own_kind);
    join(other, folder, other_kind);
    make_dir(own);
    make_dir(other);
    put_dll(own, built_dll);
    put_dll(other, other_dll);
    join(dll, own, L"tarnwick.dll");
}

/* Deletes folder and everything in it. */
static void remove_tree(const wchar_t *folder)
{
    wchar_t pattern[MAX_PATH], path[MAX_PATH];
    WIN32_FIND_DATAW found;
    join(pattern, folder, L"*");
    HANDLE h = FindFirstFileW(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
                continue;
            join(path, folder, found.cFileName);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(path);
            else
                DeleteFileW(path);
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    RemoveDirectoryW(folder);
}

/* The expected outcome of one TarnwickLoad call. */
static void expect(const char *what, const wchar_t *folder, int16_t loaded, int32_t code, const wchar_t *from)
{
    int16_t result = p_tarnwickload(vb_w(folder));
    int32_t error = p_tarnwickloaderror();
    vbstr path = p_tarnwickloadedfrom();
    int ok = result == loaded && error == code && vb_equal_w(path, from ? from : L"");
    if (ok && loaded) {
        /* The Declares now bind the module loaded from there: AxB at #1. */
        double product = d_axb(6.0, 7.0);
        if (product != 42.0) {
            printf("FAILED %s: AxB gives %g\n", what, product);
            failures++;
            return;
        }
    }
    printf("%s %s: TarnwickLoad %d, TarnwickLoadError %ld (0x%lx), TarnwickLoadedFrom \"%ls\"\n",
           ok ? "ok" : "FAILED", what, result, (long)error, (unsigned long)error,
           (const wchar_t *)(path ? path : (vbstr)u""));
    if (!ok) {
        printf("    expected %d, %ld, \"%ls\"\n", loaded, (long)code, from ? from : L"");
        failures++;
    }
}

/* The decoy beside the host: this program, copied into a folder with a
   tarnwick.dll beside it, runs as a host whose first Declare call loads
   that DLL (Windows searches the program's folder first), then calls
   TarnwickLoad with the kit that TW_VB_KIT names. */
static int beside_host(void)
{
    wchar_t kit[MAX_PATH], own_dll[MAX_PATH], kit_dll[MAX_PATH];
    GetEnvironmentVariableW(L"TW_VB_KIT", kit, MAX_PATH);
    GetModuleFileNameW(NULL, own_dll, MAX_PATH);
    wcscpy(wcsrchr(own_dll, L'\\') + 1, L"tarnwick.dll");
    swprintf(kit_dll, MAX_PATH, L"%ls\\%ls\\tarnwick.dll", kit, own_kind);
    vb_init();
    double early = d_axb(2.0, 3.0);  /* a Declare, called first */
    if (early != 6.0) {
        printf("FAILED: the host's first Declare gave %g\n", early);
        return 1;
    }
    expect("a decoy beside the host, loaded by its first Declare", kit, 0, 0x20000001, own_dll);
    /* And without it, the same host loads the kit's. */
    FreeLibrary(GetModuleHandleW(L"tarnwick.dll"));
    vb_unbind();
    expect("the same host once the decoy is unloaded", kit, -1, 0, kit_dll);
    return failures;
}

static void run_beside_host(const wchar_t *kit)
{
    wchar_t host[MAX_PATH], host_exe[MAX_PATH], exe[MAX_PATH];
    join(host, root, L"host");
    make_dir(host);
    put_dll(host, built_dll);
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    join(host_exe, host, L"host.exe");
    if (!CopyFileW(exe, host_exe, FALSE)) {
        printf("FAILED: cannot copy this program: %lu\n", GetLastError());
        failures++;
        return;
    }
    SetEnvironmentVariableW(L"TW_VB_KIT", kit);
    SetEnvironmentVariableW(L"TW_VB_BESIDE_HOST", L"1");
    STARTUPINFOW start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION child;
    wchar_t command[MAX_PATH + 2];
    swprintf(command, MAX_PATH + 2, L"\"%ls\"", host_exe);
    fflush(stdout);
    if (!CreateProcessW(host_exe, command, NULL, NULL, TRUE, 0, NULL, host, &start, &child)) {
        printf("FAILED: cannot start the host: %lu\n", GetLastError());
        failures++;
    } else {
        DWORD code = 1;
        WaitForSingleObject(child.hProcess, 60000);
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        if (code != 0) {
            printf("FAILED: the host beside its decoy (exit %lu)\n", code);
            failures++;
        }
    }
    SetEnvironmentVariableW(L"TW_VB_BESIDE_HOST", NULL);
    SetEnvironmentVariableW(L"TW_VB_KIT", NULL);
}

int main(void)
{
    wchar_t exe[MAX_PATH], temp[MAX_PATH];
    if (GetEnvironmentVariableW(L"TW_VB_BESIDE_HOST", temp, MAX_PATH) > 0)
        return beside_host();
    GetModuleFileNameW(NULL, exe, MAX_PATH);
    *wcsrchr(exe, L'\\') = 0;  /* bin\without-dll */
    *wcsrchr(exe, L'\\') = 0;  /* bin */
    join(built_dll, exe, L"tarnwick.dll");
    *wcsrchr(exe, L'\\') = 0;  /* build\<preset> */
    *wcsrchr(exe, L'\\') = 0;  /* build */
    swprintf(other_dll, MAX_PATH, L"%ls\\%ls\\bin\\tarnwick.dll", exe, sizeof(void *) == 8 ? L"win32" : L"win64");
    GetTempPathW(MAX_PATH, temp);
    swprintf(root, MAX_PATH, L"%lstw-vb-loader-%lu-%lu", temp, GetCurrentProcessId(), GetTickCount());
    make_dir(root);
    printf("the DLL: %ls\nthe other bitness's: %ls%ls\n", built_dll, other_dll,
           GetFileAttributesW(other_dll) == INVALID_FILE_ATTRIBUTES ? L" (not built: a file that is no DLL)" : L"");
    if (GetModuleHandleW(L"tarnwick.dll") != NULL) {
        printf("FAILED: tarnwick.dll loaded before the test\n");
        return 1;
    }
    vb_init();

    wchar_t kit[MAX_PATH], kit_dll[MAX_PATH], plain[MAX_PATH], plain_dll[MAX_PATH];
    join(kit, root, L"kit folder");  /* a space, as in most Office paths */
    make_kit(kit, kit_dll);
    join(plain, root, L"dll folder");
    make_dir(plain);
    put_dll(plain, built_dll);
    join(plain_dll, plain, L"tarnwick.dll");

    /* The kit and the DLL's own folder; a second call, the same folder with
       a backslash and in another case. */
    wchar_t kit_slash[MAX_PATH], kit_upper[MAX_PATH];
    swprintf(kit_slash, MAX_PATH, L"%ls\\", kit);
    wcscpy(kit_upper, kit);
    CharUpperW(kit_upper);
    expect("the kit", kit, -1, 0, kit_dll);
    expect("the kit again", kit, -1, 0, kit_dll);
    expect("the kit again, with a backslash, in capitals", kit_upper, -1, 0, kit_dll);
    expect("the kit again, its folder with a backslash", kit_slash, -1, 0, kit_dll);
    /* A VBA reset (End, the Reset button): the module's variables cleared
       and its Declares bound anew, the DLL still loaded. */
    vb_init();
    vb_unbind();
    expect("the kit again after a reset", kit, -1, 0, kit_dll);
    /* Three references: TarnwickLoad's first call, and AxB's binding before
       and after the reset (VB loads a Declare's DLL by name when it binds
       it); the calls after the first, the one after the reset too, took
       none. */
    for (int i = 0; i < 3; i++)
        FreeLibrary(GetModuleHandleW(L"tarnwick.dll"));
    if (GetModuleHandleW(L"tarnwick.dll") != NULL) {
        printf("FAILED: a second call loaded the DLL again\n");
        failures++;
    }
    free_all();
    expect("the DLL's own folder", plain, -1, 0, plain_dll);
    /* Another folder, once a DLL is loaded from the first: that one. */
    expect("another folder after the first", kit, 0, 0x20000001, plain_dll);
    free_all();

    /* A decoy: a tarnwick.dll that a Declare loaded from beside the host
       before TarnwickLoad ran, one from the search path (the DLL directory
       of the process), and one that another add-in loaded by its full
       path. */
    run_beside_host(kit);
    wchar_t decoy[MAX_PATH], decoy_dll[MAX_PATH];
    join(decoy, root, L"on the search path");
    make_dir(decoy);
    put_dll(decoy, built_dll);
    join(decoy_dll, decoy, L"tarnwick.dll");
    SetDllDirectoryW(decoy);
    double early = d_axb(2.0, 3.0);  /* a Declare, called first */
    SetDllDirectoryW(NULL);
    if (early != 6.0 || GetModuleHandleW(L"tarnwick.dll") == NULL) {
        printf("FAILED: the decoy beside the host did not load (%g)\n", early);
        failures++;
    }
    expect("a decoy loaded from the search path by a Declare", kit, 0, 0x20000001, decoy_dll);
    free_all();
    if (LoadLibraryW(decoy_dll) == NULL) {
        printf("FAILED: the decoy by its full path did not load\n");
        failures++;
    }
    expect("a decoy loaded by its full path", kit, 0, 0x20000001, decoy_dll);
    free_all();

    /* The other bitness's DLL alone, in the DLL's own folder; a folder that
       is not there; no folder. */
    wchar_t other_folder[MAX_PATH], missing[MAX_PATH];
    join(other_folder, root, L"other bitness");
    make_dir(other_folder);
    put_dll(other_folder, other_dll);
    expect("the other bitness's DLL", other_folder, 0, 193, NULL);
    free_all();
    join(missing, root, L"not there");
    expect("a folder that is not there", missing, 0, 126, NULL);
    free_all();
    expect("no folder (a document not saved)", L"", 0, 0x20000003, NULL);
    free_all();

    /* The file version: 0.9 is older than the module, 1.1 and 2.0 newer. */
    static const struct { const wchar_t *name; uint32_t high; int16_t loaded; int32_t code; } versions[] = {
        {L"version 0.9", 0x00000009, 0, 0x20000004},
        {L"version 1.1", 0x00010001, -1, 0},
        {L"version 2.0", 0x00020000, -1, 0},
    };
    for (size_t i = 0; i < sizeof versions / sizeof versions[0]; i++) {
        wchar_t folder[MAX_PATH], dll[MAX_PATH];
        char what[64];
        join(folder, root, versions[i].name);
        make_dir(folder);
        put_versioned_dll(folder, versions[i].high);
        join(dll, folder, L"tarnwick.dll");
        snprintf(what, sizeof what, "a DLL of %ls", versions[i].name);
        expect(what, folder, versions[i].loaded, versions[i].code, dll);
        free_all();
    }

    /* A path with characters outside every code page. */
    wchar_t wide[MAX_PATH], wide_dll[MAX_PATH];
    join(wide, root, L"\u00c4rger \u65e5\u672c \u0416");
    make_kit(wide, wide_dll);
    expect("a path outside the code page", wide, -1, 0, wide_dll);
    free_all();

    /* OneDrive: the web address a synchronised document reports, with the
       variable of its OneDrive set, and without. */
    wchar_t personal[MAX_PATH], business[MAX_PATH], synced[MAX_PATH], synced_dll[MAX_PATH];
    join(personal, root, L"OneDrive");
    join(business, root, L"OneDrive - Contoso");
    make_dir(personal);
    make_dir(business);
    wchar_t tools[MAX_PATH];
    join(tools, personal, L"Tools");
    make_dir(tools);
    join(synced, tools, L"tarnwick kit");
    make_kit(synced, synced_dll);
    SetEnvironmentVariableW(L"OneDrive", NULL);
    SetEnvironmentVariableW(L"OneDriveCommercial", NULL);
    SetEnvironmentVariableW(L"OneDriveConsumer", personal);
    expect("a OneDrive address, OneDriveConsumer set",
           L"https://d.docs.live.net/1a2b3c4d5e6f/Tools/tarnwick%20kit", -1, 0, synced_dll);
    free_all();
    SetEnvironmentVariableW(L"OneDriveConsumer", NULL);
    expect("a OneDrive address, no variable",
           L"https://d.docs.live.net/1a2b3c4d5e6f/Tools/tarnwick%20kit", 0, 0x20000002, NULL);
    free_all();
    wchar_t work[MAX_PATH], work_dll[MAX_PATH];
    join(work, business, L"tarnwick kit");
    make_kit(work, work_dll);
    SetEnvironmentVariableW(L"OneDriveCommercial", business);
    expect("a OneDrive for work address, OneDriveCommercial set",
           L"https://contoso-my.sharepoint.com/personal/ann_contoso_com/Documents/tarnwick kit", -1, 0, work_dll);
    free_all();
    expect("a SharePoint site's address",
           L"https://contoso.sharepoint.com/sites/Team/Shared Documents/tarnwick kit", 0, 0x20000002, NULL);
    free_all();
    SetEnvironmentVariableW(L"OneDriveCommercial", NULL);
    SetEnvironmentVariableW(L"OneDrive", business);
    expect("a OneDrive for work address, only OneDrive set",
           L"https://contoso-my.sharepoint.com/personal/ann_contoso_com/Documents/tarnwick kit", -1, 0, work_dll);
    free_all();

    remove_tree(root);
    if (GetFileAttributesW(root) != INVALID_FILE_ATTRIBUTES) {
        printf("FAILED: %ls is still there\n", root);
        failures++;
    }
    printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
