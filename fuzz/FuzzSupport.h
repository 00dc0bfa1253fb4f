#pragma once
// What every fuzz target needs once: the engine's log silenced (a fuzzer feeds millions of bad
// inputs, each worth a line) and a world for the parts that ask for one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace fuzz {

inline engine::World& world() {
    static engine::World* w = [] {
        engine::log::setLevel(engine::log::Level::Off);
        return new engine::World();  // lives for the whole run, like the game's own
    }();
    return *w;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A finding: the fuzzer stops here and keeps the input.
[[noreturn]] inline void fault() { __builtin_trap(); }

}  // namespace fuzz
