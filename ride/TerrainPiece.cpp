/*
 * Lays one stretch of ground as up to three strips that share one set of key points, or bridges
 * two finished pieces with a corner. Create draws the points from a generator whose state runs on
 * from piece to piece, so pieces have to be laid in track order. The front is built first, and
 * without it no other strip and no scene object is made. Recycle parks the strips by plane, and
 * makeMesh hands them out again the next time the piece is laid.
 */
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

// A mesh of the plane from the ones this piece had before, or a new one.
std::unique_ptr<MeshPiece> TerrainPiece::makeMesh(Plane plane) {
    for (auto it = spareMeshes_.begin(); it != spareMeshes_.end(); ++it)
        if ((*it)->PlaneType == plane) {
            // Moved out before the erase, which would otherwise destroy the mesh along with its
            // slot.
            std::unique_ptr<MeshPiece> mesh = std::move(*it);
            spareMeshes_.erase(it);
            return mesh;
        }
    return std::make_unique<MeshPiece>(settings, vg_, plane);
}

void TerrainPiece::spare(std::unique_ptr<MeshPiece> mesh) {
    mesh->Recycle();
    spareMeshes_.push_back(std::move(mesh));
}

void TerrainPiece::ensureObject() {
    if (!TerrainObject) TerrainObject = &engine::World::current().createObject(kObjectName);
    else if (!TerrainObject->activeSelf()) TerrainObject->setActive(true);
}

void TerrainPiece::Recycle() {
    for (auto& mesh : MeshPieces) spare(std::move(mesh));
    // spare() has left null pointers in the list, and first() dereferences each entry it passes,
    // so they must go before the next lookup.
    MeshPieces.clear();
    if (engine::GameObject* go = TerrainObject.get()) go->setActive(false);
    TerrainAngle = 0;
    hasGround_ = false;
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
    // A front ending at x 40, y 5 gives an origin of x 40, y 4.999; x stays exact because the
    // manager measures its progress by it.
    p.y -= kJoinDrop;
    return p;
}

void TerrainPiece::Create(Vector3 origin) {
    const TerrainRule* rule = vg_.CurrentTerrainRule();
    // Read before the key points are drawn: drawing can hand over to the next rule, and the piece
    // keeps the tilt it began under.
    TerrainAngle = rule ? rule->Angle : 0;
    hasGround_ = false;

    auto front = makeMesh(Plane::Front);
    vg_.GenerateKeyVerticies(keys_);
    front->SetVerticies(origin, TerrainAngle, keys_);
    front->CreateMesh();
    if (!front->Built()) {
        // The mesh goes back to the spares and hasGround_ stays false, which is what the manager
        // checks before it tries once more.
        spare(std::move(front));
        return;
    }

    ensureObject();
    hasGround_ = true;
    const MeshPiece::Points& keys = keys_;
    // Taken now because adopt() moves the front away and leaves this pointer null.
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

// Reads the left corners of `next`, so that piece must already stand in its final place.
void TerrainPiece::CreateCorner(const TerrainPiece& previous, const TerrainPiece& next) {
    TerrainAngle = 0;
    hasGround_ = false;
    const MeshPiece* pf = previous.FrontMesh();
    const MeshPiece* nf = next.FrontMesh();
    if (!pf || !nf) return;

    auto front = makeMesh(Plane::Front);
    front->SetEdges({pf->TopRightCorner(), nf->TopLeftCorner()}, {pf->BottomRightCorner(), nf->BottomLeftCorner()});
    front->CreateMesh();
    if (!front->Built()) {
        spare(std::move(front));
        return;
    }

    ensureObject();
    hasGround_ = true;
    // Still valid after adopt(): only the pointer changes hands, the mesh itself stays where it
    // is.
    const MeshPiece::Points& groundLine = front->KeyTopVerticies;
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
        farEdge_.assign(groundLine.begin(), groundLine.end());
        // The far edge is the ground line shifted in z, not y: with TopPlaneHeight 10, (40, 5, 0)
        // becomes (40, 5, 10).
        for (Vector3& p : farEdge_) p += Vector3{0, 0, settings.TopPlaneHeight};
        top->SetEdges(farEdge_, groundLine);
        top->CreateMesh();
        adopt(std::move(top));
    }
}
