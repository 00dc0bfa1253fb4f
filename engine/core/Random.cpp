#include "engine/core/Random.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

// Spreads nearby seeds (0, 1, 2 ...) over the whole state space before use.
std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

}  // namespace

Random::Random(std::uint64_t s) { seed(s); }

void Random::seed(std::uint64_t s) {
    // The stream (increment) and start point both derive from the seed; the increment
    // must be odd.
    std::uint64_t init = splitmix64(s);
    std::uint64_t stream = splitmix64(init);
    state_.state = 0;
    state_.increment = (stream << 1) | 1u;
    next();
    state_.state += init;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_.state;
    state_.state = old * kMultiplier + state_.increment;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Random::below(std::uint32_t bound) {
    // Multiply-and-shift with rejection of the few low products that would bias the result.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int Random::range(int a, int b) {
    if (a == b) return a;
    // The span of any two ints fits in 32 unsigned bits; work in 64 bits to get there.
    if (a < b) {
        auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
        return static_cast<int>(static_cast<std::int64_t>(a) + below(span));
    }
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(static_cast<std::int64_t>(a) - below(span));
}

float Random::value() { return static_cast<float>(next() >> 8) / 16777215.0f; }

float Random::range(float a, float b) {
    if (a == b) return a;
    float r = a + (b - a) * value();
    // Rounding in a + (b - a) * v can step just outside the ends.
    float lo = std::min(a, b), hi = std::max(a, b);
    return std::clamp(r, lo, hi);
}

void Random::setState(State s) {
    s.increment |= 1u;
    state_ = s;
}

std::uint64_t Random::stateHash() const { return splitmix64(state_.state ^ splitmix64(state_.increment)); }

}  // namespace engine
