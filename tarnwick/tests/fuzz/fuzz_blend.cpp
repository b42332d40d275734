// VBvertmix, VBvertmixA and VBVertexBlendA on arbitrary records, weights and
// counts, the output also being one of the inputs. Every field must be
// wA * a + wB * b in double, rounded once to float; the carried words those
// of a, bit for bit; and VBvertmixA must agree with it on every CPU path.
//
// Input: one byte picks the export, then the count, the aliasing, the
// weights and the records.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "exports/kernel_table.h"
#include "tarnwick.h"

using tw_fuzz::Input;
using tw_fuzz::same_bits;
using tw_fuzz::stored_float;

namespace {

BlendVertex described_blend(const BlendVertex &a, double wa, const BlendVertex &b, double wb)
{
    BlendVertex out;
    for (int k = 0; k < 6; ++k)
        out.field[k] = stored_float(static_cast<float>(wa * a.field[k] + wb * b.field[k]));
    std::memcpy(out.carried, a.carried, sizeof out.carried);
    return out;
}

bool same_vertex(const BlendVertex &x, const BlendVertex &y)
{
    for (int k = 0; k < 6; ++k)
        if (!same_bits(x.field[k], y.field[k]))
            return false;
    return tw_fuzz::same_bytes(x.carried, y.carried, sizeof x.carried);
}

double pick_weight(Input &in)
{
    const uint8_t pick = in.u8();
    if (pick < 64)
        return (pick - 32) / 16.0; // plain weights, 0 and 1 included
    if (pick < 128)
        return in.f32(); // a weight a host computed in single precision
    return in.f64();
}

std::unique_ptr<BlendVertex[]> records(Input &in, size_t n)
{
    std::unique_ptr<BlendVertex[]> r(new BlendVertex[n]);
    in.bytes(r.get(), n * sizeof(BlendVertex));
    return r;
}

// out is a third record, or a, or b.
void fuzz_single(Input &in)
{
    const uint8_t alias = in.u8() % 3;
    const double wa = pick_weight(in), wb = pick_weight(in);
    auto a = records(in, 1), b = records(in, 1), third = records(in, 1);
    const BlendVertex expected = described_blend(a[0], wa, b[0], wb);
    BlendVertex *out = alias == 0 ? third.get() : alias == 1 ? a.get() : b.get();
    const BlendVertex b_before = b[0];
    TW_CHECK(VBvertmix(out, a.get(), wa, b.get(), wb) == out);
    TW_CHECK(same_vertex(*out, expected));
    if (alias != 2)
        TW_CHECK(tw_fuzz::same_bytes(b.get(), &b_before, sizeof b_before));
}

void fuzz_arrays(Input &in)
{
    const int32_t count = in.count(32);
    const size_t n = count > 0 ? static_cast<size_t>(count) : in.u8() % 2;
    const uint8_t alias = in.u8() % 4; // out separate, out = a, out = b, a = b
    const double wa = pick_weight(in), wb = pick_weight(in);
    auto a = records(in, n), b = records(in, n), third = records(in, n);
    const std::vector<BlendVertex> a0(a.get(), a.get() + n), b0(b.get(), b.get() + n), out0(third.get(), third.get() + n);

    const tw::CpuLevel top = tw::cpu_supported_level();
    for (int level = 0; level <= static_cast<int>(top); ++level) {
        tw::select_kernels(static_cast<tw::CpuLevel>(level));
        tw_fuzz::copy_bytes(a.get(), a0.data(), n * sizeof(BlendVertex));
        tw_fuzz::copy_bytes(b.get(), b0.data(), n * sizeof(BlendVertex));
        tw_fuzz::copy_bytes(third.get(), out0.data(), n * sizeof(BlendVertex));
        const BlendVertex *pa = a.get();
        const BlendVertex *pb = alias == 3 ? a.get() : b.get();
        BlendVertex *out = alias == 1 ? a.get() : alias == 2 ? b.get() : third.get();
        const std::vector<BlendVertex> &b_in = alias == 3 ? a0 : b0;

        TW_CHECK(VBvertmixA(pa, wa, pb, wb, out, count) == (count > 0 ? count : 0));
        if (count <= 0) { // nothing touched
            TW_CHECK(tw_fuzz::same_bytes(a.get(), a0.data(), n * sizeof(BlendVertex)));
            TW_CHECK(tw_fuzz::same_bytes(b.get(), b0.data(), n * sizeof(BlendVertex)));
            TW_CHECK(tw_fuzz::same_bytes(third.get(), out0.data(), n * sizeof(BlendVertex)));
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            TW_CHECK(same_vertex(out[i], described_blend(a0[i], wa, b_in[i], wb)));
    }
}

// The records end `slack` bytes before an inaccessible page, at any offset
// from a 32-byte boundary: a write past the end faults or changes the slack.
// Counts reach several of the 64 KiB blocks that large fills copy.
void fuzz_pattern(Input &in)
{
    const int32_t count = in.u8() % 4 == 0 ? 1 + static_cast<int32_t>(in.take<uint16_t>() % 6200) : in.count(64);
    const size_t n = count > 0 ? static_cast<size_t>(count) : in.u8() % 2;
    const size_t slack = in.u8() % 32, bytes = n * sizeof(BlendVertex);
    tw_fuzz::GuardedBytes memory(bytes + slack);
    in.bytes(memory.data(), bytes + slack);
    const std::vector<uint8_t> before(memory.data(), memory.data() + bytes + slack);
    auto *r = reinterpret_cast<BlendVertex *>(memory.data());
    const float pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    TW_CHECK(VBVertexBlendA(n == 0 ? nullptr : r, count, in.i32()) == 0);
    for (size_t i = 0; i < n; ++i) {
        if (count > 0)
            TW_CHECK(tw_fuzz::same_bytes(memory.data() + i * sizeof(BlendVertex), pattern, sizeof pattern));
        else
            TW_CHECK(tw_fuzz::same_bytes(memory.data() + i * sizeof(BlendVertex), &before[i * sizeof(BlendVertex)],
                                         sizeof(BlendVertex)));
    }
    TW_CHECK(tw_fuzz::same_bytes(memory.data() + bytes, before.data() + bytes, slack));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    switch (in.u8() % 3) {
    case 0: fuzz_single(in); break;
    case 1: fuzz_arrays(in); break;
    default: fuzz_pattern(in); break;
    }
    return 0;
}
