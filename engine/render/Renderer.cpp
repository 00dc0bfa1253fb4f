/*
 * Hands a screenshot request to the current world's renderer and returns its answer; a missing
 * world and a missing renderer share one warning.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"

namespace engine {

bool captureScreenshot(const std::string& path, int sizeFactor) {
    if (World::hasCurrent())
        if (auto* r = World::current().system<Renderer>()) return r->capture(path, sizeFactor);
    log::warning("no renderer: screenshot '{}' not written", path);
    return false;
}

}  // namespace engine
