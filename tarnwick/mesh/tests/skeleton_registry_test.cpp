// The skeleton registry through its exports. Every test starts from the
// state at load (tw::skeleton_reset), since one registry serves the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mesh/skeleton_registry.h"
#include "tarnwick.h"

namespace {

constexpr uint32_t untouched = 0xCDCDCDCDu;

std::vector<uint32_t> words(size_t n)
{
    return std::vector<uint32_t>(n, untouched);
}

float *as_floats(std::vector<uint32_t> &w)
{
    return reinterpret_cast<float *>(w.data());
}

// The float value VBtest writes into word k (0..5) of a vertex: 1.0 .. 6.0.
uint32_t pattern_word(int k)
{
    static const uint32_t p[6] = {0x3F800000u, 0x40000000u, 0x40400000u,
                                  0x40800000u, 0x40A00000u, 0x40C00000u};
    return p[k];
}

// The three arrays have one element per group and the counts match the lists.
void expect_consistent(const char *what)
{
    const tw::SkeletonView v = tw::skeleton_view();
    ASSERT_EQ(v.key_frames.size(), v.key_frame_counts.size()) << what;
    EXPECT_GE(v.group_ids.size(), v.key_frames.size()) << what;
    for (size_t g = 0; g < v.key_frames.size(); ++g)
        EXPECT_EQ(static_cast<size_t>(v.key_frame_counts[g]), v.key_frames[g].size())
            << what << ", group " << g;
}

class SkeletonRegistry : public ::testing::Test {
protected:
    void SetUp() override { tw::skeleton_reset(); }
    void TearDown() override { tw::skeleton_reset(); }
};

TEST_F(SkeletonRegistry, StateAtLoad)
{
    const tw::SkeletonView v = tw::skeleton_view();
    EXPECT_EQ(v.last_group_id, -1);
    EXPECT_EQ(v.vertex_size, 0);
    EXPECT_TRUE(v.group_ids.empty());
    EXPECT_TRUE(v.key_frames.empty());
    EXPECT_TRUE(v.key_frame_counts.empty());
}

TEST_F(SkeletonRegistry, GroupIdsStartAtZero)
{
    EXPECT_EQ(VBskelGetNewGroup(), 0);
    EXPECT_EQ(VBskelGetNewGroup(), 1);
    EXPECT_EQ(VBskelGetNewGroup(), 2);
    const tw::SkeletonView v = tw::skeleton_view();
    EXPECT_EQ(v.last_group_id, 2);
    EXPECT_EQ(v.group_ids, (tw::GroupIds{0, 1, 2}));
    EXPECT_EQ(v.key_frame_counts, (tw::KeyFrameCounts{0, 0, 0}));
    expect_consistent("three groups");
}

// 99 is a real id as well as the failure mark.
TEST_F(SkeletonRegistry, HundredthGroupIs99)
{
    for (int32_t id = 0; id < 100; ++id)
        ASSERT_EQ(VBskelGetNewGroup(), id);
    EXPECT_EQ(VBskelSetMeshKeyFrame(99, nullptr, 0), 1);
    expect_consistent("hundred groups");
}

TEST_F(SkeletonRegistry, KeyFrameCountsPerGroup)
{
    float array[6] = {};
    const int32_t g0 = VBskelGetNewGroup(), g1 = VBskelGetNewGroup();
    EXPECT_EQ(VBskelSetMeshKeyFrame(g0, array, 1), 1);
    EXPECT_EQ(VBskelSetMeshKeyFrame(g0, array, 0), 2);   // count 0 stored as given
    EXPECT_EQ(VBskelSetMeshKeyFrame(g0, nullptr, -7), 3); // so are a negative count and null
    EXPECT_EQ(VBskelSetMeshKeyFrame(g1, array, 1), 1);    // another group starts again
    EXPECT_EQ(VBskelSetMeshKeyFrame(g1, array, 1), 2);    // the same array twice
    EXPECT_EQ(VBskelSetMeshKeyFrame(g0, array, 5), 4);

    const tw::SkeletonView v = tw::skeleton_view();
    EXPECT_EQ(v.key_frame_counts, (tw::KeyFrameCounts{4, 2}));
    ASSERT_EQ(v.key_frames[0].size(), 4u);
    const int32_t counts[4] = {1, 0, -7, 5};
    float *const arrays[4] = {array, array, nullptr, array};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(v.key_frames[0][k].vertices, arrays[k]) << k;
        EXPECT_EQ(v.key_frames[0][k].vertex_count, counts[k]) << k;
    }
    expect_consistent("two groups");
}

