// The vectors against a plain reading of the bytes they class: every pair
// of byte values side by side in every place, so that no carry or borrow
// from a byte into its neighbour goes unseen.
#include <cstdint>

#include <gtest/gtest.h>

#include "vectors/vectors.h"

namespace {

template <typename Vectors> void expect_look_classes_every_pair(Vectors)
{
    char bytes[vectors::WIDTH];
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            std::uint64_t controls = 0;
            std::uint64_t commas = 0;
            for (unsigned i = 0; i < vectors::WIDTH; ++i) {
                bytes[i] = static_cast<char>(i % 2 == 0 ? first : second);
                controls |= std::uint64_t{static_cast<unsigned char>(bytes[i]) < 0x20} << i;
                commas |= std::uint64_t{bytes[i] == ','} << i;
            }
            vectors::Classes classes = Vectors::look(bytes, ',');
            ASSERT_EQ(classes.controls, controls) << "bytes " << first << " and " << second;
            ASSERT_EQ(classes.matches, commas) << "bytes " << first << " and " << second;
        }
    }
}

TEST(Vectors, NarrowLookClassesEveryByteBesideEveryOther)
{
    expect_look_classes_every_pair(vectors::Narrow{});
}

TEST(Vectors, WidestLookClassesEveryByteBesideEveryOther)
{
    vectors::with_widest([](auto widest) { expect_look_classes_every_pair(widest); });
}

}  // namespace
