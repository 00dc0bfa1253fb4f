#pragma once
// Five parallax layers behind the track, each scrolled by moving its material's texture
// offset a fixed step per frame. The step is per frame and scaled by the time scale, so the
// layers stop while paused and slow down in slow motion.
#include <array>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

class MovementBackgrounds : public engine::Behaviour {
public:
    static constexpr int kLayers = 5;

    engine::Ref<engine::Transform> background1, background2, background3, background4, background5;
    // Texture offset added per frame at time scale 1.
    float background1Speed = 0, background2Speed = 0, background3Speed = 0, background4Speed = 0,
          background5Speed = 0;
    // Current texture offsets.
    float tilingXBackground1 = 0, tilingXBackground2 = 0, tilingXBackground3 = 0, tilingXBackground4 = 0,
          tilingXBackground5 = 0;
    // Taken from the layers before the first frame.
    engine::Ref<engine::MeshRenderer> renderBackground1, renderBackground2, renderBackground3, renderBackground4,
        renderBackground5;

    void start() override;
    void update() override;

private:
    struct Layer {
        engine::Ref<engine::Transform>* background;
        float* speed;
        float* tiling;
        engine::Ref<engine::MeshRenderer>* renderer;
    };
    std::array<Layer, kLayers> layers();
};
