// Loads the built tarnwick shared library as a host program does: by file
// name with dlopen / LoadLibrary, binding exports by name (and on Windows by
// ordinal). Used by the tests that check the library from the outside.
#pragma once

#include <string>

#include "tarnwick.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace tw_test {

// Where the library under test lies; set by the build (TW_LIBRARY_PATH).
inline const char *library_path()
{
    return TW_LIBRARY_PATH;
}

class HostLibrary {
public:
    HostLibrary() { load(); }
    ~HostLibrary() { unload(); }
    HostLibrary(const HostLibrary &) = delete;
    HostLibrary &operator=(const HostLibrary &) = delete;

    bool loaded() const { return handle_ != nullptr; }

    void load()
    {
        if (handle_ == nullptr) {
#if defined(_WIN32)
            handle_ = LoadLibraryA(library_path());
#else
            handle_ = dlopen(library_path(), RTLD_NOW | RTLD_LOCAL);
#endif
        }
    }

    // Unloads the library; returns false when the loader refused.
    bool unload()
    {
        if (handle_ == nullptr)
            return true;
#if defined(_WIN32)
        const bool ok = FreeLibrary(static_cast<HMODULE>(handle_)) != 0;
#else
        const bool ok = dlclose(handle_) == 0;
#endif
        handle_ = nullptr;
        return ok;
    }

    void *symbol(const char *name) const
    {
#if defined(_WIN32)
        return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
        return dlsym(handle_, name);
#endif
    }

#if defined(_WIN32)
    void *ordinal(unsigned number) const
    {
        return reinterpret_cast<void *>(
            GetProcAddress(static_cast<HMODULE>(handle_), MAKEINTRESOURCEA(number)));
    }
    HMODULE module() const { return static_cast<HMODULE>(handle_); }
#endif

    // The export `name`, typed like the function `decl` of tarnwick.h:
    //     auto spawn = lib.get<decltype(&VBPSysSpawn)>("VBPSysSpawn");
    template <typename Fn>
    Fn get(const char *name) const
    {
        return reinterpret_cast<Fn>(symbol(name));
    }

private:
    void *handle_ = nullptr;
};

// Binds an export by its own name with the type of its declaration:
//     auto spawn = TW_BIND(lib, VBPSysSpawn);
#define TW_BIND(lib, name) ((lib).get<decltype(&::name)>(#name))

} // namespace tw_test
