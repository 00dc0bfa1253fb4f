#pragma once
// One plane of a terrain piece: the front face, the top surface (the band the cart drives
// on, running into the screen along the ground line) or the detail strip. It turns the key
// points of the ground into its two edges, then into a mesh on a "MeshPiece" scene object.
//
// The plane vertex lists alternate the edges: entry 2k is the k-th bottom point, 2k + 1 the
// k-th top point. All points are world positions; the scene object stays at the origin.
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/Settings.h"
#include "ride/VertexGenerator.h"

namespace engine {
class World;
}

enum class Plane { Front = 0, Top = 1, Detail = 2 };

class MeshPiece {
public:
    using Points = std::vector<engine::Vector3>;

    // The layer index the ground lives on. Defines the "terrain" layer at kTerrainLayer
    // (or the first free index after it) when the world has none yet.
    static int TerrainLayer(engine::World& world);
    static constexpr int kTerrainLayer = 8;

    // `settings` and `vg` must outlive the piece.
    MeshPiece(const Settings& settings, const VertexGenerator& vg, Plane plane);

    const Settings& settings;
    const VertexGenerator& vg;
    Plane PlaneType;
    engine::Ref<engine::GameObject> MeshObject;

    Points KeyTopVerticies;
    Points AllTopVerticies;
    Points KeyBottomVerticies;
    Points AllBottomVerticies;
    Points PlaneVerticies;
    Points RotatedPlaneVerticies;

    // Lays the plane's two edges from the key top points (the given ones, else those it
    // already has), with its first top point on `origin` and tilted by `angle` about z.
    // With fewer than two key points, or no rule in force, the piece is left empty.
    void SetVerticies(engine::Vector3 origin, float angle);
    void SetVerticies(engine::Vector3 origin, float angle, const Points& keyTopVerticies);
    // A plane whose edges are given as they are: no filling-in, no tilt (corner pieces).
    void SetEdges(const Points& top, const Points& bottom);
    void SetEdges(std::initializer_list<engine::Vector3> top, std::initializer_list<engine::Vector3> bottom);

    // Builds (or rebuilds) the scene object, its mesh, renderer and collider; the meshes are
    // filled again in place. Does nothing for an empty piece.
    void CreateMesh();
    // Whether CreateMesh built the piece since it was made or last recycled.
    bool Built() const { return built_; }
    // Takes the piece off the ground for a later use: its collider goes, its object waits
    // switched off, its lists and meshes keep their room.
    void Recycle();
    // Translates every vertex list so that its anchor point (the first top point; the first
    // bottom point for the top surface) lands on `target`, then rebuilds the mesh.
    void MoveMesh(engine::Vector3 target);
    // Where a piece made at `origin` puts its anchor vertex: the detail strip lies at the
    // detail offset from it, the top surface its depth back, the front face at the origin.
    engine::Vector3 anchorTarget(engine::Vector3 origin) const;

    bool IsEmpty() const { return RotatedPlaneVerticies.size() < 4; }

    engine::Vector3 BottomLeftCorner() const { return corner(0); }
    engine::Vector3 TopLeftCorner() const { return corner(1); }
    engine::Vector3 BottomRightCorner() const;
    engine::Vector3 TopRightCorner() const;
    // The first top point before the tilt: where the top surface of the piece starts.
    engine::Vector3 StartTopMesh() const;

    // The mesh drawn (and, for a top surface, collided with); null before the first build.
    std::shared_ptr<engine::Mesh> mesh() const { return mesh_; }
    engine::MeshFilter* filter() const { return filter_.get(); }
    engine::MeshRenderer* renderer() const { return renderer_.get(); }
    engine::MeshCollider* collider() const { return collider_.get(); }

    // The mesh's per-vertex data, as CreateMesh hands it to the mesh.
    std::vector<int> Triangles() const;
    std::vector<engine::Vector2> TextureCoordinates() const;
    std::vector<engine::Vector3> Normals() const;
    // The same into lists that keep their room.
    void fillTriangles(std::vector<int>& out) const;
    void fillTextureCoordinates(std::vector<engine::Vector2>& out) const;
    void fillNormals(std::vector<engine::Vector3>& out) const;

private:
    engine::Vector3 corner(std::size_t index) const;
    void createObject();
    void interleave();

    std::shared_ptr<engine::Mesh> mesh_;
    std::shared_ptr<engine::Mesh> collision_;  // the collider's copy of the triangles
    bool built_ = false;
    engine::Ref<engine::MeshFilter> filter_;
    engine::Ref<engine::MeshRenderer> renderer_;
    engine::Ref<engine::MeshCollider> collider_;
};