TEST_F(SkeletonRegistry, VertexSizeAcceptance)
{
    struct Case {
        int32_t size, result, stored;
    };
    const Case cases[] = {
        {6, 0, 6},          {1000, 0, 1000}, {INT32_MAX, 0, INT32_MAX},
        {5, 1, 0},          {0, 1, 0},       {-1, 1, 0},
        {INT32_MIN, 1, 0},  {7, 0, 7},
    };
    for (const Case &c : cases) {
        VBskelSetVertexSize(8); // a rejected size does not keep the previous one
        EXPECT_EQ(VBskelSetVertexSize(c.size), c.result) << c.size;
        EXPECT_EQ(tw::skeleton_view().vertex_size, c.stored) << c.size;
    }
}

// VBtest on a key frame of 3 vertices: which words of a 32-word array it
// writes, at the vertex size current at the call.
TEST_F(SkeletonRegistry, TestPatternFollowsVertexSize)
{
    struct Case {
        int32_t size;
        std::vector<int> vertex_starts; // words 0 to 5 from each are written
    };
    const Case cases[] = {
        {8, {0, 8, 16}},
        {0, {0}},          // every pass rewrites words 0 to 5
        {5, {0}},          // rejected, so 0
        {6, {0, 6, 12}},   // vertices back to back
        {9, {0, 9, 18}},
        {1000, {0, 1000, 2000}},
        {65536 + 8, {0, 65544, 131088}}, // beyond a 16-bit stride
    };
    for (const Case &c : cases) {
        // Room for the third vertex's six words.
        const size_t n = std::max<size_t>(32, static_cast<size_t>(c.vertex_starts.back()) + 6);
        std::vector<uint32_t> w = words(n);
        tw::skeleton_reset();
        const int32_t g = VBskelGetNewGroup();
        ASSERT_EQ(VBskelSetMeshKeyFrame(g, as_floats(w), 3), 1);
        VBskelSetVertexSize(c.size); // set after the key frame: read at VBtest time
        EXPECT_EQ(VBtest(g, 0), 0);

        std::vector<uint32_t> want = words(n);
        for (const int start : c.vertex_starts)
            for (int k = 0; k < 6; ++k)
                want[static_cast<size_t>(start + k)] = pattern_word(k);
        EXPECT_EQ(w, want) << "vertex size " << c.size;
    }
}

TEST_F(SkeletonRegistry, TestPatternReachesKeyFrameByPosition)
{
    VBskelSetVertexSize(6);
    std::vector<uint32_t> arrays[3] = {words(12), words(12), words(12)};
    const int32_t g = VBskelGetNewGroup();
    int32_t positions[3];
    for (int i = 0; i < 3; ++i)
        positions[i] = VBskelSetMeshKeyFrame(g, as_floats(arrays[i]), 2) - 1;

    EXPECT_EQ(VBtest(g, positions[1]), 0);
    EXPECT_EQ(arrays[0], words(12));
    EXPECT_EQ(arrays[2], words(12));
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(arrays[1][i], pattern_word(static_cast<int>(i % 6))) << i;
}

TEST_F(SkeletonRegistry, NonPositiveVertexCountWritesNothing)
{
    std::vector<uint32_t> w = words(12);
    const int32_t g = VBskelGetNewGroup();
    VBskelSetMeshKeyFrame(g, as_floats(w), 0);
    VBskelSetMeshKeyFrame(g, as_floats(w), -3);
    VBskelSetMeshKeyFrame(g, as_floats(w), INT32_MIN);
    for (const int32_t k : {0, 1, 2})
        EXPECT_EQ(VBtest(g, k), 0);
    EXPECT_EQ(w, words(12));
}

// A group or key frame outside the registry: nothing stored, nothing written.
TEST_F(SkeletonRegistry, PositionsOutsideTheRegistry)
{
    std::vector<uint32_t> w = words(12);
    EXPECT_EQ(VBskelSetMeshKeyFrame(0, as_floats(w), 2), 0) << "no group yet";
    EXPECT_EQ(VBtest(0, 0), 0);

    const int32_t g = VBskelGetNewGroup();
    EXPECT_EQ(VBtest(g, 0), 0) << "no key frame yet";
    ASSERT_EQ(VBskelSetMeshKeyFrame(g, as_floats(w), 2), 1);

    for (const int32_t bad : {-1, 1, 2, INT32_MIN, INT32_MAX})
        EXPECT_EQ(VBskelSetMeshKeyFrame(bad, as_floats(w), 2), 0) << bad;
    const int32_t bad_pairs[][2] = {{-1, 0}, {1, 0}, {INT32_MAX, 0}, {0, -1},
                                    {0, 1},  {0, INT32_MIN}, {0, INT32_MAX}};
    for (const auto &p : bad_pairs)
        EXPECT_EQ(VBtest(p[0], p[1]), 0) << p[0] << ", " << p[1];
    EXPECT_EQ(w, words(12));

    const tw::SkeletonView v = tw::skeleton_view();
    EXPECT_EQ(v.key_frames.size(), 1u);
    EXPECT_EQ(v.key_frames[0].size(), 1u);
    expect_consistent("after refused positions");
}

