// VBPSysCreateBB: two camera-facing triangles per live record, on the right
// and up axes of the host's view matrix.
#include <cmath>
#include <cstddef>

#include "particles/particle_system.h"

namespace tw {
namespace {

// Replaces the length of an all-zero matrix column (float 0.0001, 0x38D1B717),
// so the axis comes out as the zero vector instead of a division by zero.
constexpr double kZeroLength = 0.0001f;

// Column c of the upper-left 3 x 3 block of a row-major 4 x 4 matrix, divided
// by its length.
Vec3 unit_column(const float *view, int c) noexcept
{
    const double x = view[c], y = view[4 + c], z = view[8 + c];
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        length = kZeroLength;
    const double inv = 1.0 / length;
    return {static_cast<float>(x * inv), static_cast<float>(y * inv), static_cast<float>(z * inv)};
}

Vec3 scaled(Vec3 v, double size) noexcept
{
    return {static_cast<float>(v.x * size), static_cast<float>(v.y * size), static_cast<float>(v.z * size)};
}

// p + sign * d, rounded once per component.
Vec3 offset(const Vec3 &p, const Vec3 &d, double sign) noexcept
{
    return {static_cast<float>(p.x + sign * d.x), static_cast<float>(p.y + sign * d.y),
            static_cast<float>(p.z + sign * d.z)};
}

} // namespace

int32_t build_billboards(const Particle *pool, int32_t count, const uint32_t *packed_colors,
                         const float *view, float size, BillboardVertex *quad_vertices) noexcept
{
    if (count <= 0)
        return 0;
    const Vec3 right = scaled(unit_column(view, 0), size);
    const Vec3 up = scaled(unit_column(view, 1), size);
    const Vec3 normal = unit_column(view, 2);

    int32_t quads = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Particle &p = pool[i];
        if (p.alive != 1)
            continue;
        const uint32_t w = packed_colors[i];
        const Vec3 minus_r = offset(p.position, right, -1.0);
        const Vec3 plus_u = offset(p.position, up, 1.0);
        const Vec3 minus_u = offset(p.position, up, -1.0);
        const Vec3 plus_r = offset(p.position, right, 1.0);
        BillboardVertex *v = quad_vertices + 6 * static_cast<ptrdiff_t>(quads);
        // Diagonals on the axes: P - R, P + U, P - U and P - U, P + U, P + R,
        // texture square turned by 45 degrees.
        v[0] = {minus_r, normal, w, w, 0.0f, 0.0f};
        v[1] = {plus_u, normal, w, w, 0.0f, 1.0f};
        v[2] = {minus_u, normal, w, w, 1.0f, 0.0f};
        v[3] = {minus_u, normal, w, w, 1.0f, 0.0f};
        v[4] = {plus_u, normal, w, w, 0.0f, 1.0f};
        v[5] = {plus_r, normal, w, w, 1.0f, 1.0f};
        ++quads;
    }
    return quads;
}

} // namespace tw
