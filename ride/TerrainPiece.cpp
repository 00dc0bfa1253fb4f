#include "ride/TerrainPiece.h"

#include "engine/scene/World.h"
#include "ride/TransformHelpers.h"

using engine::Vector3;

namespace {
constexpr const char* kObjectName = "TerrainPiece";
constexpr float kJoinDrop = 0.001f;
}  // namespace

TerrainPiece::TerrainPiece(const Settings& s, VertexGenerator& vg) : settings(s), vg_(vg) {}

MeshPiece* TerrainPiece::first(Plane plane) const {
    for (const auto& m : MeshPieces)
        if (m->PlaneType == plane) return m.get();
    return nullptr;
}

std::unique_ptr<MeshPiece> TerrainPiece::makeMesh(Plane plane) const {
    return std::make_unique<MeshPiece>(settings, vg_, plane);
}

void TerrainPiece::ensureObject() {
    if (!TerrainObject) TerrainObject = &engine::World::current().createObject(kObjectName);
}

void TerrainPiece::adopt(std::unique_ptr<MeshPiece> mesh) {
    // The vertices are world positions, so the meshes keep their world pose under the piece.
    if (auto* go = mesh->MeshObject.get(); go && TerrainObject)
        go->transform().setParent(&TerrainObject->transform(), true);
    MeshPieces.push_back(std::move(mesh));
}

Vector3 TerrainPiece::NextTerrainOrigin() const {
    const MeshPiece* front = FrontMesh();
    if (!front) return settings.OriginalStartPoint;
    Vector3 p = front->TopRightCorner();
    p.y -= kJoinDrop;
    return p;
}

void TerrainPiece::Create(Vector3 origin) {
    const TerrainRule* rule = vg_.CurrentTerrainRule();
    TerrainAngle = rule ? rule->Angle : 0;

    auto front = makeMesh(Plane::Front);
    front->SetVerticies(origin, TerrainAngle, vg_.GenerateKeyVerticies());
    front->CreateMesh();
    if (!front->MeshObject) return;

    ensureObject();
    const MeshPiece::Points keys = front->KeyTopVerticies;
    const Vector3 startTop = front->StartTopMesh();
    adopt(std::move(front));
    if (settings.DrawDetailMeshRenderer) {
        auto detail = makeMesh(Plane::Detail);
        detail->SetVerticies(origin + settings.DetailPlaneOffset, TerrainAngle, keys);
        detail->CreateMesh();
        adopt(std::move(detail));
    }
    if (settings.DrawTopMeshCollider || settings.DrawTopMeshRenderer) {
        auto top = makeMesh(Plane::Top);
        top->SetVerticies(startTop, TerrainAngle, keys);
        top->CreateMesh();
        adopt(std::move(top));
    }
}

void TerrainPiece::CreateCorner(const TerrainPiece& previous, const TerrainPiece& next) {
    TerrainAngle = 0;
    const MeshPiece* pf = previous.FrontMesh();
    const MeshPiece* nf = next.FrontMesh();
    if (!pf || !nf) return;

    auto front = makeMesh(Plane::Front);
    front->SetEdges({pf->TopRightCorner(), nf->TopLeftCorner()}, {pf->BottomRightCorner(), nf->BottomLeftCorner()});
    front->CreateMesh();
    if (!front->MeshObject) return;

    ensureObject();
    const MeshPiece::Points groundLine = front->KeyTopVerticies;
    adopt(std::move(front));
    if (settings.DrawDetailMeshRenderer) {
        const MeshPiece* pd = previous.DetailMesh();
        const MeshPiece* nd = next.DetailMesh();
        if (pd && nd) {
            auto detail = makeMesh(Plane::Detail);
            detail->SetEdges({pd->TopRightCorner(), nd->TopLeftCorner()},
                             {pd->BottomRightCorner(), nd->BottomLeftCorner()});
            detail->CreateMesh();
            adopt(std::move(detail));
        }
    }
    if (settings.DrawTopMeshCollider || settings.DrawTopMeshRenderer) {
        auto top = makeMesh(Plane::Top);
        top->SetEdges(TransformHelpers::Offset(groundLine, {0, 0, settings.TopPlaneHeight}), groundLine);
        top->CreateMesh();
        adopt(std::move(top));
    }
}
