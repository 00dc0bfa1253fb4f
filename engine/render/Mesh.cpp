#include "engine/render/Mesh.h"

namespace engine {

void Mesh::recalculateBounds() {
    ++version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = {lo, hi};
}

const std::shared_ptr<Mesh>* Mesh::lodFor(float screenRadius) const {
    // The first match wins, hence the ascending order: with limits 4 and 20, a radius of 10 takes
    // the second.
    for (const MeshLod& lod : lods)
        if (lod.mesh && lod.forVersion == version_ && screenRadius <= lod.maxScreenRadius) return &lod.mesh;
    return nullptr;
}

void Mesh::clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
    normals.clear();
    colors.clear();
    lods.clear();
    bounds_ = {};
    ++version_;
}

}  // namespace engine
