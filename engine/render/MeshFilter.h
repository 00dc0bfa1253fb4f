#pragma once
// Holds the mesh an object is drawn (or collided) with.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter final : public Component {
public:
    // A clone of the object shares the same mesh until someone assigns a new one.
    std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
