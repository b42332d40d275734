// Kinds of instruction of the AVX-512 particle step on their own, batch after
// batch, in independent chains in registers (step_mix.cpp): the least time
// those instructions alone take on this CPU. calc_bench times them over the
// step's floor beside the step itself. Call only where the CPU has AVX-512
// (F and VL).
#pragma once

#include <cstdint>

// The adds and subtractions and the conversions between float and double of
// `batches` batches of eight records, at frame-sized angles and at angles up
// to 100 rad.
void frame_adds_converts(int64_t batches) noexcept;
void large_adds_converts(int64_t batches) noexcept;

// The same with the step's multiplies and shuffles: all its vector
// arithmetic but the bit operations and comparisons, and none of its loads
// and stores.
void frame_vector_ops(int64_t batches) noexcept;
void large_vector_ops(int64_t batches) noexcept;

// The adds, the conversions, the comparisons and the shifts: every one of
// the step's instructions that takes turns with its adds on the same units
// (issue_rate.cpp), so the least time the step can take on this CPU.
void frame_add_unit_ops(int64_t batches) noexcept;
void large_add_unit_ops(int64_t batches) noexcept;
