// VBPSysCreateBB: corners, texture coordinates, colours by pool index, the
// axes taken from the view matrix's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "particle_fixtures.h"

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Particle at(Vec3 p, int32_t alive)
{
    return tw_test::make_particle(p, {0, 0, 0}, {0, 0, 0}, 0.5f, 1, alive);
}

struct Corner {
    Vec3 position;
    float u, v;
};

void expect_quad(const BillboardVertex *v, const Corner (&want)[6], Vec3 normal, uint32_t color,
                 const char *what)
{
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(v[k].position.x, want[k].position.x) << what << " vertex " << k;
        EXPECT_EQ(v[k].position.y, want[k].position.y) << what << " vertex " << k;
        EXPECT_EQ(v[k].position.z, want[k].position.z) << what << " vertex " << k;
        EXPECT_EQ(v[k].texU, want[k].u) << what << " vertex " << k;
        EXPECT_EQ(v[k].texV, want[k].v) << what << " vertex " << k;
        EXPECT_EQ(v[k].normal.x, normal.x) << what << " vertex " << k;
        EXPECT_EQ(v[k].normal.y, normal.y) << what << " vertex " << k;
        EXPECT_EQ(v[k].normal.z, normal.z) << what << " vertex " << k;
        EXPECT_EQ(v[k].diffuse, color) << what << " vertex " << k;
        EXPECT_EQ(v[k].specular, color) << what << " vertex " << k;
    }
}

// P - R, P + U, P - U, P - U, P + U, P + R with P = (5, 0, 0), R = x, U = y.
constexpr Corner kUnitQuadAt5[6] = {
    {{4, 0, 0}, 0, 0}, {{5, 1, 0}, 0, 1}, {{5, -1, 0}, 1, 0},
    {{5, -1, 0}, 1, 0}, {{5, 1, 0}, 0, 1}, {{6, 0, 0}, 1, 1},
};

TEST(Billboard, IdentityView)
{
    const Particle p = at({5, 0, 0}, 1);
    const uint32_t color = 123;
    BillboardVertex v[6];
    EXPECT_EQ(VBPSysCreateBB(&p, 1, &color, kIdentity, 1.0f, v), 1);
    expect_quad(v, kUnitQuadAt5, {0, 0, 1}, 123, "identity");
}

// Columns are normalised and indices 3, 7, 11 to 15 never read: a scaled
// matrix with junk there gives the identity's quad.
TEST(Billboard, OnlyNormalisedColumnsCount)
{
    const float view[16] = {2, 0, 0, 9, 0, 2, 0, -9, 0, 0, 2, 1e30f, 7, 7, 7, 7};
    const Particle p = at({5, 0, 0}, 1);
    const uint32_t color = 123;
    BillboardVertex v[6];
    EXPECT_EQ(VBPSysCreateBB(&p, 1, &color, view, 1.0f, v), 1);
    expect_quad(v, kUnitQuadAt5, {0, 0, 1}, 123, "scaled");
}

// Camera turned: the right axis is column 0 = (0.6, 0.8, 0) times 5, the up
// axis column 1 = (0, 0, 1) times 5, the normal column 2 = (0.8, -0.6, 0)
// (read down the columns of the row-major matrix, not along its rows).
TEST(Billboard, AxesAreMatrixColumns)
{
    const float view[16] = {3, 0, 4, 0, 4, 0, -3, 0, 0, 2, 0, 0, 0, 0, 0, 1};
    const Particle p = at({10, 20, 30}, 1);
    const uint32_t color = 0xFF00FF00u;
    BillboardVertex v[6];
    EXPECT_EQ(VBPSysCreateBB(&p, 1, &color, view, 5.0f, v), 1);
    const float rx = static_cast<float>(static_cast<float>(3 * (1.0 / 5)) * 5.0);
    const float ry = static_cast<float>(static_cast<float>(4 * (1.0 / 5)) * 5.0);
    const Corner want[6] = {
        {{10 - rx, 20 - ry, 30}, 0, 0}, {{10, 20, 35}, 0, 1}, {{10, 20, 25}, 1, 0},
        {{10, 20, 25}, 1, 0}, {{10, 20, 35}, 0, 1}, {{10 + rx, 20 + ry, 30}, 1, 1},
    };
    const Vec3 normal{static_cast<float>(4 * (1.0 / 5)), static_cast<float>(-3 * (1.0 / 5)), 0};
    expect_quad(v, want, normal, color, "turned");
}

