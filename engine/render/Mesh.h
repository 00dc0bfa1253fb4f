#pragma once
// Geometry handed to the renderer and to mesh colliders: plain lists, no GPU state.
#include <memory>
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

class Mesh;

// A coarser stand-in for a mesh, drawn while the mesh's bounds cover at most `maxScreenRadius`
// pixels of radius on screen: a part a few pixels wide needs no more triangles than pixels.
struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float maxScreenRadius = 0;
    // The version() of the mesh it stands in for: once that mesh changes it is not used.
    unsigned forVersion = 0;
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
    // Coarser versions of this mesh, smallest maxScreenRadius first; they only change how it
    // looks from far away (colliders and bounds use the lists above).
    std::vector<MeshLod> lods;

    // The stand-in to draw when the mesh covers `screenRadius` pixels of radius; null when
    // no up-to-date one serves that size (draw the mesh itself).
    const std::shared_ptr<Mesh>* lodFor(float screenRadius) const;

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
