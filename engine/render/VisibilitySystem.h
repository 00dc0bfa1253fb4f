#pragma once
// Tells objects when their renderer comes into or leaves the main camera's view: each frame,
// after the late updates, every enabled mesh renderer's world box is tested against the main
// camera's view volume, and on a change every component of the object receives
// onBecameVisible or onBecameInvisible, once per change. It needs no window, so the headless
// game behaves the same. A renderer that is disabled while seen becomes invisible; one whose
// object is deactivated or destroyed is forgotten without a call (its behaviours are gone);
// with no camera in the scene nothing changes. Disabled behaviours are told too, as with
// messages. A Camera adds this system to its world.
//
// The calls of one frame come in scene query order (GameObject::queryOrder, then component
// order): first the renderers that left the view, in the order they had when last seen, then
// the ones that came in. The system keeps its own list of the world's cameras and of the
// renderers whose object has a component that listens (its type overrides onBecameVisible or
// onBecameInvisible): nobody hears about the others, so they cost nothing. A renderer is
// watched from the moment a listener joins its object; if the renderer is older than the last
// pass, it starts from where it stands against that pass's view. A watched renderer's world
// box is only computed again when its transform, an ancestor, or its mesh changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace engine {

class VisibilitySystem final : public System {
public:
    explicit VisibilitySystem(World& world);
    void afterUpdate() override;
    void componentAdded(Component& c) override;
    // Runs the test now (tests and tools).
    void refresh();
    // Camera::main() over the cameras this system knows.
    Camera* mainCamera() const;
    // Renderers currently watched (tests and tools).
    std::size_t watchedCount() const { return entries_.size(); }

private:
    struct Entry {
        Ref<MeshRenderer> renderer;
        // The object's first mesh filter: while it lives no earlier one can appear, since
        // components only ever join at the end.
        Ref<MeshFilter> filter;
        std::uint64_t component = 0;  // creation index, the order within an object
        bool visible = false;
        std::uint64_t order = 0;      // the object's query order when last seen
        // The world box and what it was computed from.
        Bounds box;
        std::uint64_t stamp = 0;      // transform clock when last known to be current
        const Mesh* mesh = nullptr;
        std::weak_ptr<Mesh> meshAlive;  // tells a freed mesh from a new one at its address
        unsigned meshVersion = 0;
    };
    struct Change {
        std::uint64_t order;
        std::uint64_t component;
        Ref<MeshRenderer> renderer;
    };

    void track(Component& c);
    void watch(MeshRenderer& r);
    bool watched(const MeshRenderer& r) const;
    bool seenBy(const Frustum& f, Entry& e, MeshRenderer& r);

    World& world_;
    std::vector<Entry> entries_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Change> left_, came_;
    // The last pass that had a camera: its view, and the creation index of the first
    // component made after it (younger renderers were not yet there to be seen).
    std::optional<Frustum> lastView_;
    std::uint64_t lastPassComponents_ = 0;
};

}  // namespace engine
