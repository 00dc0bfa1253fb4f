#include "engine/backend/headless/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/ScreenDrawLists.h"

namespace engine {

void NullRenderer::endFrame() {
    if (auto* lists = world_.findService<ScreenDrawLists>()) {
        lists->canvas.clear();
        lists->gui.clear();
    }
    ++stats_.frames;
}

bool NullRenderer::capture(const std::string& path, int /*sizeFactor*/) {
    log::warning("headless: no screen to capture, '{}' not written", path);
    return false;
}

}  // namespace engine
