// The steps of the colour ramp for one record, shared by every path of
// VBPSysColor. Each rounding point is here once: t is the age widened to
// double, f = (t - time0) / (time1 - time0) in double, and each component is
// c0 + f * (c1 - c0) in double, rounded to float when stored, a NaN as
// kStoredNaN (frame/stored_nan.h).
// Internal linkage: each path's translation unit gets its own copy.
#pragma once

#include <cstdint>

#include "frame/stored_nan.h"
#include "tarnwick.h"

namespace tw {
namespace {

// The last segment, which is never tested: key_count - 1, or 0 when
// key_count is 1 or less (also at INT32_MIN, where key_count - 1 overflows).
inline int32_t ramp_last_segment(int32_t key_count) noexcept
{
    return key_count > 1 ? key_count - 1 : 0;
}

// The lowest segment j < last with time[j] <= t < time[j + 1]; else last
// (ages outside the keys, gaps between unordered times and NaN land there).
inline int32_t ramp_find_segment(const ColorKey *keys, int32_t last, double t) noexcept
{
    for (int32_t j = 0; j < last; ++j)
        if (keys[j].time <= t && t < keys[j + 1].time)
            return j;
    return last;
}

// Ramps of up to this many segments test every segment for every batch.
constexpr int32_t kShortRamp = 16;

// ramp_find_segment for each lane of t (a lane type, lanes_scalar.h) into
// seg[0 .. width), with the times of the keys given by time(j): each segment
// is tested for all lanes at once, and lanes stop being tested once found.
template <class L, class Time>
inline void ramp_find_segments(L t, int32_t last, Time time, int32_t *seg) noexcept
{
    L found(static_cast<double>(last));
    auto open = all_set(t);
    for (int32_t j = 0; j < last; ++j) {
        // lo and hi as named values: so written, gcc keeps the times of a
        // short ramp in registers across batches.
        const L lo(time(j)), hi(time(j + 1));
        const auto in = less_equal(lo, t) & less(t, hi) & open;
        found = select(in, L(static_cast<double>(j)), found);
        open = and_not(open, in);
        // Stopping early pays only on long ramps: the exit depends on the
        // ages, and a mispredicted branch costs more than a few more tests.
        if (last > kShortRamp && !any(open))
            break;
    }
    truncate_to_int32(found, seg);
}

inline double ramp_fraction(const ColorKey *k, double t) noexcept
{
    return (t - k[0].time) / (static_cast<double>(k[1].time) - k[0].time);
}

inline void ramp_color(const ColorKey *k, double f, float *out) noexcept
{
    for (int c = 0; c < 4; ++c)
        out[c] = stored_float(
            static_cast<float>(k[0].color[c] + f * (static_cast<double>(k[1].color[c]) - k[0].color[c])));
}

// One segment with its differences formed once, as ramp_fraction and
// ramp_color form them (so the bits are the same): the vector paths build a
// table of these for ramps of up to kTableSegments segments.
struct alignas(32) RampSegment {
    double c0[4], dc[4]; // key j's colour, key j + 1's minus key j's
    double t0, dt;       // key j's time, key j + 1's minus key j's
};

constexpr int32_t kTableSegments = 16;

// Segments 0 .. last (at most kTableSegments of them) into table.
inline void ramp_table(const ColorKey *keys, int32_t last, RampSegment *table) noexcept
{
    for (int32_t j = 0; j <= last; ++j) {
        const ColorKey *k = keys + j;
        for (int c = 0; c < 4; ++c) {
            table[j].c0[c] = k[0].color[c];
            table[j].dc[c] = static_cast<double>(k[1].color[c]) - k[0].color[c];
        }
        table[j].t0 = k[0].time;
        table[j].dt = static_cast<double>(k[1].time) - k[0].time;
    }
}

// Whether every segment of table[0 .. last] has finite times and colours and
// two different times. Then f is finite for a finite age, and so is
// c0 + f * dc in double (|f| < 2^278, |dc| < 2^129): a colour can come out
// NaN only from a NaN or infinite age, and the vector paths test the ages
// of a batch in place of its colours.
inline bool finite_ramp(const RampSegment *table, int32_t last) noexcept
{
    auto finite = [](double x) { return x - x == 0.0; };
    for (int32_t j = 0; j <= last; ++j) {
        bool ok = finite(table[j].t0) && finite(table[j].dt) && table[j].dt != 0.0;
        for (int c = 0; c < 4; ++c)
            ok = ok && finite(table[j].c0[c]) && finite(table[j].dc[c]);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace
} // namespace tw
