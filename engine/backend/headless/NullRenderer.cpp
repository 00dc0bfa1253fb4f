/*
 * Ends each headless frame by emptying the GUI draw list, if that service exists, and counting the
 * frame; capture() writes nothing and reports failure.
 */
#include "engine/backend/headless/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {

void NullRenderer::endFrame() {
    if (auto* gui = world_.findService<ImmediateGuiFrame>()) gui->drawList.clear();
    ++stats_.frames;
}

bool NullRenderer::capture(const std::string& path, int /*sizeFactor*/) {
    log::warning("headless: no screen to capture, '{}' not written", path);
    return false;
}

}  // namespace engine
