// Attributes of an exported entry point. Every export is a thin shim over an
// internal function of the tw namespace, declared as
//     TW_EXPORT int32_t TW_CALL VBname(...) noexcept
// Windows: names and ordinals come from resources/tarnwick.def (32-bit) or
// resources/tarnwick-x86_64.def (64-bit). 32-bit VB callers keep the stack
// only 4-byte aligned, so each export realigns it on entry before any SSE2
// code can spill to an aligned stack slot; the x86-64 convention keeps it
// aligned, and there the realignment only costs a few instructions.
// Linux: the library is built with hidden visibility; only exports are seen.
#pragma once

#include "tarnwick.h"

#if defined(_WIN32)
#  define TW_EXPORT extern "C" __attribute__((force_align_arg_pointer))
#else
#  define TW_EXPORT extern "C" __attribute__((visibility("default")))
#endif
