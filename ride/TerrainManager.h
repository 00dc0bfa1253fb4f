#pragma once
// The terrain builder: the endless ground of a run as a chain of terrain pieces laid left
// to right under the game mode's rules. The terrain displayer extends it ahead of the view
// and releases it behind; the prop placer stands props on its top edge.
//
// All ground lives under one container object, "Terrain Manager", a child of the
// displayer's object. The builder keeps its pieces and the vertex generator's running
// state for the whole run; nothing is reset between extensions.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "ride/Settings.h"
#include "ride/TerrainPool.h"
#include "ride/VertexGenerator.h"

class TerrainManager {
public:
    static constexpr std::string_view managerName = "Terrain Manager";

    // A builder for `settings`, or null (with the error line "Terrain rules required to
    // generate vertices") when they hold no terrain rule. Every random draw of the ground
    // comes from `random`, which must outlive the builder.
    static std::unique_ptr<TerrainManager> Create(Settings settings, engine::Random& random);

    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    TerrainPool Pool;
    Settings settings;
    VertexGenerator VertexGen;
    engine::Ref<engine::GameObject> TerrainObject;
    // The top edge of all live ground, left to right; rebuilt after each extension.
    std::vector<engine::Vector3> AllFrontTopVerticies;

    // Destroys the container with all ground under it, and forgets the pieces: the next
    // extension starts again at the start point.
    void RemoveTerrainObject();
    // The right end of the built ground; 0 with no pieces.
    float GetFarthestX() const;
    // Extends the ground until its right end reaches at least endX.
    void Generate(float endX);
    // Releases the pieces that end left of beginX; the container goes with the last one.
    void Cleanup(float beginX);

private:
    TerrainManager(Settings settings, engine::Random& random);

    TerrainPiece* GenerateTerrainPiece(TerrainPiece* current, engine::Vector3 origin);
    // A piece to lay: one released earlier, or a new one.
    std::unique_ptr<TerrainPiece> TakePiece();
    void ReleasePiece(std::unique_ptr<TerrainPiece> piece);
    void MoveMeshesForCornerPiece(const TerrainPiece& current, TerrainPiece& next, engine::Vector3 origin);
    engine::GameObject& EnsureContainer();
    engine::GameObject* FindContainer() const;
    void UpdateAllFrontTopVerticies();

    // Pieces released behind the view wait here, switched off, to be laid again ahead: the
    // ground of a run is made of the same few pieces over and over.
    std::vector<std::unique_ptr<TerrainPiece>> spare_;
    std::vector<const MeshPiece*> fronts_;  // UpdateAllFrontTopVerticies's, kept for its room
};
