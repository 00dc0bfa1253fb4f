#pragma once
// A stretch of ground made under one rule: its front face, and the optional detail strip
// and top surface, as children of one "TerrainPiece" scene object. A corner piece is the
// one-quad bridge between two pieces of different tilt.
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/MeshPiece.h"
#include "ride/Settings.h"
#include "ride/VertexGenerator.h"

class TerrainPiece {
public:
    // `settings` and `vg` must outlive the piece.
    TerrainPiece(const Settings& settings, VertexGenerator& vg);

    const Settings& settings;
    // The rule's tilt when the piece was made; 0 for a corner piece.
    float TerrainAngle = 0;
    engine::Ref<engine::GameObject> TerrainObject;
    std::vector<std::unique_ptr<MeshPiece>> MeshPieces;

    // Lays a piece of the current rule with its first top point on `origin`. When the rule
    // yields fewer than two key points the piece gets no meshes and no object.
    void Create(engine::Vector3 origin);
    // Whether the last Create or CreateCorner laid ground.
    bool HasGround() const { return hasGround_; }
    // Takes the piece off the track to be laid again later (Create or CreateCorner): its
    // meshes and objects wait, switched off, keeping their room.
    void Recycle();
    // Bridges the right end of `previous` and the left end of `next` with one quad per plane.
    void CreateCorner(const TerrainPiece& previous, const TerrainPiece& next);

    MeshPiece* FrontMesh() const { return first(Plane::Front); }
    MeshPiece* DetailMesh() const { return first(Plane::Detail); }
    MeshPiece* TopMesh() const { return first(Plane::Top); }

    // Where the next piece starts: the front's top right corner, a hair lower so that the
    // two never leave a gap; the start point when there is no front face.
    engine::Vector3 NextTerrainOrigin() const;

private:
    MeshPiece* first(Plane plane) const;
    std::unique_ptr<MeshPiece> makeMesh(Plane plane);
    void ensureObject();
    void adopt(std::unique_ptr<MeshPiece> mesh);
    void spare(std::unique_ptr<MeshPiece> mesh);

    VertexGenerator& vg_;
    std::vector<std::unique_ptr<MeshPiece>> spareMeshes_;
    MeshPiece::Points keys_;     // the key points of the piece being laid
    MeshPiece::Points farEdge_;  // a corner's top surface's far edge
    bool hasGround_ = false;
};
