/*
 * Builds one strip mesh in two stages. SetVerticies() or SetEdges() fills the edge lists,
 * interleave() weaves them into PlaneVerticies, and the tilted or plain copy goes to
 * RotatedPlaneVerticies. CreateMesh() then takes vertices, triangles, texture coordinates, normals
 * and collision from that last list. Lists, meshes and the scene object are kept between uses:
 * Recycle() hides the object and drops the collider, and the next CreateMesh() shows it again and
 * adds a new collider where one is wanted.
 */
#include "ride/MeshPiece.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/World.h"
#include "ride/RenderQueue.h"
#include "ride/TransformHelpers.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr const char* kObjectName = "MeshPiece";
constexpr const char* kFloorTag = "floor";
constexpr const char* kTerrainLayerName = "terrain";

// Only a texture with a real size can scale texture coordinates.
bool textureSize(const std::shared_ptr<engine::Material>& m, Vector2& size) {
    // On false, size stays as the caller set it, which lets a chain of calls fall back to the
    // starting value.
    if (!m || !m->hasMainTexture() || m->mainTextureWidth <= 0 || m->mainTextureHeight <= 0) return false;
    size = {static_cast<float>(m->mainTextureWidth), static_cast<float>(m->mainTextureHeight)};
    return true;
}

struct PlaneTexture {
    float xTiling, yTiling, rotation;
    bool followCurve;
    float planeHeight;
};

PlaneTexture planeTexture(const Settings& s, Plane plane) {
    switch (plane) {
        case Plane::Front:
            return {s.MainMaterialXTiling, s.MainMaterialYTiling, s.MainMaterialRotation, s.MainPlaneFollowTerrainCurve,
                    s.MainPlaneHeight};
        case Plane::Detail:
            return {s.DetailMaterialXTiling, s.DetailMaterialYTiling, s.DetailMaterialRotation,
                    s.DetailPlaneFollowTerrainCurve, s.DetailPlaneHeight};
        case Plane::Top:
            break;
    }
    // The top surface takes v from depth, so neither curve following nor a plane height applies to
    // it.
    return {s.TopMaterialXTiling, s.TopMaterialYTiling, s.TopMaterialRotation, false, 0};
}

}  // namespace

// An existing layer of that name is reused. Otherwise unnamed layers are searched from
// kTerrainLayer up: with 8 taken and 9 free, 9 is named and returned. When none is free the result
// is layer 0.
int MeshPiece::TerrainLayer(engine::World& world) {
    int layer = world.nameToLayer(kTerrainLayerName);
    if (layer >= 0) return layer;
    for (int i = kTerrainLayer; i < engine::World::kLayerCount; ++i) {
        if (world.layerToName(i).empty()) {
            world.defineLayer(i, kTerrainLayerName);
            return i;
        }
    }
    engine::log::error("No free layer for \"{}\"", kTerrainLayerName);
    return 0;
}

MeshPiece::MeshPiece(const Settings& s, const VertexGenerator& generator, Plane plane)
    : settings(s), vg(generator), PlaneType(plane) {}

Vector3 MeshPiece::corner(std::size_t index) const {
    return index < RotatedPlaneVerticies.size() ? RotatedPlaneVerticies[index] : Vector3{};
}

// The last pair is the right end: with six entries, 4 is its bottom and 5 its top.
Vector3 MeshPiece::BottomRightCorner() const {
    std::size_t n = RotatedPlaneVerticies.size();
    return n >= 2 ? RotatedPlaneVerticies[n - 2] : Vector3{};
}

Vector3 MeshPiece::TopRightCorner() const {
    std::size_t n = RotatedPlaneVerticies.size();
    return n >= 2 ? RotatedPlaneVerticies[n - 1] : Vector3{};
}

Vector3 MeshPiece::StartTopMesh() const { return PlaneVerticies.size() > 1 ? PlaneVerticies[1] : Vector3{}; }

void MeshPiece::interleave() {
    PlaneVerticies.clear();
    PlaneVerticies.reserve(AllTopVerticies.size() * 2);
    for (std::size_t i = 0; i < AllTopVerticies.size(); ++i) {
        // A missing bottom point is replaced by the top one, which keeps the pairs in step: three
        // tops and two bottoms give B0 T0 B1 T1 T2 T2. Bottom points beyond the last top are
        // dropped.
        PlaneVerticies.push_back(i < AllBottomVerticies.size() ? AllBottomVerticies[i] : AllTopVerticies[i]);
        PlaneVerticies.push_back(AllTopVerticies[i]);
    }
}

