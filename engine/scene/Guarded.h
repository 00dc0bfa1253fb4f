#pragma once
// Runs one callback of a component; an exception is logged and goes no further, so one faulty
// behaviour never takes the frame (or the physics step) down with it.
#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {

template <class F>
void guarded(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::error("{} of a component on '{}' failed: {}", what, c.name(), e.what());
    } catch (...) {
        log::error("{} of a component on '{}' failed", what, c.name());
    }
}

}  // namespace engine
