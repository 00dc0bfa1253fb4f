#pragma once
// A directional light: it shines along its object's forward axis. The renderer uses the first
// enabled one; with none, surfaces are drawn in their own colours.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional };

class Light final : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
};

// Scene-wide lighting facts, a service of the world: world.service<RenderSettings>().
struct RenderSettings {
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
};

}  // namespace engine