Vector3 MeshPiece::anchorTarget(Vector3 origin) const {
    switch (PlaneType) {
        case Plane::Detail:
            // Here z is the offset alone, while x and y are added to the origin.
            return {origin.x + settings.DetailOffset.x, origin.y + settings.DetailOffset.y, settings.DetailOffset.z};
        case Plane::Top:
            // The anchor is the first point of the far edge, so adding the depth leaves the near
            // edge on the origin.
            return {origin.x, origin.y, origin.z + settings.TopPlaneHeight};
        case Plane::Front:
            break;
    }
    return origin;
}

void MeshPiece::SetVerticies(Vector3 origin, float angle, const Points& keyTopVerticies) {
    KeyTopVerticies = keyTopVerticies;
    SetVerticies(origin, angle);
}

namespace {
// `from` moved by `delta` into `to`, which keeps its room.
void offsetInto(MeshPiece::Points& to, const MeshPiece::Points& from, Vector3 delta) {
    to.assign(from.begin(), from.end());
    for (Vector3& p : to) p += delta;
}
}  // namespace

// KeyTopVerticies is the input and the one list not cleared. Returning early leaves the others
// empty, so IsEmpty() is true and CreateMesh() does nothing. Only the two plane lists are moved to
// the target; the edge lists stay where the points were laid.
void MeshPiece::SetVerticies(Vector3 origin, float angle) {
    AllTopVerticies.clear();
    AllBottomVerticies.clear();
    KeyBottomVerticies.clear();
    PlaneVerticies.clear();
    RotatedPlaneVerticies.clear();
    if (KeyTopVerticies.size() < 2 || !vg.CurrentTerrainRule()) return;

    // Every list is filled again in the room it had: pieces are laid over and over.
    vg.GenerateCalculatedVertices(KeyTopVerticies, AllTopVerticies);
    switch (PlaneType) {
        case Plane::Front:
            // A top point at y = 3 with a plane height of 10 gets its bottom point at y = -7.
            offsetInto(AllBottomVerticies, AllTopVerticies, {0, -settings.MainPlaneHeight, 0});
            offsetInto(KeyBottomVerticies, KeyTopVerticies, {0, -settings.MainPlaneHeight, 0});
            break;
        case Plane::Detail:
            offsetInto(AllBottomVerticies, AllTopVerticies, {0, -settings.DetailPlaneHeight, 0});
            offsetInto(KeyBottomVerticies, KeyTopVerticies, {0, -settings.DetailPlaneHeight, 0});
            break;
        case Plane::Top:
            // The ground line is the near edge; the far edge runs back into the screen.
            AllBottomVerticies = AllTopVerticies;
            KeyBottomVerticies = KeyTopVerticies;
            // Must come after the two copies above, which need the ground line before it is moved
            // back.
            for (Vector3& p : AllTopVerticies) p += Vector3{0, 0, settings.TopPlaneHeight};
            break;
    }
    interleave();

    const Vector3 target = anchorTarget(origin);
    TransformHelpers::MoveToTarget(PlaneVerticies, 1, target);
    if (angle == 0) {
        RotatedPlaneVerticies = PlaneVerticies;
    } else {
        // The turn is about the world's origin and swings the strip away: a quarter turn takes
        // (10, 0, 0) to (0, 10, 0). The second move brings entry 1 back to the target, so the
        // result is a tilt about the anchor.
        const engine::Quaternion q = engine::Quaternion::Euler(0, 0, angle);
        for (const Vector3& p : PlaneVerticies) RotatedPlaneVerticies.push_back(q * p);
        TransformHelpers::MoveToTarget(RotatedPlaneVerticies, 1, target);
    }
}

// The given points serve as both key and full edges. No rule is needed here, but CreateMesh()
// still asks for one.
void MeshPiece::SetEdges(const Points& top, const Points& bottom) {
    KeyTopVerticies = top;
    AllTopVerticies = top;
    KeyBottomVerticies = bottom;
    AllBottomVerticies = bottom;
    interleave();
    RotatedPlaneVerticies = PlaneVerticies;
}

void MeshPiece::SetEdges(std::initializer_list<Vector3> top, std::initializer_list<Vector3> bottom) {
    KeyTopVerticies.assign(top);
    AllTopVerticies.assign(top);
    KeyBottomVerticies.assign(bottom);
    AllBottomVerticies.assign(bottom);
    interleave();
    RotatedPlaneVerticies = PlaneVerticies;
}

