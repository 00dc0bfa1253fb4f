#pragma once
// A collider shaped by a mesh. For now it only holds the collision data; the physics world
// reads sharedMesh and physicsMaterial when it builds its shapes. Disabled (Component
// enabled flag) means the shape takes no part in contacts or ray casts.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshCollider final : public Component {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // Name of the physics material (friction, bounce) of the surface; empty = default.
    std::string physicsMaterial;
};

}  // namespace engine
