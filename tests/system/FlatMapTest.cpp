// The adapters' bookkeeping map against std::unordered_map, over long random sequences on few
// keys: runs of colliding keys wrap around the end of the array and are erased from the middle,
// which is where open addressing goes wrong.
#include "host/system/VelFlatMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

namespace {

// Every key lands in one of four homes, so runs are long.
struct FewHomes {
    std::size_t operator()(std::uintptr_t key) const { return key % 4; }
};

template <class Hash> void CompareWithUnorderedMap(std::uint32_t seed, int keys) {
    std::mt19937 random(seed);
    VelFlatMap<std::uintptr_t, int, Hash> flat;
    std::unordered_map<std::uintptr_t, int> reference;
    for (int step = 0; step < 20000; ++step) {
        const auto key = static_cast<std::uintptr_t>(random() % keys) * 16 + 16;
        switch (random() % 3) {
        case 0:
            flat.Set(key, step);
            reference[key] = step;
            break;
        case 1:
            ASSERT_EQ(reference.erase(key) == 1, flat.Erase(key)) << "step " << step;
            break;
        default: {
            const int* found = flat.Find(key);
            const auto expected = reference.find(key);
            ASSERT_EQ(expected != reference.end(), found != nullptr) << "step " << step;
            if (found) {
                ASSERT_EQ(expected->second, *found) << "step " << step;
            }
        }
        }
        ASSERT_EQ(reference.size(), flat.Size());
    }
    for (const auto& [key, value] : reference) {
        const int* found = flat.Find(key);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(value, *found);
    }
}

} // namespace

TEST(FlatMap, AnswersAsAnUnorderedMapWhateverTheOrderOfChanges) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        CompareWithUnorderedMap<std::hash<std::uintptr_t>>(seed, 40);
        CompareWithUnorderedMap<FewHomes>(seed, 40);
        CompareWithUnorderedMap<FewHomes>(seed, 7);
    }
}
