#include "ride/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

using engine::Vector3;

std::unique_ptr<TerrainManager> TerrainManager::Create(Settings settings, engine::Random& random) {
    if (settings.Rules.empty()) {
        engine::log::error("Terrain rules required to generate vertices");
        return nullptr;
    }
    return std::unique_ptr<TerrainManager>(new TerrainManager(std::move(settings), random));
}

TerrainManager::TerrainManager(Settings s, engine::Random& random)
    : settings(std::move(s)), VertexGen(settings, random) {
    EnsureContainer();
}

engine::GameObject* TerrainManager::FindContainer() const {
    if (auto* go = TerrainObject.get()) return go;
    return engine::World::current().find(managerName);
}

engine::GameObject& TerrainManager::EnsureContainer() {
    engine::GameObject* go = FindContainer();
    if (!go) {
        go = &engine::World::current().createObject(std::string(managerName));
        // The ground's vertices are world positions: the container keeps its world pose.
        if (auto* displayer = settings.terrainDisplayer.get())
            go->transform().setParent(&displayer->transform(), true);
    }
    TerrainObject = go;
    return *go;
}

void TerrainManager::RemoveTerrainObject() {
    if (auto* go = FindContainer()) engine::World::current().destroy(*go);
    TerrainObject.reset();
    // The pieces' objects went with the container; pieces without ground must not linger
    // in the top edge or decide where the next piece starts.
    for (const auto& piece : Pool.TerrainPieces)
        if (auto* go = piece->TerrainObject.get()) engine::World::current().destroy(*go);
    for (const auto& piece : spare_)
        if (auto* go = piece->TerrainObject.get()) engine::World::current().destroy(*go);
    Pool.TerrainPieces.clear();
    spare_.clear();
    AllFrontTopVerticies.clear();
}

std::unique_ptr<TerrainPiece> TerrainManager::TakePiece() {
    if (spare_.empty()) return std::make_unique<TerrainPiece>(settings, VertexGen);
    std::unique_ptr<TerrainPiece> piece = std::move(spare_.back());
    spare_.pop_back();
    return piece;
}

void TerrainManager::ReleasePiece(std::unique_ptr<TerrainPiece> piece) {
    piece->Recycle();
    spare_.push_back(std::move(piece));
}

float TerrainManager::GetFarthestX() const {
    const TerrainPiece* last = Pool.Last();
    return last ? last->NextTerrainOrigin().x : 0.0f;
}

void TerrainManager::MoveMeshesForCornerPiece(const TerrainPiece& current, TerrainPiece& next, Vector3 origin) {
    const MeshPiece* cf = current.FrontMesh();
    const MeshPiece* nf = next.FrontMesh();
    if (!cf || !nf) return;
    float right = -std::numeric_limits<float>::infinity();
    for (const Vector3& p : cf->RotatedPlaneVerticies) right = std::max(right, p.x);
    float left = std::numeric_limits<float>::infinity();
    for (const Vector3& p : nf->RotatedPlaneVerticies) left = std::min(left, p.x);
    const float gap = std::fabs(right - left) + settings.CornerMeshWidth;
    const Vector3 target{origin.x + gap, origin.y, origin.z};
    // The detail strip goes where it would have been made from the moved origin: at its detail
    // offset, as on every other piece, not at the bare origin.
    for (const auto& mesh : next.MeshPieces)
        mesh->MoveMesh(mesh->PlaneType == Plane::Detail ? mesh->anchorTarget(target + settings.DetailPlaneOffset) : target);
}

TerrainPiece* TerrainManager::GenerateTerrainPiece(TerrainPiece* current, Vector3 origin) {
    if (!VertexGen.CurrentTerrainRule()) return nullptr;
    auto piece = TakePiece();
    piece->Create(origin);
    // A Fixed rule that ran out at the very start of the piece has handed over by now:
    // one more try under the rule that follows.
    if (!piece->HasGround() && VertexGen.CurrentTerrainRule()) piece->Create(origin);
    if (!piece->HasGround()) {
        ReleasePiece(std::move(piece));
        return nullptr;
    }

    if (current && current->TerrainAngle != piece->TerrainAngle) {
        MoveMeshesForCornerPiece(*current, *piece, origin);
        auto corner = TakePiece();
        corner->CreateCorner(*current, *piece);
        Pool.Add(std::move(corner));
    }
    return &Pool.Add(std::move(piece));
}

void TerrainManager::Generate(float endX) {
    if (!VertexGen.CurrentTerrainRule()) return;
    TerrainPiece* last = Pool.Last();
    if (!last) last = GenerateTerrainPiece(nullptr, settings.OriginalStartPoint);
    if (!last) return;

    while (last && last->NextTerrainOrigin().x < endX) {
        const float reached = last->NextTerrainOrigin().x;
        last = GenerateTerrainPiece(last, last->NextTerrainOrigin());
        if (last && !(last->NextTerrainOrigin().x > reached)) {
            // A tilt of 90 degrees or more lays ground that never gets further right.
            engine::log::error("Terrain rule {} makes no headway to the right", VertexGen.CurrentRuleIndex());
            break;
        }
    }

    engine::GameObject& container = EnsureContainer();
    for (const auto& piece : Pool.TerrainPieces)
        if (auto* go = piece->TerrainObject.get()) go->transform().setParent(&container.transform(), true);
    UpdateAllFrontTopVerticies();
}

void TerrainManager::UpdateAllFrontTopVerticies() {
    AllFrontTopVerticies.clear();
    std::vector<const MeshPiece*>& fronts = fronts_;
    fronts.clear();
    for (const auto& piece : Pool.TerrainPieces)
        if (const MeshPiece* f = piece->FrontMesh()) fronts.push_back(f);
    // Stable, by insertion: the pieces are nearly in order already, and a stable sort of the
    // library would ask the heap for room.
    for (std::size_t i = 1; i < fronts.size(); ++i)
        for (std::size_t j = i; j > 0 && fronts[j]->BottomLeftCorner().x < fronts[j - 1]->BottomLeftCorner().x; --j)
            std::swap(fronts[j], fronts[j - 1]);
    for (const MeshPiece* f : fronts) {
        const auto& verts = f->RotatedPlaneVerticies;
        for (std::size_t i = 1; i < verts.size(); i += 2) AllFrontTopVerticies.push_back(verts[i]);
    }
}

void TerrainManager::Cleanup(float beginX) {
    auto& pieces = Pool.TerrainPieces;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i]->NextTerrainOrigin().x >= beginX)
            pieces[kept++] = std::move(pieces[i]);
        else
            ReleasePiece(std::move(pieces[i]));
    }
    pieces.resize(kept);
    if (pieces.empty()) {
        // The released pieces' objects are under the container and go with it.
        if (auto* go = FindContainer()) engine::World::current().destroy(*go);
        TerrainObject.reset();
        spare_.clear();
    }
}
