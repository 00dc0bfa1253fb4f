#pragma once
// Geometry handed to the renderer and to mesh colliders: plain lists, no GPU state.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

// Axis-aligned box; an empty mesh has both corners at the origin.
struct Bounds {
    Vector3 min;
    Vector3 max;
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
};

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    // Three vertex indices per triangle.
    std::vector<int> triangles;
    std::vector<Vector2> uv;
    std::vector<Vector3> normals;
    // Optional per-vertex colours; empty means "use the material colour".
    std::vector<Color> colors;

    // The box around the vertices. Not kept up to date by itself: call after changing them.
    // It also tells the renderer that the lists changed.
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Drops every list and resets the bounds; the name stays.
    void clear();

    // Counts recalculateBounds() and clear() calls: a renderer keeps the GPU copy of a mesh
    // until this changes.
    unsigned version() const { return version_; }

private:
    Bounds bounds_;
    unsigned version_ = 0;
};

}  // namespace engine
