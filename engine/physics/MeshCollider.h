#pragma once
// A collider shaped by a mesh's triangles, in the object's own space (scaled with it).
//
// Static mesh colliders keep the triangles as they are, with the edge information that lets
// bodies slide over the seams between triangles without bumping. On a body, as a trigger, or
// with `convex` set, the collider is the convex hull of the vertices instead.
// The shape is rebuilt when sharedMesh points at another mesh, or the mesh's vertex or
// triangle count or its version changes: after editing a mesh in place, call its
// recalculateBounds() (or assign a fresh one). A hull keeps a skin of 0.01 outside its points,
// where contacts and rays meet it.
#include <memory>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Kind::Mesh) {}
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;
    // Name of the surface's physics material; kept for content, the default surface is used.
    std::string physicsMaterial;
};

}  // namespace engine
