/*
 * Checks that Random is a reproducible generator and that its ranges keep their promised ends.
 * Integer ranges include the first argument and exclude the second, even when the ends are
 * swapped, while float ranges include both. Sequence tests compare runs of raw outputs taken
 * through one helper; range tests loop over many draws from fixed seeds, so a failure repeats on
 * the next run. The last test sets the state directly to reach ends that sampling would rarely
 * hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;

namespace {
// Takes the generator by reference, so the caller's stream moves on by n outputs. Tests rely on
// this to compare states afterwards or to draw the continuation.
std::vector<std::uint32_t> draws(Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}
}  // namespace

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42);
    EXPECT_EQ(draws(a, 100), draws(b, 100));
    EXPECT_EQ(a.stateHash(), b.stateHash());
    // Re-seeding restarts the stream.
    a.seed(42);
    Random c(42);
    EXPECT_EQ(draws(a, 10), draws(c, 10));
}

TEST(Random, KnownSequenceIsStable) {
    // Pinned against an independent model of the generator: a change here changes every
    // recorded run and replay.
    struct Case { std::uint64_t seed; std::vector<std::uint32_t> first; };
    const Case cases[] = {
        {0, {0x49f9a0a2u, 0xa2ddaeb8u, 0x5370e868u, 0xc110837bu}},
        {1, {0x46247446u, 0x430943b1u, 0x87fca5c7u, 0xb3e649b6u}},
        {12345, {0xb4d21962u, 0x76829907u, 0xede8af0fu, 0xcae94d4fu}},
    };
    for (const auto& c : cases) {
        Random r(c.seed);
        // Both the seeding and the output order are pinned, as the first four raw outputs have to
        // match one by one.
        EXPECT_EQ(draws(r, 4), c.first) << c.seed;
    }
}

TEST(Random, DifferentSeedsDiffer) {
    // Neighbouring seeds are the likeliest to give related streams, so each seed is compared with
    // the one after it.
    for (std::uint64_t s : {0ull, 1ull, 2ull, 1000ull}) {
        Random a(s), b(s + 1);
        EXPECT_NE(draws(a, 8), draws(b, 8)) << s;
        EXPECT_NE(a.stateHash(), b.stateHash()) << s;
    }
}

TEST(Random, StateCanBeSavedAndRestored) {
    Random r(7);
    draws(r, 5);
    Random::State saved = r.state();
    // The state is saved before these draws, so they are the continuation that the restored
    // generator must repeat. Seed 99 gives the other generator a different state to overwrite.
    auto expected = draws(r, 20);
    Random other(99);
    other.setState(saved);
    EXPECT_EQ(other.state(), saved);
    EXPECT_EQ(draws(other, 20), expected);
}

TEST(Random, IntRangeExcludesTheTop) {
    Random r(3);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(r.range(0, 0), 0);
        ASSERT_EQ(r.range(7, 7), 7);
        ASSERT_EQ(r.range(0, 1), 0);
    }
    // The draws are 0 to 10. Each should appear about 20000 / 11 = 1818 times, so the floor of
    // 1500 leaves room for chance but catches a strong bias.
    std::vector<int> seen(12, 0);
    for (int i = 0; i < 20000; ++i) {
        int v = r.range(0, 11);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 11);
        ++seen[v];
    }
    for (int v = 0; v <= 10; ++v) EXPECT_GT(seen[v], 1500) << v;  // about 1818 each
    // Negative ranges and the widest possible span.
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(-5, -2);
        ASSERT_TRUE(v >= -5 && v < -2) << v;
        // The width of this span is 2^32 - 1, which does not fit in an int; computing it as a
        // signed difference would overflow.
        int w = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(w, INT_MAX);
    }
}

TEST(Random, IntRangeWithEndsSwappedIsMirrored) {
    Random r(5);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 3000; ++i) {
        // The first argument stays the included end: range(5, 2) yields 5, 4 or 3, but not 2.
        int v = r.range(5, 2);
        ASSERT_TRUE(v > 2 && v <= 5) << v;
        ++seen[v];
    }
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    EXPECT_GT(seen[5], 0);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(r.range(1, 0), 1);
    for (int i = 0; i < 100; ++i) ASSERT_GT(r.range(INT_MAX, INT_MIN), INT_MIN);
}

TEST(Random, FloatDrawsIncludeBothEnds) {
    Random r(11);
    // Each starts at the opposite end, so the first draws pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float f = r.range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        float g = r.range(3.0f, 1.0f);
        ASSERT_GE(g, 1.0f);
        ASSERT_LE(g, 3.0f);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, ExtremeBitsReachTheExactEnds) {
    // A state whose next output is all zero bits, and one whose output is all one bits.
    Random r;
    r.setState({0, 1});
    EXPECT_EQ(r.value(), 0.0f);
    r.setState({0x07FFFE0000000000ull, 1});
    EXPECT_EQ(r.value(), 1.0f);
    // The state is set again before each check because a draw moves it on.
    r.setState({0, 1});
    EXPECT_EQ(r.range(-2.0f, 3.0f), -2.0f);
    r.setState({0x07FFFE0000000000ull, 1});
    EXPECT_EQ(r.range(-2.0f, 3.0f), 3.0f);
    r.setState({0x07FFFE0000000000ull, 1});
    // The largest raw output must map to 10, the last allowed integer, and not round up to the
    // excluded 11.
    EXPECT_EQ(r.range(0, 11), 10);
}
