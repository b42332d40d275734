// Random sequences of skeleton registry calls with wild group ids, key-frame
// positions, vertex counts and vertex sizes, followed step by step by a model
// of the registry as the header describes it. Allocation failures are made
// to happen in the registry's containers through its allocator's seam.
//
// Each input starts from the state at load (ids from 0, vertex size 0). The
// key-frame arrays belong to the target, each of exactly the size it claims
// to hold; VBtest is called on a registered array only when that array holds
// (vertexCount - 1) * size + 6 words at the current size, as a correct host
// ensures, and on wild positions always (they must write nothing).
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "mesh/registry_allocator.h"
#include "mesh/skeleton_registry.h"
#include "tarnwick.h"

using tw_fuzz::Input;

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct HostArray {
    std::unique_ptr<float[]> words; // what the library writes into
    std::vector<float> expected;    // what the model says it holds
    int32_t vertex_count;
};

struct Model {
    int32_t next_id = 0;
    int32_t vertex_size = 0;
    std::vector<std::vector<size_t>> groups; // per position: indexes into arrays
    std::vector<HostArray> arrays;
};

// A position for the registry: one that exists, one just past the end, or a
// wild number.
int32_t pick_position(Input &in, size_t existing)
{
    const uint8_t pick = in.u8();
    if (pick < 160 && existing > 0)
        return static_cast<int32_t>(pick % existing);
    const int32_t wild[] = {-1, kMin, kMax, static_cast<int32_t>(existing), 99, in.i32()};
    return wild[pick % 6];
}

// In 64 bits: a count of 3 at a size of INT32_MAX wraps a 32-bit size_t.
bool fits(const HostArray &a, int32_t size, size_t words)
{
    if (a.vertex_count <= 0)
        return true;
    return (static_cast<uint64_t>(a.vertex_count) - 1) * static_cast<uint64_t>(size) + 6 <= words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tw::skeleton_reset();
    Input in(data, size);
    Model m;
    std::vector<size_t> array_words;

    while (in.left() > 0) {
        const uint8_t op = in.u8();
        switch (op % 5) {
        case 0: { // VBskelGetNewGroup, possibly with one container out of memory
            const uint8_t fail = in.u8() % 6;
            bool fails = false;
            if (fail >= 1 && fail <= 3) {
                const tw::SkeletonView v = tw::skeleton_view();
                const tw::RegistryStore stores[] = {tw::RegistryStore::group_ids,
                                                    tw::RegistryStore::key_frames,
                                                    tw::RegistryStore::key_frame_counts};
                const size_t sizes[] = {v.group_ids.size(), v.key_frames.size(), v.key_frame_counts.size()};
                const size_t caps[] = {v.group_ids.capacity(), v.key_frames.capacity(),
                                       v.key_frame_counts.capacity()};
                // An append allocates only when the container is full.
                fails = sizes[fail - 1] == caps[fail - 1];
                tw::registry_fail_next_allocation(stores[fail - 1]);
            }
            const int32_t id = VBskelGetNewGroup();
            tw::registry_fail_next_allocation(tw::RegistryStore::none);
            const int32_t expected = fails ? 99 : m.next_id;
            TW_CHECK(id == expected);
            ++m.next_id; // a failure uses up an id too
            if (!fails)
                m.groups.emplace_back();
            break;
        }
        case 1: { // VBskelSetVertexSize
            const uint8_t pick = in.u8();
            const int32_t sizes[] = {kMin, -1, 0, 5, 6, 7, 8, 12, kMax, in.i32()};
            const int32_t s = pick < 200 ? sizes[pick % 10] : 6 + pick % 8;
            const int32_t rc = VBskelSetVertexSize(s);
            TW_CHECK(rc == (s >= 6 ? 0 : 1));
            m.vertex_size = s >= 6 ? s : 0;
            break;
        }
        case 2: { // VBskelSetMeshKeyFrame with a new host array
            const int32_t group = pick_position(in, m.groups.size());
            const int32_t counts[] = {0, -1, kMin, 1, 2, 3, 5, 8};
            const int32_t vertex_count = counts[in.u8() % 8];
            // Room for vertices at a stride of up to `stride` words.
            const size_t stride = 6 + in.u8() % 10;
            const size_t words = vertex_count > 0 ? (static_cast<size_t>(vertex_count) - 1) * stride + 6 : 0;
            HostArray a{std::unique_ptr<float[]>(new float[words]), std::vector<float>(words), vertex_count};
            for (size_t i = 0; i < words; ++i)
                a.words[i] = a.expected[i] = -static_cast<float>(i);
            const bool fail = in.u8() % 4 == 0;
            bool fails = false;
            const bool valid = group >= 0 && static_cast<size_t>(group) < m.groups.size();
            if (fail && valid) {
                const auto &list = tw::skeleton_view().key_frames[static_cast<size_t>(group)];
                fails = list.size() == list.capacity();
                tw::registry_fail_next_allocation(tw::RegistryStore::key_frame_list);
            }
            float *vertices = words == 0 && in.u8() % 2 ? nullptr : a.words.get();
            const int32_t rc = VBskelSetMeshKeyFrame(group, vertices, vertex_count);
            tw::registry_fail_next_allocation(tw::RegistryStore::none);
            if (!valid || fails) {
                TW_CHECK(rc == 0);
            } else {
                auto &frames = m.groups[static_cast<size_t>(group)];
                frames.push_back(m.arrays.size());
                TW_CHECK(rc == static_cast<int32_t>(frames.size()));
            }
            // Kept alive to the end of the input: the registry may hold it.
            m.arrays.push_back(std::move(a));
            array_words.push_back(words);
            break;
        }
        case 3: { // VBtest
            const int32_t group = pick_position(in, m.groups.size());
            const bool valid_group = group >= 0 && static_cast<size_t>(group) < m.groups.size();
            const int32_t key_frame =
                pick_position(in, valid_group ? m.groups[static_cast<size_t>(group)].size() : 0);
            if (valid_group && key_frame >= 0 &&
                static_cast<size_t>(key_frame) < m.groups[static_cast<size_t>(group)].size()) {
                const size_t index = m.groups[static_cast<size_t>(group)][static_cast<size_t>(key_frame)];
                HostArray &a = m.arrays[index];
                if (!fits(a, m.vertex_size, array_words[index]))
                    break; // a host lie: the array is too small at this size
                for (int32_t v = 0; v < a.vertex_count; ++v)
                    for (int k = 0; k < 6; ++k)
                        a.expected[static_cast<size_t>(v) * static_cast<size_t>(m.vertex_size) +
                                   static_cast<size_t>(k)] = static_cast<float>(k + 1);
            }
            TW_CHECK(VBtest(group, key_frame) == 0);
            break;
        }
        default: { // the host changes its own arrays between calls
            if (m.arrays.empty())
                break;
            HostArray &a = m.arrays[in.u8() % m.arrays.size()];
            for (size_t i = 0; i < a.expected.size(); ++i)
                a.words[i] = a.expected[i] = 0.5f;
            break;
        }
        }
        if (op % 5 == 3 || in.left() == 0) // only VBtest writes into host arrays
            for (size_t i = 0; i < m.arrays.size(); ++i)
                TW_CHECK(tw_fuzz::same_bytes(m.arrays[i].words.get(), m.arrays[i].expected.data(),
                                     array_words[i] * sizeof(float)));
    }

    tw::skeleton_reset(); // the arrays go away with this input
    return 0;
}
