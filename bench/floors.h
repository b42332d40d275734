// The memory floors of the kernels: the least work that reads the bytes a
// kernel reads and writes the bytes it writes, so that a kernel's time over
// its floor's says how far it is from the memory's pace. Each floor runs on
// buffers of the kernel's sizes, reused call after call as the kernel's are:
//   VBPSysCalc, VBPSysSpawn  read and write the pool: copy_floor of 48 bytes
//                            a record, from a second pool into the pool
//   VBPSysColor              reads the pool, writes 4 floats: gather_floor
//   VBPSysRem                reads the ages (the benchmarks' pools have no
//                            record to free): read_floor
//   VBPSysCreateBB           reads the pool, writes 240 bytes of quads a
//                            record: spread_floor
//   VBvertmixA               reads two arrays, writes one: combine_floor
//   VBVertexBlendA           writes the records: fill_floor
// The C library's memcpy and memset, and plain loops built for the widest
// vectors the CPU has (floors.cpp, on Linux); shared by the Google Benchmark
// families and the DLL timing programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel_inputs.h"
#include "tarnwick.h"

// Copies n records.
void copy_floor(Particle *to, const Particle *from, std::size_t n);

// Copies the last 16 bytes of each of n records (angularVelocity.z, age,
// lifeSpan, alive) into its 4 floats of colours. Every cache line of the
// pool holds some of these bytes, so the whole pool is read.
void gather_floor(float *colors, const Particle *pool, std::size_t n);

// Reads the age of each of n records (and so every cache line of the pool);
// returns the bitwise or of their bits.
uint32_t read_floor(const Particle *pool, std::size_t n);

// Writes each of n records five times over its 240 bytes of quads (6
// vertices of 40 bytes). The packed colour words (4 bytes a record) are not
// read.
void spread_floor(BillboardVertex *quads, const Particle *pool, std::size_t n);

// Writes the bitwise or of the words of a and b into out, n records each.
void combine_floor(BlendVertex *out, const BlendVertex *a, const BlendVertex *b, std::size_t n);

// Writes n records of zero bytes.
void fill_floor(BlendVertex *records, std::size_t n);

// Each floor with buffers of its own for n records, on the inputs of the
// kernel benchmarks (kernel_inputs.h): before() readies them, untimed, and
// run() is the floor.
struct CalcFloor { // VBPSysCalc
    std::vector<Particle> from, to;
    explicit CalcFloor(int64_t n) : from(live_pool(n)), to(from.size()) {}
    void before() {}
    void run() { copy_floor(to.data(), from.data(), from.size()); }
};

struct SpawnFloor { // VBPSysSpawn: the pool's flags reset, as for the spawn
    std::vector<Particle> from, pool;
    explicit SpawnFloor(int64_t n) : from(live_pool(n)), pool(from.size()) {}
    void before()
    {
        for (Particle &p : pool)
            p.alive = 0;
    }
    void run() { copy_floor(pool.data(), from.data(), from.size()); }
};

struct ColorFloor { // VBPSysColor
    std::vector<Particle> pool;
    std::vector<float> colors;
    explicit ColorFloor(int64_t n) : pool(ramp_pool(n)), colors(4 * pool.size()) {}
    void before() {}
    void run() { gather_floor(colors.data(), pool.data(), pool.size()); }
};

struct RemFloor { // VBPSysRem
    std::vector<Particle> pool;
    volatile uint32_t sink = 0;
    explicit RemFloor(int64_t n) : pool(live_pool(n)) {}
    void before() {}
    void run() { sink = read_floor(pool.data(), pool.size()); }
};

struct BillboardFloor { // VBPSysCreateBB
    std::vector<Particle> pool;
    std::vector<BillboardVertex> quads;
    explicit BillboardFloor(int64_t n) : pool(live_pool(n)), quads(6 * pool.size()) {}
    void before() {}
    void run() { spread_floor(quads.data(), pool.data(), pool.size()); }
};

struct BlendFloor { // VBvertmixA
    std::vector<BlendVertex> a, b, out;
    explicit BlendFloor(int64_t n)
        : a(blend_records(static_cast<std::size_t>(n), 1.0f)), b(blend_records(a.size(), -3.0f)), out(a.size())
    {
    }
    void before() {}
    void run() { combine_floor(out.data(), a.data(), b.data(), a.size()); }
};

struct FillFloor { // VBVertexBlendA
    std::vector<BlendVertex> records;
    explicit FillFloor(int64_t n) : records(static_cast<std::size_t>(n)) {}
    void before() {}
    void run() { fill_floor(records.data(), records.size()); }
};
