#include "app/RideOverlay.h"

#include <algorithm>

#include <fmt/core.h>

#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"
#include "progress/Translation.h"
#include "scenes/PlaySceneStats.h"
#include "services/UIKit.h"

std::string RideOverlay::text(int metres, int nuts, int aliensBehind, bool caught) {
    // In the player's language, looked up each time so that a change shows at once.
    const Translation& t = *Translation::GetInstance();
    std::string out = fmt::format("{}\n{}", UIKit::format(t.getString("ride_metres"), {std::to_string(metres)}),
                                  UIKit::format(t.getString("ride_nuts"), {std::to_string(nuts)}));
    if (caught) out = fmt::format("{}\n{}", out, t.getString("ride_caught"));
    else if (aliensBehind >= 0)
        out = fmt::format("{}\n{}", out, UIKit::format(t.getString("ride_aliens_behind"), {std::to_string(aliensBehind)}));
    return out;
}

void RideOverlay::onGUI() {
    PlaySceneStats* stats = PlaySceneStats::instance();
    if (!stats) return;
    engine::World& world = engine::World::current();
    // Sized for a 720-pixel-high screen and scaled with it.
    float scale = std::max(0.5f, static_cast<float>(world.service<engine::Device>().screenHeight()) / 720.0f);
    engine::GuiStyle style = engine::ImmediateGui::skin().label;
    style.fontSize = 24 * scale;
    style.background = {0, 0, 0, 0.45f};
    if (!aliens_) aliens_ = world.findObjectOfType<MovementAliens>();
    const MovementAliens* chasers = aliens_.get();
    // Under the display's distance and nut counters, which fill the top-left corner.
    engine::ImmediateGui::label({12 * scale, 156 * scale, 290 * scale, 94 * scale},
                                text(stats->hasDistance() ? stats->distance() : 0, stats->hasNuts() ? stats->nuts() : 0,
                                     chasers ? chasers->getDistance() : -1, stats->aliensCaught()),
                                style);
}
