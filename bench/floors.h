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
