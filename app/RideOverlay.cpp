#include "app/RideOverlay.h"

#include <algorithm>

#include <fmt/core.h>

#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"
#include "scenes/PlaySceneStats.h"

std::string RideOverlay::text(int metres, int nuts) { return fmt::format("{} m\n{} nuts", metres, nuts); }

void RideOverlay::onGUI() {
    PlaySceneStats* stats = PlaySceneStats::instance();
    if (!stats) return;
    engine::World& world = engine::World::current();
    // Sized for a 720-pixel-high screen and scaled with it.
    float scale = std::max(0.5f, static_cast<float>(world.service<engine::Device>().screenHeight()) / 720.0f);
    engine::GuiStyle style = engine::ImmediateGui::skin().label;
    style.fontSize = 24 * scale;
    style.background = {0, 0, 0, 0.45f};
    engine::ImmediateGui::label({12 * scale, 12 * scale, 170 * scale, 64 * scale},
                                text(stats->hasDistance() ? stats->distance() : 0, stats->hasNuts() ? stats->nuts() : 0),
                                style);
}
