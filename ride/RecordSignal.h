#pragma once
// The sign standing on the track where the player's best distance ends. It keeps itself on
// the ground below it, upright along the slope.
#include <cstdint>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Behaviour.h"

class RecordSignal : public engine::Behaviour {
public:
    static constexpr float kDropHeight = 1000;  // the ray to the ground starts this high

    engine::RaycastHit hit;       // the last ground below the sign
    std::uint32_t layerMask = 0;  // "terrain" only

    void start() override;
    void fixedUpdate() override;
    // Puts the sign on the ground below it now; false (and nothing moves) without ground.
    bool settle();
};