// Memory running out at each step of a registration: the result is 99, the
// id is used up, and keyFrames and keyFrameCounts keep one element per group.
TEST_F(SkeletonRegistry, NewGroupOutOfMemory)
{
    struct Case {
        tw::RegistryStore store;
        size_t group_ids_after; // group_ids' length after the failure
        const char *why;
    };
    const Case cases[] = {
        {tw::RegistryStore::group_ids, 1, "step 1: the id cannot be appended"},
        {tw::RegistryStore::key_frames, 2, "step 2: the key-frame list cannot be appended"},
        {tw::RegistryStore::key_frame_counts, 2, "step 3: the count cannot be appended"},
    };
    for (const Case &c : cases) {
        tw::skeleton_reset(); // empty arrays: the next append to each allocates
        EXPECT_EQ(VBskelGetNewGroup(), 0) << c.why;
        tw::registry_fail_next_allocation(c.store);
        EXPECT_EQ(VBskelGetNewGroup(), 99) << c.why;
        {
            const tw::SkeletonView v = tw::skeleton_view();
            EXPECT_EQ(v.last_group_id, 1) << c.why;
            EXPECT_EQ(v.group_ids.size(), c.group_ids_after) << c.why;
            EXPECT_EQ(v.key_frames.size(), 1u) << c.why;
            expect_consistent(c.why);
        }
        // The next group gets id 2 at position 1 and works.
        EXPECT_EQ(VBskelGetNewGroup(), 2) << c.why;
        float array[6] = {};
        EXPECT_EQ(VBskelSetMeshKeyFrame(1, array, 1), 1) << c.why;
        EXPECT_EQ(VBskelSetMeshKeyFrame(2, array, 1), 0) << c.why;
        expect_consistent(c.why);
    }
}

TEST_F(SkeletonRegistry, SetKeyFrameOutOfMemory)
{
    std::vector<uint32_t> first = words(6), second = words(6);
    const int32_t g = VBskelGetNewGroup();

    tw::registry_fail_next_allocation(tw::RegistryStore::key_frame_list);
    EXPECT_EQ(VBskelSetMeshKeyFrame(g, as_floats(first), 1), 0) << "first key frame";
    expect_consistent("first key frame failed");
    EXPECT_TRUE(tw::skeleton_view().key_frames[0].empty());
    EXPECT_EQ(VBtest(g, 0), 0);
    EXPECT_EQ(first, words(6));

    ASSERT_EQ(VBskelSetMeshKeyFrame(g, as_floats(first), 1), 1);
    ASSERT_EQ(tw::skeleton_view().key_frames[0].capacity(), 1u); // the next append allocates
    tw::registry_fail_next_allocation(tw::RegistryStore::key_frame_list);
    EXPECT_EQ(VBskelSetMeshKeyFrame(g, as_floats(second), 1), 0) << "second key frame";
    expect_consistent("second key frame failed");
    EXPECT_EQ(VBtest(g, 1), 0);
    EXPECT_EQ(second, words(6));
    EXPECT_EQ(VBskelSetMeshKeyFrame(g, as_floats(second), 1), 2);
    EXPECT_EQ(tw::skeleton_view().key_frames[0][0].vertices, as_floats(first));
}

// Memory running out when the array of groups must move to larger storage:
// the groups registered so far, with their key frames, stay as they were.
TEST_F(SkeletonRegistry, FailedGrowthKeepsEveryGroup)
{
    std::vector<uint32_t> w = words(6);
    for (int32_t g = 0; g < 4; ++g) {
        ASSERT_EQ(VBskelGetNewGroup(), g);
        for (int32_t k = 0; k <= g; ++k)
            ASSERT_EQ(VBskelSetMeshKeyFrame(g, as_floats(w), 10 * g + k), k + 1);
    }
    ASSERT_EQ(tw::skeleton_view().key_frames.capacity(), 4u); // the next group moves them
    tw::registry_fail_next_allocation(tw::RegistryStore::key_frames);
    EXPECT_EQ(VBskelGetNewGroup(), 99);

    const tw::SkeletonView v = tw::skeleton_view();
    ASSERT_EQ(v.key_frames.size(), 4u);
    for (size_t g = 0; g < 4; ++g) {
        ASSERT_EQ(v.key_frames[g].size(), g + 1) << g;
        for (size_t k = 0; k <= g; ++k) {
            EXPECT_EQ(v.key_frames[g][k].vertices, as_floats(w)) << g << ", " << k;
            EXPECT_EQ(v.key_frames[g][k].vertex_count, static_cast<int32_t>(10 * g + k));
        }
    }
    expect_consistent("after a failed growth");
    EXPECT_EQ(VBskelSetMeshKeyFrame(3, as_floats(w), 1), 5);
    EXPECT_EQ(VBskelGetNewGroup(), 5) << "the failed registration used up id 4";
    EXPECT_EQ(VBskelSetMeshKeyFrame(4, as_floats(w), 1), 1);
    expect_consistent("after the next group");
}

} // namespace
