// The load hook: DllMain on Windows; on Linux the same steps run from the
// shared library's load-time initialisation and unload. In both cases the
// runtime constructs the library's static objects (the skeleton registry)
// before the hook runs, and destroys them after its detach step.
#include <ctime>

#include "frame/library_state.h"

#if defined(_WIN32)

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH)
        tw::library_attach(module, static_cast<int64_t>(std::time(nullptr)));
    else if (reason == DLL_PROCESS_DETACH)
        tw::library_detach();
    return TRUE; // never refuse a load or a thread notification
}

#else

#include <dlfcn.h>

namespace {

// Any address inside this library identifies it, as a module handle does.
void *own_module()
{
    Dl_info info{};
    static const int anchor = 0;
    return dladdr(&anchor, &info) != 0 ? info.dli_fbase : nullptr;
}

// No priority: ELF runs these after every prioritised initialiser, and the
// registry's containers are constructed with a priority (see
// mesh/skeleton_registry.cpp); the detach step runs before the runtime's
// destruction of static objects.
__attribute__((constructor)) void on_load()
{
    tw::library_attach(own_module(), static_cast<int64_t>(std::time(nullptr)));
}

__attribute__((destructor)) void on_unload()
{
    tw::library_detach();
}

} // namespace

#endif
