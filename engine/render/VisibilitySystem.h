#pragma once
// Tells objects when their renderer comes into or leaves the main camera's view: each frame,
// after the late updates, every enabled mesh renderer's world box is tested against the main
// camera's view volume, and on a change every component of the object receives
// onBecameVisible or onBecameInvisible, once per change. It needs no window, so the headless
// game behaves the same. A renderer that is disabled while seen becomes invisible; one whose
// object is deactivated or destroyed is forgotten without a call (its behaviours are gone);
// with no camera in the scene nothing changes. Disabled behaviours are told too, as with
// messages. A Camera adds this system to its world.
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {

class VisibilitySystem final : public System {
public:
    explicit VisibilitySystem(World& world) : world_(world) {}
    void afterUpdate() override;
    // Runs the test now (tests and tools).
    void refresh();

private:
    World& world_;
    std::vector<Ref<MeshRenderer>> visible_;
};

}  // namespace engine