void MeshPiece::createObject() {
    engine::World& world = engine::World::current();
    engine::GameObject& go = world.createObject(kObjectName);
    MeshObject = &go;
    const bool top = PlaneType == Plane::Top;
    if (top) {
        go.setTag(kFloorTag);
        go.setLayer(TerrainLayer(world));
    }
    filter_ = &go.addComponent<engine::MeshFilter>();
    // Without a renderer, renderer_ stays empty and CreateMesh() skips the material step; the top
    // surface can still have a collider.
    if (!top || settings.DrawTopMeshRenderer) {
        auto& r = go.addComponent<engine::MeshRenderer>();
        r.castShadows = false;
        r.receiveShadows = top;
        renderer_ = &r;
    }
}

void MeshPiece::Recycle() {
    // The collider goes and a new one comes with the next build, so that the physics world
    // meets it as it meets new ground.
    if (engine::MeshCollider* c = collider_.get()) engine::World::current().destroy(*c);
    // CreateMesh() adds a collider only when this reference is empty.
    collider_.reset();
    if (engine::GameObject* go = MeshObject.get()) go->setActive(false);
    built_ = false;
}

std::vector<int> MeshPiece::Triangles() const {
    std::vector<int> tris;
    fillTriangles(tris);
    return tris;
}

void MeshPiece::fillTriangles(std::vector<int>& tris) const {
    tris.clear();
    const int n = static_cast<int>(RotatedPlaneVerticies.size());
    // For an empty list n / 2 - 1 is -1, which would turn into a huge size. Six vertices make two
    // quads, so twelve indices.
    if (n >= 4) tris.reserve(static_cast<std::size_t>((n / 2 - 1) * 6));
    for (int k = 0; k + 3 < n; k += 2) {
        // Each quad is split along the diagonal from k to k + 3, with both halves wound the same
        // way: k = 0 gives 0, 1, 3 and 3, 2, 0.
        tris.insert(tris.end(), {k, k + 1, k + 3, k + 3, k + 2, k});
    }
}

std::vector<Vector2> MeshPiece::TextureCoordinates() const {
    std::vector<Vector2> uv;
    fillTextureCoordinates(uv);
    return uv;
}

void MeshPiece::fillTextureCoordinates(std::vector<Vector2>& uv) const {
    // One texture size serves all three planes, so their texels line up.
    Vector2 size{1, 1};
    // The first material with a usable size wins: detail, then top, then main. With none, the size
    // stays 1 by 1 and the divisions below change nothing.
    if (!textureSize(settings.DetailMaterial, size) && !textureSize(settings.TopMaterial, size))
        textureSize(settings.MainMaterial, size);
    const float w = size.x, h = size.y;

    const PlaneTexture look = planeTexture(settings, PlaneType);
    const float tx = look.xTiling, ty = look.yTiling;

    const Points& verts = RotatedPlaneVerticies;
    uv.clear();
    uv.reserve(verts.size());
    // Along the top surface u measures length along the ground, so the texture does not
    // stretch on slopes.
    float along = verts.empty() ? 0 : verts.front().x;
    for (std::size_t k = 0; k < verts.size(); ++k) {
        const Vector3 p = verts[k];
        Vector2 t;
        if (PlaneType == Plane::Top) {
            // The two points of a pair laid by SetVerticies() share x and y, so the step within a
            // pair adds nothing and both get the same u. From (0, 0) to (3, 4) the length grows by
            // 5, not 3.
            if (k > 0) along += Vector2::Distance({p.x, p.y}, {verts[k - 1].x, verts[k - 1].y});
            t = {along * tx / w, p.z * ty / h};
        } else {
            t.x = p.x * tx / w;
            // When the curve is followed, v ignores the point's height: it is 1 along the top edge
            // and one constant along the bottom, so the texture bends with the ground line.
            if (!look.followCurve)
                t.y = p.y * ty / h;
            else
                t.y = (k % 2 == 1) ? 1.0f : -look.planeHeight * ty / h;
        }
        uv.push_back(t);
    }
    if (look.rotation != 0) {
        const engine::Quaternion q = engine::Quaternion::Euler(0, 0, look.rotation);
        for (Vector2& t : uv) {
            Vector3 r = q * Vector3{t.x, t.y, 0};
            t = {r.x, r.y};
        }
    }
}

std::vector<Vector3> MeshPiece::Normals() const {
    std::vector<Vector3> normals;
    fillNormals(normals);
    return normals;
}

