/*
 * Each update writes to one label the figures that `shows` selects: the frame rate, averaged over
 * an interval, or the ride's speeds or level. The ride's figures come through a function stored
 * per world, so this code needs no knowledge of the ride.
 */
#include "services/FPS.h"

#include "engine/core/TextFormat.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"

namespace {
struct RideFiguresSource {
    std::function<std::optional<FPS::RideFigures>()> read;
};
}  // namespace

std::function<std::optional<FPS::RideFigures>()>& FPS::rideFigures() {
    return engine::World::current().service<RideFiguresSource>().read;
}

void FPS::update() {
    switch (shows) {
        case Shows::Rate: showFPS(); break;
        case Shows::RideSpeeds: showSpeedAliensCar(); break;
        case Shows::Level: showLevel(); break;
    }
}

void FPS::showFPS() {
    const float dt = engine::Time::unscaledDeltaTime();
    timeleft -= dt;
    // Each frame adds its own rate, scaled by the game's time: a dt of 0.02 adds 50 at normal
    // speed and 25 at half. The check avoids dividing by zero.
    if (dt > 0) accum += engine::Time::timeScale() / dt;
    ++frames;
    if (timeleft > 0) return;
    if (auto* label = FPSText.get()) label->setText(engine::formatFloatFixed(frames ? accum / static_cast<float>(frames) : 0, 2));
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
}

void FPS::showSpeedAliensCar() {
    auto* label = FPSText.get();
    if (!label) return;
    // Both an unset function and one that returns no figures end up as nullopt, which empties the
    // label.
    auto figures = rideFigures() ? rideFigures()() : std::nullopt;
    if (!figures) {
        label->setText("");
        return;
    }
    // The cast cuts the fraction off without rounding, so 12.9 shows as 12.
    auto whole = [](float v) { return engine::formatInt(static_cast<long long>(v)); };
    label->setText("Velocity Car " + whole(figures->carSpeed) + "\nVelocity Aliens " + whole(figures->aliensSpeed) +
                   "\nDistance " + whole(figures->aliensDistance) + "\nMAX " + whole(figures->aliensTopSpeed));
}

void FPS::showLevel() {
    auto* label = FPSText.get();
    if (!label) return;
    auto figures = rideFigures() ? rideFigures()() : std::nullopt;
    label->setText(figures ? "LevelScene " + engine::formatInt(figures->levelDifficulty) : std::string());
}
