#pragma once
// An on-screen counter on a text label: the frame rate averaged over the last half second
// (scaled by the time scale), or the ride's speeds, or its distance level. The ride's figures
// come from `rideFigures`, which the scenes layer sets (this layer cannot see the ride).
#include <functional>
#include <optional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

class FPS : public engine::Behaviour {
public:
    struct RideFigures {
        float carSpeed = 0;
        float aliensSpeed = 0;
        float aliensDistance = 0;
        float aliensTopSpeed = 0;
        int levelDifficulty = 0;
    };
    // What the ride shows now; nothing outside a ride. One per world.
    static std::function<std::optional<RideFigures>()>& rideFigures();

    enum class Shows { Rate, RideSpeeds, Level };

    float updateInterval = 0.5f;
    float accum = 0;
    int frames = 0;
    float timeleft = 0.5f;
    engine::Ref<engine::Text> FPSText;
    int levelPrefab = 1;
    Shows shows = Shows::Rate;  // what update() keeps on the label

    void update() override;

    void showFPS();
    void showSpeedAliensCar();
    void showLevel();
    void setLevelPrefab(int level) { levelPrefab = level; }
};