// Normals are fixed per edge rather than derived from the triangles, so slope and tilt do not
// change them. On the front face the bottom edge points along -z and the top edge halfway up,
// about (0, 0.71, -0.71).
void MeshPiece::fillNormals(std::vector<Vector3>& normals) const {
    const bool front = PlaneType == Plane::Front;
    const Vector3 bottom = (front ? Vector3{0, 0, -1} : Vector3{0, 1, -1}).normalized();
    const Vector3 top = (front ? Vector3{0, 1, -1} : Vector3{0, 1, 0}).normalized();
    normals.clear();
    normals.reserve(RotatedPlaneVerticies.size());
    for (std::size_t k = 0; k < RotatedPlaneVerticies.size(); ++k) normals.push_back(k % 2 == 1 ? top : bottom);
}

void MeshPiece::CreateMesh() {
    // Returning here leaves an earlier mesh and object as they were.
    if (IsEmpty() || !vg.CurrentTerrainRule()) return;
    if (!MeshObject) createObject();
    engine::GameObject& go = *MeshObject;
    if (!go.activeSelf()) go.setActive(true);
    if (PlaneType == Plane::Top && settings.DrawTopMeshCollider && !collider_)
        collider_ = &go.addComponent<engine::MeshCollider>();
    built_ = true;

    // The mesh is filled again in place, build after build; its version tells the renderer
    // and the collider that it changed.
    if (!mesh_) {
        mesh_ = std::make_shared<engine::Mesh>();
        mesh_->name = kObjectName;
    }
    engine::Mesh& mesh = *mesh_;
    mesh.vertices = RotatedPlaneVerticies;
    fillTriangles(mesh.triangles);
    fillTextureCoordinates(mesh.uv);
    fillNormals(mesh.normals);
    if (auto* f = filter_.get()) f->sharedMesh = mesh_;

    if (auto* r = renderer_.get()) {
        switch (PlaneType) {
            case Plane::Front:
                if (settings.MainMaterial) {
                    r->sharedMaterial = settings.MainMaterial;
                    // The queue is set on the shared material itself, so it holds for whatever
                    // else is drawn with it.
                    settings.MainMaterial->renderQueue = RenderQueue::FrontPlane;
                }
                break;
            case Plane::Detail:
                if (settings.DetailMaterial) {
                    r->sharedMaterial = settings.DetailMaterial;
                    settings.DetailMaterial->renderQueue = RenderQueue::DetailPlane;
                }
                break;
            case Plane::Top:
                // Without a material there is nothing to draw the top surface with.
                r->sharedMaterial = settings.TopMaterial;
                // This also switches the renderer back on when a rebuild finds a material again.
                r->setEnabled(settings.TopMaterial != nullptr);
                break;
        }
    }

    if (auto* c = collider_.get()) {
        // The collider has its own mesh so that the margin below does not widen what is drawn.
        if (!collision_) {
            collision_ = std::make_shared<engine::Mesh>();
            collision_->name = kObjectName;
        }
        // Copied afresh at each build, so the margin does not add up. With a margin of 1, edges at
        // z = 0 and 8 become -1 and 9.
        collision_->vertices = mesh.vertices;
        // The top surface's near edge (even vertices) reaches further towards the viewer, its
        // far edge (odd ones) further away.
        if (PlaneType == Plane::Top && settings.TopColliderMargin > 0)
            for (std::size_t k = 0; k < collision_->vertices.size(); ++k)
                collision_->vertices[k].z += k % 2 == 0 ? -settings.TopColliderMargin : settings.TopColliderMargin;
        collision_->triangles = mesh.triangles;
        collision_->recalculateBounds();
        c->sharedMesh = collision_;
        c->physicsMaterial = settings.PhysicsMaterial;
    }
    mesh.recalculateBounds();
}

void MeshPiece::MoveMesh(Vector3 target) {
    // The drawn top surface is placed by its near edge here, whereas anchorTarget() gives the
    // place of its far edge; passing that result would set the surface back by TopPlaneHeight.
    const std::size_t anchor = PlaneType == Plane::Top ? 0 : 1;
    for (Points* list : {&KeyTopVerticies, &AllTopVerticies, &KeyBottomVerticies, &AllBottomVerticies,
                         &PlaneVerticies, &RotatedPlaneVerticies})
        TransformHelpers::MoveToTarget(*list, anchor, target);
    // The meshes hold copies of the positions, so the move shows only after a rebuild.
    CreateMesh();
}
