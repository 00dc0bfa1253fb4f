#pragma once
// The game's only source of randomness. A run must be a pure function of its seed, so the
// generator and every mapping from its bits to a number are our own code (PCG32, XSH-RR
// output): the same seed gives the same draws on every compiler and library version.
#include <cstdint>

namespace engine {

class Random {
public:
    // The full generator state, for saving a stream and resuming it exactly.
    struct State {
        std::uint64_t state = 0;
        std::uint64_t increment = 1;
        bool operator==(const State&) const = default;
    };

    explicit Random(std::uint64_t seed = 0);

    // Restarts the stream; a given seed always yields the same sequence.
    void seed(std::uint64_t seed);

    // Next 32 uniformly distributed bits.
    std::uint32_t next();

    // An integer with a <= r < b, uniform (no modulo bias); a when a == b. When b < a the
    // range is mirrored: b < r <= a, so range(5, 2) gives 3, 4 or 5. Any int pair is valid.
    // Equal ends return without drawing (for both overloads).
    int range(int a, int b);

    // A float between a and b with both ends included (either order); a when a == b.
    float range(float a, float b);

    // A float in [0, 1], both ends included (24-bit steps of 1 / (2^24 - 1)).
    float value();

    State state() const { return state_; }
    void setState(State s);
    // A 64-bit digest of the state, for determinism checks and run summaries.
    std::uint64_t stateHash() const;

private:
    std::uint32_t below(std::uint32_t bound);  // uniform in [0, bound), bound > 0

    State state_;
};

}  // namespace engine