// Columns of no special length, leaning every way: each axis component is the
// column element times 1 / length (length and inverse in double) rounded to
// float, then R and U are those times size rounded again, and each corner
// P +- R or P +- U rounds once more. The expected floats were computed
// separately in double arithmetic (Python floats, inputs rounded to float
// first) and are stored as bit-exact literals.
TEST(Billboard, AxesRoundedWhereWritten)
{
    const float view[16] = {1.82f, -1.74f, 0.85f, 9,  -1.18f, -0.63f, -2.40f, -9,
                            2.31f, 2.13f,  2.94f, 1e30f, 7, 7, 7, 7};
    const Particle p = at({0.01f, -0.03f, 0.02f}, 1);
    const uint32_t color = 0x80FF4020u;
    BillboardVertex v[6];
    EXPECT_EQ(VBPSysCreateBB(&p, 1, &color, view, 1.7f, v), 1);
    const Vec3 minus_r{-0x1.eecdd4p-1f, 0x1.34c43cp-1f, -0x1.3823b4p+0f};
    const Vec3 plus_u{-0x1.09d0dap+0f, -0x1.a366fap-2f, 0x1.4da628p+0f};
    const Vec3 minus_u{0x1.0eef92p+0f, 0x1.65f656p-2f, -0x1.4368b8p+0f};
    const Vec3 plus_r{0x1.f90b44p-1f, -0x1.537c8cp-1f, 0x1.426124p+0f};
    const Corner want[6] = {{minus_r, 0, 0}, {plus_u, 0, 1}, {minus_u, 1, 0},
                            {minus_u, 1, 0}, {plus_u, 0, 1}, {plus_r, 1, 1}};
    expect_quad(v, want, {0x1.bf985ep-3f, -0x1.3bf314p-1f, 0x1.8309c6p-1f}, color, "leaning");
}

// Only alive == 1 is drawn; quads follow each other without gaps and take
// the colour word of their record's pool index.
TEST(Billboard, DrawsOnlyLiveRecordsColouredByPoolIndex)
{
    const std::vector<Particle> pool = {at({0, 0, 0}, 1), at({1, 0, 0}, 0), at({5, 0, 0}, 1),
                                        at({3, 0, 0}, -1), at({4, 0, 0}, 2)};
    const uint32_t colors[5] = {10, 11, 12, 13, 14};
    std::vector<BillboardVertex> v(6 * 5);
    const BillboardVertex guard{{-1, -1, -1}, {-1, -1, -1}, 0xDEADBEEF, 0xDEADBEEF, -1, -1};
    std::fill(v.begin(), v.end(), guard);
    EXPECT_EQ(VBPSysCreateBB(pool.data(), 5, colors, kIdentity, 1.0f, v.data()), 2);
    EXPECT_EQ(v[0].diffuse, 10u);
    EXPECT_EQ(v[0].position.x, -1.0f);
    expect_quad(&v[6], kUnitQuadAt5, {0, 0, 1}, 12, "second quad");
    for (size_t k = 12; k < v.size(); ++k)
        EXPECT_TRUE(tw_test::same_bytes(&v[k], &guard, sizeof guard)) << "vertex " << k;
}

// An all-zero view: the substitute length makes every axis zero, so every
// corner sits at P and the normal is (0, 0, 0).
TEST(Billboard, ZeroViewCollapsesToThePoint)
{
    const float view[16] = {};
    const Particle p = at({1.5f, -2.5f, 3.5f}, 1);
    const uint32_t color = 7;
    BillboardVertex v[6];
    EXPECT_EQ(VBPSysCreateBB(&p, 1, &color, view, 3.0f, v), 1);
    for (const BillboardVertex &b : v) {
        EXPECT_EQ(b.position.x, 1.5f);
        EXPECT_EQ(b.position.y, -2.5f);
        EXPECT_EQ(b.position.z, 3.5f);
        EXPECT_EQ(b.normal.x, 0.0f);
        EXPECT_EQ(b.normal.y, 0.0f);
        EXPECT_EQ(b.normal.z, 0.0f);
    }
}

TEST(Billboard, NonPositiveCountTouchesNothing)
{
    BillboardVertex v{};
    const BillboardVertex before = v;
    for (const int32_t count : {0, -1})
        EXPECT_EQ(VBPSysCreateBB(nullptr, count, nullptr, nullptr, 1.0f, &v), 0);
    EXPECT_TRUE(tw_test::same_bytes(&v, &before, sizeof v));
}

} // namespace
