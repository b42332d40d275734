# 32-bit x86 Linux with clang -m32 on an x86-64 Debian host (gcc-multilib
# and g++-multilib for the 32-bit C and C++ runtimes, zlib1g-dev:i386 and
# libdeflate-dev:i386 for the libraries): the fuzz32 preset, which runs the
# 32-bit code of the library (the i686 libdeflate copy, the SSE2 paths) under
# libFuzzer. The -m32 is in the preset's flags, beside the sanitizers.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
# find_library and find_package look in the i386 multiarch directories.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
