#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/scene/Guarded.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsMemory.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SmallList.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace detail {

struct BodyRecord;
struct ColliderRecord;

// Static is a solid collider without a body, Body a Rigidbody with its compound of solid
// colliders, and Ghost a trigger, whether it has a body or not.
enum class ObjectKind { Static, Body, Ghost };

// What a Bullet collision object stands for (its user pointer).
struct ObjectInfo {
    ObjectKind kind = ObjectKind::Static;
    ColliderRecord* collider = nullptr;  // static objects and ghosts
    BodyRecord* body = nullptr;          // bodies, and the ghosts of a body's triggers
    int layer = 0;
};

// Everything a collider's Bullet shape was built from; a difference means a rebuild.
struct ShapeParams {
    Collider::Kind kind = Collider::Kind::Box;
    Vector3 center, size, scale;
    float radius = 0, height = 0;
    int direction = 1;
    const Mesh* mesh = nullptr;
    std::size_t vertexCount = 0, indexCount = 0;
    unsigned meshVersion = 0;
    // True when a mesh is taken as a convex hull. It is part of the comparison because turning
    // into a trigger or joining a body needs another shape even though the mesh is the same.
    bool hull = false;
    bool operator==(const ShapeParams&) const = default;
};

// The physics side of one registered Collider, owned by Impl::colliders and pointed to by
// Collider::record_. A solid part of a body lends its shape to that body's compound and has no
// `object`; static colliders and triggers own one.
struct ColliderRecord {
    Collider* collider = nullptr;
    // Creation index of the component: it sorts the record lists, breaks ties between ray hits and
    // names trigger pairs.
    std::uint64_t key = 0;
    bool pending = true;  // waits for the next sync to find its body and be built
    // Null for a static collider, and also while `pending` is set.
    BodyRecord* body = nullptr;
    bool trigger = false;  // isTrigger as built

    ShapeParams params;
    bool built = false;  // params hold what the shape was built from
    // Keeps the source mesh alive, so that a new mesh can never reuse its address unseen.
    std::shared_ptr<Mesh> builtMesh;
    // The triangle shape reads these in place, so they must outlive `shape`; being declared before
    // it, they are destroyed after it.
    std::unique_ptr<btTriangleMesh> triangles;
    std::unique_ptr<btTriangleInfoMap> edgeInfo;  // the mesh shape does not own it
    std::unique_ptr<btCollisionShape> shape;

    // A static collider's or a trigger's own Bullet object.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // The Bullet object's user pointer leads here, so a record must not move in memory; that is
    // why the lists hold records by unique_ptr.
    ObjectInfo info;
    btTransform placed = btTransform::getIdentity();  // world transform given to `object`
    // Transform clock when `placed` and the scale in `params` were last found current: while
    // the collider's transform chain stays unchanged since, neither needs computing again.
    std::uint64_t syncedAt = 0;

    btTransform local = btTransform::getIdentity();  // compound child pose in body space
    const Transform* parent = nullptr;                // parent when placed: a new one may mean a new body
};

// The physics side of one Rigidbody, owned by Impl::bodies. `solids` holds the colliders that
// belong in the compound, `children` those that had a valid shape at the last rebuild, so the two
// differ when a collider has no usable shape.
struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::uint64_t key = 0;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> solids;    // by key
    std::vector<ColliderRecord*> children;  // compound child index -> collider
    std::vector<ColliderRecord*> triggers;  // by key
    ObjectInfo info;
    bool inWorld = false;
    // Set when the solid parts or their settings changed; rebuildBody clears it.
    bool needsRebuild = true;
    bool kinematic = false;
    // The Transform pose last exchanged with Bullet; a different one means a script moved it.
    Vector3 position;
    Quaternion rotation;
    int wheels = 0;  // wheels driving it this step
    bool moved = false;  // movePosition/moveRotation applied this step
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::ObjectInfo;
using detail::ObjectKind;
using detail::ShapeParams;

namespace {

btVector3 bt(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 ours(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion ours(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
btTransform pose(Vector3 p, Quaternion q) { return btTransform(bt(q.normalized()), bt(p)); }

bool finite(float f) { return std::isfinite(f); }
bool finite(Vector3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Null for a null object and for one without a user pointer.
const ObjectInfo* infoOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectInfo*>(o->getUserPointer()) : nullptr;
}

// Bodies slide over the seams of triangle meshes without bumping: contact normals near an
// internal edge are bent back to the triangle's. Bullet keeps one process-wide hook. What a
// mesh's edges are like is worked out when a body first touches it: most meshes of a ride
// (the ground ahead, which only wheels and rays meet) never need it.
bool adjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                         const btCollisionObjectWrapper* w1, int partId1, int index1) {
    // The mesh is always the second object of a convex-versus-mesh manifold.
    if (w1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) return true;
    const ObjectInfo* info = infoOf(w1->getCollisionObject());
    if (ColliderRecord* r = info ? info->collider : nullptr;
        r && !r->edgeInfo && r->shape && r->shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        r->edgeInfo = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(static_cast<btBvhTriangleMeshShape*>(r->shape.get()), r->edgeInfo.get());
    }
    btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    return true;
}

void installContactHook() {
    // The hook is a global shared by all physics worlds of the process, so it is set once, also
    // when worlds are made on several threads. Bullet calls it only for contacts of objects that
    // carry the custom material flag, which buildObject sets.
    static std::once_flag once;
    std::call_once(once, [] { gContactAddedCallback = &adjustInternalEdges; });
}

// Pairs with a trigger never get contacts from Bullet: they push nothing, and the trigger pass
// after the step tests them itself.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->getInternalType() == btCollisionObject::CO_GHOST_OBJECT ||
            b->getInternalType() == btCollisionObject::CO_GHOST_OBJECT)
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// A box keeps its margin inside its faces, which rounds its edges and corners for the
// distance test below; the same box without a margin has them sharp.
const btConvexShape& sharpEdged(const btConvexShape& shape, std::optional<btBoxShape>& box) {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return shape;
    box.emplace(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
    box->setMargin(0);
    return *box;
}

// Whether two convex shapes overlap: their cores intersect, or lie closer than their margins
// (a sphere's or a capsule's margin is its radius).
bool convexOverlap(const btConvexShape& shapeA, const btTransform& ta, const btConvexShape& shapeB, const btTransform& tb) {
    std::optional<btBoxShape> boxA, boxB;
    const btConvexShape& a = sharpEdged(shapeA, boxA);
    const btConvexShape& b = sharpEdged(shapeB, boxB);
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, result))
        return result.distance < a.getMargin() + b.getMargin();
    return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

// Whether a convex shape overlaps any triangle of a mesh; `inMesh` places the convex shape
// in the mesh's own space.
class TriangleOverlap final : public btTriangleCallback {
public:
    TriangleOverlap(const btConvexShape& convex, const btTransform& inMesh, btScalar margin)
        : convex_(convex), inMesh_(inMesh), margin_(margin) {}
    bool found = false;
    void processTriangle(btVector3* corners, int, int) override {
        if (found) return;
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        triangle.setMargin(margin_);
        found = convexOverlap(convex_, inMesh_, triangle, btTransform::getIdentity());
    }

private:
    const btConvexShape& convex_;
    const btTransform& inMesh_;
    btScalar margin_;
};

// FNV-1a over raw bytes, going on from `h` so that calls can be chained. Floats enter by their bit
// pattern, so 0.0 and -0.0 give different hashes although they compare equal.
std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}
std::uint64_t fnv(std::uint64_t h, float f) { return fnv(h, &f, sizeof f); }
std::uint64_t fnv(std::uint64_t h, const btVector3& v) { return fnv(fnv(fnv(h, v.x()), v.y()), v.z()); }

// Keeps a list of records (or owners of records) in key order, so that every pass over
// them runs in creation order.
template <class List, class Item>
void insertByKey(List& list, Item item) {
    std::uint64_t key = item->key;
    // Finds the first entry whose key is not lower: 5 goes into 2, 4, 9 before the 9. The list
    // must already be sorted.
    auto it = std::lower_bound(list.begin(), list.end(), key, [](const auto& a, std::uint64_t k) { return a->key < k; });
    list.insert(it, std::move(item));
}


}  // namespace

// -----------------------------------------------------------------------------------------

struct Physics::Impl {
    // Hands the broadphase the rules of mayPair in place of Bullet's group and mask test. An
    // object without an ObjectInfo is let through.
    struct OverlapFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const ObjectInfo* a = infoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const ObjectInfo* b = infoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) return true;
            return impl->mayPair(*a, *b);
        }
    };

    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    struct LivePair {
        Ref<Collider> a, b;  // a has the lower key
    };
    // The live trigger pairs in key order, in one list that keeps its room: pairs come and
    // go all ride long.
    class PairMap {
    public:
        using Entry = std::pair<PairKey, LivePair>;
        using iterator = std::vector<Entry>::iterator;
        iterator begin() { return list_.begin(); }
        iterator end() { return list_.end(); }
        std::size_t size() const { return list_.size(); }
        iterator find(const PairKey& k) {
            auto it = lowerBound(k);
            return it != list_.end() && it->first == k ? it : list_.end();
        }
        std::size_t count(const PairKey& k) { return find(k) == list_.end() ? 0 : 1; }
        iterator erase(iterator it) { return list_.erase(it); }
        void emplace(const PairKey& k, const LivePair& p) {
            auto it = lowerBound(k);
            if (it != list_.end() && it->first == k) return;
            list_.insert(it, Entry{k, p});
        }

    private:
        iterator lowerBound(const PairKey& k) {
            return std::lower_bound(list_.begin(), list_.end(), k, [](const Entry& e, const PairKey& x) { return e.first < x; });
        }
        std::vector<Entry> list_;
    };

    World& world;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Takes the addresses of the four members above, so it has to be built after them and
    // destroyed before them; keep this order of declaration.
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    OverlapFilter filter;
    // The shape of a body without any usable part, since a Bullet body cannot be without a shape.
    btEmptyShape emptyShape;

    Vector3 gravity{0, -9.81f, 0};
    // Kept symmetric by ignoreLayerCollision, so layersMeet needs to read one row only.
    std::array<std::uint32_t, World::kLayerCount> matrix{};  // bit j of row i: i meets j
    bool backfaces = false;

    std::vector<std::unique_ptr<ColliderRecord>> colliders;  // by key
    std::vector<std::unique_ptr<ColliderRecord>> spareRecords;
    std::vector<std::unique_ptr<BodyRecord>> bodies;         // by key
    // The objects that carry the bodies, sorted: most objects a body search passes have none,
    // and their components need no look.
    std::vector<const GameObject*> bodyObjects;
    std::vector<WheelCollider*> wheels;                      // by creation
    bool resolveAll = false;
    bool resolvePending = false;
    PairMap pairs;
    // Scratch of the trigger pass, kept from step to step.
    struct Overlap {
        PairKey key;
        ColliderRecord* a;  // the lower key
        ColliderRecord* b;
    };
    std::vector<Overlap> found;
    std::vector<std::pair<PairKey, LivePair>> exitsDue, entersDue;
    // Scratch of the step: the bodies' positions before it, the wheels' bodies and contacts.
    std::vector<btVector3> stepStart;
    std::vector<BodyRecord*> wheelOwners;
    struct WheelContact;
    std::vector<WheelContact> wheelContacts;
    long steps = 0;

    explicit Impl(World& w) : world(w) {
        installContactHook();
        matrix.fill(0xffffffffu);
        filter.impl = this;
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        // Bullet fills a pair-caching ghost's own pair list through this callback; without it the
        // triggers would find nothing.
        cache->setInternalGhostPairCallback(&ghostPairs);
        cache->setOverlapFilterCallback(&filter);
        dynamics.setGravity(bt(gravity));
        // Bullet then refreshes only the bounding boxes of active objects in a step, which spares
        // the static ones. In return sync has to update the box of a static object that it moves.
        dynamics.setForceUpdateAllAabbs(false);
    }

    // Components may live longer than this object, so their links back are cleared; a collider
    // disabled or destroyed later finds null and does nothing. Bullet objects leave the dynamics
    // world before their records are freed.
    ~Impl() {
        for (auto& r : colliders) {
            releaseObject(*r);
            if (r->collider) {
                r->collider->record_ = nullptr;
                r->collider->physics_ = nullptr;
            }
        }
        for (auto& b : bodies) {
            if (b->inWorld) dynamics.removeRigidBody(b->body.get());
            b->inWorld = false;
            if (b->rb) {
                b->rb->record_ = nullptr;
                b->rb->physics_ = nullptr;
            }
        }
        for (WheelCollider* w : wheels) {
            w->physics_ = nullptr;
            w->registered_ = false;
        }
        // Bodies go first, because their compounds hold plain pointers to shapes that the collider
        // records own.
        bodies.clear();
        colliders.clear();
    }

    bool layersMeet(int a, int b) const {
        // A layer outside the matrix meets everything, so no row beyond its end is read and no
        // shift goes out of range.
        if (a < 0 || a >= World::kLayerCount || b < 0 || b >= World::kLayerCount) return true;
        return (matrix[static_cast<std::size_t>(a)] >> b) & 1u;
    }

    // The rules of which objects may touch or report; the broadphase asks for every new pair.
    bool mayPair(const ObjectInfo& a, const ObjectInfo& b) const {
        // With layers 3 and 5 set to ignore each other this ends the matter for solids and
        // triggers alike, before any look at the bodies.
        if (!layersMeet(a.layer, b.layer)) return false;
        const BodyRecord* ba = a.body;
        const BodyRecord* bb = b.body;
        // Parts of one body do not meet each other, which includes a trigger on the body and the
        // body's own solid shape.
        if (ba && ba == bb) return false;
        // A body without valid parts carries the empty shape and has nothing to touch with.
        if (a.kind == ObjectKind::Body && ba->children.empty()) return false;
        if (b.kind == ObjectKind::Body && bb->children.empty()) return false;
        bool ta = a.kind == ObjectKind::Ghost, tb = b.kind == ObjectKind::Ghost;
        // A trigger needs a body on one side at least: a trigger without a body does not report a
        // static collider or another such trigger. A kinematic body is enough here.
        if (ta || tb) return ba || bb;
        // Solid pairs need a dynamic body. Kinematic against static, or against another kinematic
        // body, is dropped, since neither side could be pushed.
        bool movingA = ba && !ba->kinematic, movingB = bb && !bb->kinematic;
        return movingA || movingB;
    }

    // --- shapes --------------------------------------------------------------------------

    // `knownScale`, when given, is the collider's lossy scale, known to be current.
    ShapeParams paramsOf(const Collider& c, bool onBody, const Vector3* knownScale = nullptr) const {
        ShapeParams p;
        p.kind = c.kind();
        p.scale = knownScale ? *knownScale : c.transform().lossyScale();
        switch (c.kind()) {
            case Collider::Kind::Box: {
                auto& b = static_cast<const BoxCollider&>(c);
                p.center = b.center;
                p.size = b.size;
                break;
            }
            case Collider::Kind::Sphere: {
                auto& s = static_cast<const SphereCollider&>(c);
                p.center = s.center;
                p.radius = s.radius;
                break;
            }
            case Collider::Kind::Capsule: {
                auto& s = static_cast<const CapsuleCollider&>(c);
                p.center = s.center;
                p.radius = s.radius;
                p.height = s.height;
                p.direction = s.direction;
                break;
            }
            case Collider::Kind::Mesh: {
                auto& m = static_cast<const MeshCollider&>(c);
                p.mesh = m.sharedMesh.get();
                if (p.mesh) {
                    p.vertexCount = p.mesh->vertices.size();
                    p.indexCount = p.mesh->triangles.size();
                    p.meshVersion = p.mesh->version();
                }
                p.hull = m.convex || c.isTrigger || onBody;
                break;
            }
        }
        return p;
    }

    // paramsOf(c, onBody, &scale) == p for the p that paramsOf once made for this same
    // collider (so its kind matches and the fields that kind leaves alone hold their
    // defaults), without building a new record: asked of every collider at every step and
    // query.
    static bool paramsHold(const Collider& c, const ShapeParams& p, bool onBody, const Vector3& scale) {
        switch (p.kind) {
            case Collider::Kind::Box: {
                auto& b = static_cast<const BoxCollider&>(c);
                return p.size == b.size && p.center == b.center && p.scale == scale;
            }
            case Collider::Kind::Sphere: {
                auto& sp = static_cast<const SphereCollider&>(c);
                return p.radius == sp.radius && p.center == sp.center && p.scale == scale;
            }
            case Collider::Kind::Capsule: {
                auto& cp = static_cast<const CapsuleCollider&>(c);
                return p.radius == cp.radius && p.height == cp.height && p.direction == cp.direction &&
                       p.center == cp.center && p.scale == scale;
            }
            case Collider::Kind::Mesh: {
                auto& m = static_cast<const MeshCollider&>(c);
                const Mesh* mesh = m.sharedMesh.get();
                return p.mesh == mesh && p.hull == (m.convex || c.isTrigger || onBody) && p.scale == scale &&
                       p.vertexCount == (mesh ? mesh->vertices.size() : 0) &&
                       p.indexCount == (mesh ? mesh->triangles.size() : 0) &&
                       p.meshVersion == (mesh ? mesh->version() : 0u);
            }
        }
        return false;
    }

    // The sign of the scale counts here, unlike for the dimensions: a centre x of 1 under a scale
    // x of -2 lands at -2.
    static Vector3 scaledCenter(const ShapeParams& p) { return Vector3::Scale(p.center, p.scale); }

    // Builds the record's shape from `p`; false (and no shape) when there is nothing valid.
    bool buildShape(ColliderRecord& r, const ShapeParams& p) {
        // The shape goes first because it points at the triangles and the edge info released after
        // it.
        r.shape.reset();
        r.triangles.reset();
        r.edgeInfo.reset();
        r.builtMesh.reset();
        // Recorded before the checks, so also for a build that yields nothing: an empty mesh then
        // does not cause a new build at each sync until its mesh, counts, scale or role change.
        r.params = p;
        r.built = true;
        const Collider& c = *r.collider;
        Vector3 s = absolute(p.scale);
        if (!finite(s) || !finite(p.center)) {
            log::warning("collider on '{}' has a non-finite scale or centre and takes no part", c.name());
            return false;
        }
        switch (p.kind) {
            case Collider::Kind::Box: {
                // btBoxShape takes half extents: a size of 2 under a scale of 3 gives 3. Negative
                // sizes and scales count by their absolute value.
                Vector3 half = Vector3::Scale(absolute(p.size), s) * 0.5f;
                if (!finite(half)) break;
                r.shape = std::make_unique<btBoxShape>(bt(half));
                break;
            }
            case Collider::Kind::Sphere: {
                // A sphere cannot be stretched, so the largest axis scale decides: radius 0.5
                // under scale (1, 2, 3) gives 1.5.
                float radius = std::fabs(p.radius) * std::max({s.x, s.y, s.z});
                if (!finite(radius)) break;
                r.shape = std::make_unique<btSphereShape>(radius);
                break;
            }
            case Collider::Kind::Capsule: {
                // A direction outside 0 to 2 is clamped to the nearest axis, so the choices below
                // cover all cases.
                int axis = std::clamp(p.direction, 0, 2);
                float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
                // The thickness follows the larger of the two scales across the axis, as the
                // cross-section has to stay round.
                float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
                float radius = std::fabs(p.radius) * across;
                // Bullet measures a capsule between the centres of its caps, so both caps come off
                // the whole length: height 2 and radius 0.5 leave 1. The maximum stops a short,
                // thick capsule from getting a negative length.
                float cylinder = std::max(0.0f, std::fabs(p.height) * along - 2 * radius);
                if (!finite(radius) || !finite(cylinder)) break;
                if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                else if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                else r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                break;
            }
            case Collider::Kind::Mesh:
                buildMeshShape(r, static_cast<const MeshCollider&>(c), p);
                break;
        }
        // Meshes are left out because buildMeshShape gives its own warnings, and none for an empty
        // mesh.
        if (!r.shape && p.kind != Collider::Kind::Mesh)
            log::warning("collider on '{}' has non-finite dimensions and takes no part", c.name());
        return r.shape != nullptr;
    }

    void buildMeshShape(ColliderRecord& r, const MeshCollider& m, const ShapeParams& p) {
        const std::shared_ptr<Mesh>& mesh = m.sharedMesh;
        if (!mesh || mesh->vertices.empty()) return;  // nothing yet: an empty mesh is not an error
        const auto& v = mesh->vertices;
        if (p.hull) {
            auto hull = std::make_unique<btConvexHullShape>();
            int points = 0;
            for (Vector3 x : v) {
                Vector3 sx = Vector3::Scale(x, p.scale);
                if (!finite(sx)) continue;
                hull->addPoint(bt(sx), false);
                ++points;
            }
            if (points == 0) {
                log::warning("mesh '{}' of the collider on '{}' has no finite vertex", mesh->name, m.name());
                return;
            }
            hull->recalcLocalAabb();
            // The hull's margin lies outside its points; keep it thin so the volume is the mesh's.
            hull->setMargin(0.01f);
            r.shape = std::move(hull);
            r.builtMesh = mesh;
            return;
        }
        const auto& t = mesh->triangles;
        auto tm = std::make_unique<btTriangleMesh>();
        int bad = 0, good = 0;
        const auto count = static_cast<long>(v.size());
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            int i0 = t[i], i1 = t[i + 1], i2 = t[i + 2];
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count) {
                ++bad;
                continue;
            }
            btVector3 a = bt(Vector3::Scale(v[static_cast<std::size_t>(i0)], p.scale));
            btVector3 b = bt(Vector3::Scale(v[static_cast<std::size_t>(i1)], p.scale));
            btVector3 c = bt(Vector3::Scale(v[static_cast<std::size_t>(i2)], p.scale));
            if (!finite(ours(a)) || !finite(ours(b)) || !finite(ours(c))) {
                ++bad;
                continue;
            }
            if ((b - a).cross(c - a).length2() <= 1e-12f) continue;  // no area: nothing to touch
            tm->addTriangle(a, b, c, false);
            ++good;
        }
        if (t.size() % 3 != 0) ++bad;
        if (bad > 0)
            log::warning("mesh '{}' of the collider on '{}' has {} bad triangle(s), left out", mesh->name, m.name(), bad);
        if (good == 0) return;
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true, true);
        r.triangles = std::move(tm);
        r.shape = std::move(shape);  // its edge map comes with its first touch (adjustInternalEdges)
        r.builtMesh = mesh;
    }

    // World transform of a collider's shape: its object's pose moved to the scaled centre.
    btTransform shapePose(const ColliderRecord& r) const {
        const Transform& t = r.collider->transform();
        btTransform tr = pose(t.position(), t.rotation());
        // Mesh vertices are already given in the object's space, so a mesh needs no offset. For
        // the others the offset comes from the recorded params, so these must be current before
        // the pose is asked for.
        if (r.params.kind != Collider::Kind::Mesh) tr = tr * btTransform(btQuaternion::getIdentity(), bt(scaledCenter(r.params)));
        return tr;
    }

    // --- static colliders and triggers ---------------------------------------------------

    void releaseObject(ColliderRecord& r) {
        // Bullet keeps plain pointers, so the object has to leave the world before it is freed. A
        // record without an object passes through unchanged, so callers need not check first.
        if (r.object && r.inWorld) dynamics.removeCollisionObject(r.object.get());
        r.inWorld = false;
        r.object.reset();
    }

    // (Re)creates the Bullet object of a static collider or a trigger.
    void buildObject(ColliderRecord& r) {
        releaseObject(r);
        ShapeParams p = paramsOf(*r.collider, r.body != nullptr);
        if (!r.built || !(p == r.params) || !r.shape) buildShape(r, p);
        if (!r.shape) return;
        bool ghost = r.trigger;
        if (ghost) r.object = std::make_unique<btPairCachingGhostObject>();
        else r.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *r.object;
        o.setCollisionShape(r.shape.get());
        r.placed = shapePose(r);
        o.setWorldTransform(r.placed);
        o.setInterpolationWorldTransform(r.placed);
        r.info = {ghost ? ObjectKind::Ghost : ObjectKind::Static, &r, r.body, r.collider->gameObject().layer()};
        o.setUserPointer(&r.info);
        int flags = o.getCollisionFlags();
        if (ghost) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            // A trigger of a body follows it every step; any other trigger stays put until a
            // script moves it (a sync then refreshes its box), so the steps' box updates pass
            // it by, as they pass the static colliders.
            o.forceActivationState(r.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            if (r.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            o.forceActivationState(ISLAND_SLEEPING);
        }
        o.setCollisionFlags(flags);
        dynamics.addCollisionObject(&o, 1, -1);
        r.inWorld = true;
    }

    // Per sync: follow the collider's Transform, settings and layer.
    void syncObject(ColliderRecord& r) {
        const Transform& t = r.collider->transform();
        // Another trigger flag needs another type of Bullet object, and another parent may bring
        // another body. The collider is only queued here; sync places it again before it returns.
        if (r.collider->isTrigger != r.trigger || t.parent() != r.parent) {
            detachFromBody(r);
            return;
        }
        bool still = t.poseUnchangedSince(r.syncedAt);
        // While the transform chain is unchanged the recorded scale is compared with itself, which
        // saves computing the lossy scale for objects that stand still.
        if (!r.built || !paramsHold(*r.collider, r.params, r.body != nullptr, still ? r.params.scale : t.lossyScale())) {
            // This path leaves syncedAt alone, so the next sync works out the scale and pose once
            // more and notes the clock then.
            buildObject(r);
            return;
        }
        std::uint64_t clock = t.poseClock();
        // A collider without a valid shape has nothing to move, but noting the clock still makes
        // the next check cheap.
        if (!r.object) {
            r.syncedAt = clock;
            return;
        }
        if (!still) {
            btTransform now = shapePose(r);
            if (!(now == r.placed)) {
                r.placed = now;
                r.object->setWorldTransform(now);
                r.object->setInterpolationWorldTransform(now);
                // A static object sleeps, so Bullet would not refresh its box by itself and rays
                // and bodies would go on finding it at the old place.
                dynamics.updateSingleAabb(r.object.get());
            }
        }
        r.syncedAt = clock;
        int layer = r.collider->gameObject().layer();
        if (layer != r.info.layer) {
            r.info.layer = layer;
            // Existing pairs were admitted under the old layer. Refreshing drops them and puts the
            // object through mayPair again.
            dynamics.refreshBroadphaseProxy(r.object.get());
        }
    }

    // --- bodies --------------------------------------------------------------------------

    BodyRecord* findBody(const Transform& from) const {
        for (const Transform* t = &from; t; t = t->parent()) {
            if (!std::binary_search(bodyObjects.begin(), bodyObjects.end(), &t->gameObject())) continue;
            for (auto& c : t->gameObject().components()) {
                if (!c->isAlive()) continue;
                if (auto* rb = detail::componentAs<Rigidbody>(*c))
                    if (rb->record_ && rb->physics_ == owner) return rb->record_;
            }
        }
        return nullptr;
    }

    static btTransform bodyPoseOf(const BodyRecord& b) {
        return pose(b.rb->transform().position(), b.rb->transform().rotation());
    }

    // Turns the freeze flags into a factor of 0 or 1 per axis. Bullet applies the factors to later
    // forces and impulses, so the speeds the body already has are multiplied here: with
    // FreezePositionY a velocity of (3, 2, 0) becomes (3, 0, 0).
    void applyFactors(BodyRecord& b) {
        unsigned f = b.rb->constraints_;
        using C = RigidbodyConstraints;
        btVector3 lin((f & C::FreezePositionX) ? 0 : 1, (f & C::FreezePositionY) ? 0 : 1, (f & C::FreezePositionZ) ? 0 : 1);
        btVector3 ang((f & C::FreezeRotationX) ? 0 : 1, (f & C::FreezeRotationY) ? 0 : 1, (f & C::FreezeRotationZ) ? 0 : 1);
        btRigidBody& body = *b.body;
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
    }

    // Rebuilds the compound shape and the mass properties and (re-)adds the body. Switching
    // to or from kinematic goes through here: Bullet only honours the change for a body that
    // is removed and added again, which also gives it the world's gravity back.
    void rebuildBody(BodyRecord& b) {
        Rigidbody& rb = *b.rb;
        btTransform tr = bodyPoseOf(b);
        // Noted as exchanged, so that the next sync does not take this pose for a move by a
        // script.
        b.position = rb.transform().position();
        b.rotation = rb.transform().rotation();
        bool created = false;
        if (!b.body) {
            b.motion = std::make_unique<btDefaultMotionState>(tr);
            // Empty shape and unit inertia only serve the constructor; the compound and the real
            // mass properties are set further down.
            btRigidBody::btRigidBodyConstructionInfo ci(rb.mass_, b.motion.get(), &emptyShape, btVector3(1, 1, 1));
            b.body = std::make_unique<btRigidBody>(ci);
            b.info = {ObjectKind::Body, nullptr, &b, rb.gameObject().layer()};
            b.body->setUserPointer(&b.info);
            created = true;
        } else if (b.inWorld) {
            dynamics.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        btRigidBody& body = *b.body;

        auto compound = std::make_unique<btCompoundShape>(false);
        b.children.clear();
        btTransform inv = tr.inverse();
        for (ColliderRecord* c : b.solids) {
            ShapeParams p = paramsOf(*c->collider, true);
            if (!c->built || !(p == c->params) || !c->shape) buildShape(*c, p);
            // Colliders without a usable shape are left out, which is why the compound's child
            // indices match `children` and not `solids`.
            if (!c->shape) continue;
            // Pose relative to the body: with an unrotated body at (5, 0, 0) and a part at (6, 0,
            // 0) the local origin is (1, 0, 0).
            c->local = inv * shapePose(*c);
            compound->addChildShape(c->local, c->shape.get());
            b.children.push_back(c);
        }
        // The body gets its new shape before the assignment below frees the old compound, so it is
        // not left pointing at freed memory.
        body.setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get());
        b.compound = std::move(compound);

        bool kinematic = rb.isKinematic_;
        if (kinematic != b.kinematic || created) {
            // A kinematic body never keeps a velocity; back to dynamic it starts at rest.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        // A new dynamic body starts with the velocities kept on the component, where removeBody
        // leaves them when a body is taken out.
        if (created && !kinematic) {
            body.setLinearVelocity(bt(rb.velocity_));
            body.setAngularVelocity(bt(rb.angularVelocity_));
        }
        int flags = body.getCollisionFlags();
        if (kinematic) {
            // Without mass no impulse can move the body. Bullet also marks a massless body as
            // static here; writing back the flags read before, with the kinematic bit added,
            // removes that mark again.
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            // Without parts there is no shape to derive an inertia from, so a tenth of the mass is
            // used on each axis: mass 10 gives 1. With parts the compound overwrites these values.
            btVector3 inertia(0.1f * rb.mass_, 0.1f * rb.mass_, 0.1f * rb.mass_);
            if (!b.children.empty()) b.compound->calculateLocalInertia(rb.mass_, inertia);
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(rb.mass_, inertia);
        }
        body.updateInertiaTensor();
        b.kinematic = kinematic;
        int bflags = body.getFlags();
        // The flag makes Bullet leave this body out when the world's gravity is handed to bodies,
        // both on adding it and in setGravity.
        body.setFlags(rb.useGravity_ ? (bflags & ~BT_DISABLE_WORLD_GRAVITY) : (bflags | BT_DISABLE_WORLD_GRAVITY));
        applyFactors(b);

        body.setWorldTransform(tr);
        // Making both poses equal means that a rebuilt kinematic body does not appear to have
        // swept here from an older pose.
        body.setInterpolationWorldTransform(tr);
        b.motion->setWorldTransform(tr);
        b.info.layer = rb.gameObject().layer();
        dynamics.addRigidBody(&body, 1, -1);
        // The flag only stops new gravity from being set; a value from the time before gravity was
        // switched off would stay, so it is cleared.
        if (!rb.useGravity_) body.setGravity(btVector3(0, 0, 0));
        // Bodies do not fall asleep, so velocities and forces set from outside act without a
        // separate wake-up.
        body.forceActivationState(DISABLE_DEACTIVATION);
        b.inWorld = true;
        b.needsRebuild = false;
    }

    // Per sync: follow the body's Transform, its parts' poses and settings, and its layer.
    void syncBody(BodyRecord& b) {
        Rigidbody& rb = *b.rb;
        // A part that became a trigger (or a trigger that became solid), or that moved to
        // another parent, is placed again.
        auto leaves = [](const ColliderRecord* c, bool asTrigger) {
            return c->collider->isTrigger != asTrigger || c->collider->transform().parent() != c->parent;
        };
        for (bool asTrigger : {false, true}) {
            auto& list = asTrigger ? b.triggers : b.solids;
            // Testing first avoids copying the list in the usual case where no part has to leave.
            if (std::none_of(list.begin(), list.end(), [&](const ColliderRecord* c) { return leaves(c, asTrigger); }))
                continue;
            // Goes over a copy because detachFromBody erases from the list itself.
            for (ColliderRecord* c : std::vector<ColliderRecord*>(list))
                if (leaves(c, asTrigger)) detachFromBody(*c);
        }
        if (!b.needsRebuild) {
            for (ColliderRecord* c : b.solids) {
                // `true` stands for being on a body, so a mesh part is compared as a hull, the way
                // rebuildBody builds it.
                if (!c->built || !paramsHold(*c->collider, c->params, true, c->collider->transform().lossyScale())) {
                    b.needsRebuild = true;
                    break;
                }
            }
        }
        if (b.needsRebuild || !b.body) {
            // A rebuild takes in the pose, the parts and the layer, so nothing is left to compare
            // afterwards.
            rebuildBody(b);
            return;
        }
        btRigidBody& body = *b.body;
        Vector3 p = rb.transform().position();
        Quaternion q = rb.transform().rotation();
        btTransform tr = pose(p, q);
        if (!(p == b.position) || !(q == b.rotation)) {
            b.position = p;
            b.rotation = q;
            body.setWorldTransform(tr);
            b.motion->setWorldTransform(tr);
            // A dynamic body is teleported; a kinematic one keeps its previous pose as the
            // start of its sweep, so that it pushes what lies on the way.
            if (!b.kinematic) body.setInterpolationWorldTransform(tr);
            dynamics.updateSingleAabb(&body);
        }
        bool moved = false;
        btTransform inv = tr.inverse();
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            ColliderRecord& c = *b.children[i];
            // Measured against the body's pose as just read from its Transform: when body and
            // parts move together the local poses stay the same, and only a part moved relative to
            // the body is updated.
            btTransform local = inv * shapePose(c);
            if (!(local == c.local)) {
                c.local = local;
                // The last argument puts off the compound's bounds, which are recomputed once
                // after all parts are in place.
                b.compound->updateChildTransform(static_cast<int>(i), local, false);
                moved = true;
            }
        }
        if (moved) {
            b.compound->recalculateLocalAabb();
            dynamics.updateSingleAabb(&body);
        }
        int layer = rb.gameObject().layer();
        if (layer != b.info.layer) {
            b.info.layer = layer;
            dynamics.refreshBroadphaseProxy(&body);
        }
    }

    // --- structure -----------------------------------------------------------------------

    // Takes a collider out of its body (or out of the world) and queues it to be placed
    // again. Its trigger pairs stay: the next trigger pass decides whether they still hold.
    void detachFromBody(ColliderRecord& r) {
        releaseObject(r);
        if (BodyRecord* b = r.body) {
            if (std::erase(b->solids, &r) > 0) b->needsRebuild = true;
            std::erase(b->triggers, &r);
            // Done at once, because placing the collider again may replace its shape while the old
            // compound still points at it.
            if (b->needsRebuild && b->body) rebuildBody(*b);
        }
        r.body = nullptr;
        // The record waits without a body until resolve places it, so it must not be left out of
        // the next resolve; the flag below sees to that.
        r.pending = true;
        resolvePending = true;
    }

    // Chooses the collider's role from its trigger flag and its nearest body: a solid under a body
    // joins `solids` and waits for the body's rebuild, anything else gets its own Bullet object.
    // Trigger flag and parent are noted because later syncs compare against them.
    void place(ColliderRecord& r) {
        r.pending = false;
        r.trigger = r.collider->isTrigger;
        r.parent = r.collider->transform().parent();
        r.body = findBody(r.collider->transform());
        if (r.body) {
            if (r.trigger) {
                insertByKey(r.body->triggers, &r);
                buildObject(r);
            } else {
                insertByKey(r.body->solids, &r);
                r.body->needsRebuild = true;
            }
        } else {
            buildObject(r);
        }
    }

    // First detaches the placed colliders whose nearest body is now another one, then places all
    // that are pending. Detaching marks a collider pending, so it changes bodies within one call.
    void resolve() {
        if (resolveAll) {
            resolveAll = false;
            for (auto& r : colliders)
                if (!r->pending && findBody(r->collider->transform()) != r->body) detachFromBody(*r);
        }
        // Cleared after the loop above, since detachFromBody sets it for colliders that the next
        // loop places anyway.
        resolvePending = false;
        for (auto& r : colliders)
            if (r->pending) place(*r);
    }

    // Placing comes first so that bodies know their parts; syncBody then rebuilds or moves the
    // bodies, and the separate objects of static colliders and triggers follow last. Colliders
    // that changed their role on the way are placed in a second round, after which the bodies that
    // gained parts are rebuilt, so the step or query that follows meets them in their new role.
    void sync() {
        if (resolveAll || resolvePending) resolve();
        for (auto& b : bodies) syncBody(*b);
        // Solid parts of a body are passed over, as syncBody has dealt with them.
        for (auto& r : colliders)
            if (!r->pending && (!r->body || r->trigger)) syncObject(*r);
        if (resolvePending) {  // a collider changed between solid and trigger
            resolve();
            for (auto& b : bodies)
                if (b->needsRebuild) rebuildBody(*b);
        }
    }

    // Before a query: colliders and bodies that joined since the last sync take part at
    // once, where their Transforms are now; what already took part stays as the last sync
    // left it. Cheap when nothing joined, which is nearly always.
    void placeNewcomers() {
        if (!resolveAll && !resolvePending) return;
        resolve();
        for (auto& b : bodies)
            if (b->needsRebuild || !b->body) rebuildBody(*b);
    }

    // --- ray casts -----------------------------------------------------------------------

    struct Hit {
        ColliderRecord* collider;
        // A share of the ray's length while Bullet casts; cast turns it into a distance before
        // returning, so 0.25 on a ray of length 40 becomes 10.
        btScalar fraction;
        btVector3 normal;
    };

    struct RayCallback final : btCollisionWorld::RayResultCallback {
        const Impl* impl = nullptr;
        std::uint32_t mask = 0;
        bool triggers = false;
        const BodyRecord* exclude = nullptr;
        std::vector<Hit>* every = nullptr;  // one hit per collider; else the nearest only
        btVector3 from, to;
        Hit nearest{nullptr, 0, btVector3(0, 0, 0)};
        bool met = false;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const ObjectInfo* info = infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            if (!info) return false;
            if (info->kind == ObjectKind::Ghost && !triggers) return false;
            if (info->kind == ObjectKind::Body) {
                if (info->body == exclude) return false;
                // The mask is not tested for a body here, because its parts may lie on different
                // layers; addSingleResult tests the part that was hit.
                return !info->body->children.empty();
            }
            return (mask >> info->layer) & 1u;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const ObjectInfo* info = infoOf(r.m_collisionObject);
            ColliderRecord* c = nullptr;
            if (info->kind == ObjectKind::Body) {
                int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
                const auto& kids = info->body->children;
                if (index >= 0 && static_cast<std::size_t>(index) < kids.size()) c = kids[static_cast<std::size_t>(index)];
                if (c && !((mask >> c->collider->gameObject().layer()) & 1u)) c = nullptr;
            } else {
                c = info->collider;
            }
            if (!c) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.length2() < 1e-12f) return m_closestHitFraction;  // no surface: the ray began inside
            n.normalize();
            // The convex cast sometimes reports a thin box's face normal from its far side;
            // the face the ray meets looks back at where it came from.
            if (n.dot(to - from) > 0) n = -n;
            if (every) {
                for (Hit& h : *every)
                    if (h.collider == c) {
                        if (r.m_hitFraction < h.fraction) h = {c, r.m_hitFraction, n};
                        return m_closestHitFraction;
                    }
                every->push_back({c, r.m_hitFraction, n});
                return m_closestHitFraction;
            }
            if (!met || r.m_hitFraction < nearest.fraction) nearest = {c, r.m_hitFraction, n};
            met = true;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            return r.m_hitFraction;
        }
    };

    // The far end of an unbounded ray is where it leaves the box around everything, so that
    // hit fractions keep their precision.
    float reach(const btVector3& o, const btVector3& d, float maxDistance) {
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        // One unit of margin keeps surfaces that lie on the edge of the box within the ray.
        lo -= btVector3(1, 1, 1);
        hi += btVector3(1, 1, 1);
        // On each axis the ray is inside the box between two distances, and the overlap of the
        // three ranges is what counts. From x = -10 along +x, with a box from 0 to 20 after the
        // margin, the range is 10 to 30, so 30 is returned unless maxDistance is smaller. An empty
        // overlap gives -1, a miss.
        float tmin = 0, tmax = maxDistance;
        for (int i = 0; i < 3; ++i) {
            // Along this axis the ray hardly moves, so it is between the two faces for its whole
            // length or not at all, and the division below would give huge or undefined values.
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < lo[i] || o[i] > hi[i]) return -1;
                continue;
            }
            float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return -1;
        }
        return tmax;
    }

    // Casts a ray: its nearest hit goes into `nearest` (true when there is one) or, with
    // `every`, each collider's nearest hit into that list, nearest first. A hit's fraction is
    // then its distance.
    bool cast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t mask, bool triggers,
              const BodyRecord* exclude, std::vector<Hit>* every, Hit& nearest, btVector3& from, btVector3& dir) {
        if (!finite(origin) || !finite(direction) || !(maxDistance > 0)) return false;
        Vector3 d = direction.normalized();
        if (d.sqrMagnitude() == 0) return false;
        from = bt(origin);
        dir = bt(d);
        float length = reach(from, dir, maxDistance);
        if (!(length > 0)) return false;
        RayCallback cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = triggers;
        cb.exclude = exclude;
        cb.every = every;
        cb.from = from;
        cb.to = from + dir * length;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        if (!backfaces) cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
        dynamics.rayTest(cb.from, cb.to, cb);
        if (every) {
            for (Hit& h : *every) h.fraction *= length;
            std::sort(every->begin(), every->end(), [](const Hit& a, const Hit& b) {
                return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->key < b.collider->key;
            });
            return !every->empty();
        }
        if (!cb.met) return false;
        nearest = cb.nearest;
        nearest.fraction *= length;
        return true;
    }

    RaycastHit toHit(const Hit& h, const btVector3& from, const btVector3& dir) const {
        RaycastHit out;
        out.distance = h.fraction;
        // Holds because `dir` has length one and cast has already made the fraction a distance.
        out.point = ours(from + dir * h.fraction);
        out.normal = ours(h.normal);
        out.colliderRef = Ref<Collider>(h.collider->collider);
        if (h.collider->body) out.rigidbodyRef = Ref<Rigidbody>(h.collider->body->rb);
        return out;
    }

    // --- triggers ------------------------------------------------------------------------

    static PairKey keyOf(const ColliderRecord& a, const ColliderRecord& b) {
        // Gives the same key whichever collider comes first: 7 and 3 give {3, 7} both ways. Two
        // triggers that find each other therefore make one pair, not two.
        return a.key < b.key ? PairKey{a.key, b.key} : PairKey{b.key, a.key};
    }

    // Whether the trigger `r` (a convex shape where its collider is now) overlaps the shape
    // `shape` placed at `at`.
    static bool touches(const ColliderRecord& r, const btCollisionShape& shape, const btTransform& at) {
        const auto& mine = static_cast<const btConvexShape&>(*r.shape);
        const btTransform& here = r.object->getWorldTransform();
        if (shape.isConvex()) return convexOverlap(mine, here, static_cast<const btConvexShape&>(shape), at);
        if (!shape.isConcave()) return false;
        const btTransform inMesh = at.inverse() * here;
        btVector3 lo, hi;
        mine.getAabb(inMesh, lo, hi);
        TriangleOverlap test(mine, inMesh, shape.getMargin());
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&test, lo, hi);
        return test.found;
    }

    void noteOverlap(ColliderRecord& r, ColliderRecord& other) {
        if (&other == &r) return;
        if (r.key < other.key) found.push_back({keyOf(r, other), &r, &other});
        else found.push_back({keyOf(r, other), &other, &r});
    }

    // The pairs that really overlap now, in key order: triggers are moved to where their
    // colliders are, and each candidate that the broadphase holds for a trigger is tested
    // shape against shape (each part of a body by itself). The test looks at the poses of
    // now only, so a pair's fate never depends on how long the broadphase kept it.
    void overlaps() {
        found.clear();
        bool any = false;
        for (auto& r : colliders) {
            if (!r->trigger || !r->object) continue;
            any = true;
            // `placed` is current while the transform chain is unchanged since the last sync.
            if (r->collider->transform().poseUnchangedSince(r->syncedAt)) continue;
            btTransform now = shapePose(*r);
            if (!(now == r->placed)) {
                r->placed = now;
                r->object->setWorldTransform(now);
                r->object->setInterpolationWorldTransform(now);
                if (!r->object->isActive()) dynamics.updateSingleAabb(r->object.get());
            }
        }
        if (!any) return;
        // The bodies moved in the step, and their triggers with them; resting triggers and
        // static colliders are where the last sync put them.
        dynamics.updateAabbs();
        for (auto& r : colliders) {
            if (!r->trigger || !r->object) continue;
            auto* ghost = static_cast<btPairCachingGhostObject*>(r->object.get());
            btBroadphasePairArray& candidates = ghost->getOverlappingPairCache()->getOverlappingPairArray();
            for (int i = 0; i < candidates.size(); ++i) {
                const btBroadphasePair& pair = candidates[i];
                const btBroadphaseProxy* proxy = pair.m_pProxy0->m_clientObject == ghost ? pair.m_pProxy1 : pair.m_pProxy0;
                const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const ObjectInfo* info = infoOf(object);
                if (!info) continue;
                if (info->kind == ObjectKind::Body) {
                    BodyRecord& b = *info->body;
                    if (!b.compound) continue;
                    const btTransform& bodyPose = object->getWorldTransform();
                    for (std::size_t k = 0; k < b.children.size(); ++k) {
                        const int index = static_cast<int>(k);
                        if (touches(*r, *b.compound->getChildShape(index), bodyPose * b.compound->getChildTransform(index)))
                            noteOverlap(*r, *b.children[k]);
                    }
                    continue;
                }
                ColliderRecord* other = info->collider;
                if (!other || !other->shape) continue;
                // Two triggers see each other twice; the one made first tests the pair.
                if (info->kind == ObjectKind::Ghost && other->key < r->key) continue;
                if (touches(*r, *other->shape, object->getWorldTransform())) noteOverlap(*r, *other);
            }
        }
        std::sort(found.begin(), found.end(), [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
        found.erase(std::unique(found.begin(), found.end(), [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
                    found.end());
    }

    // Picks who gets the messages: the body's object when the collider is placed on one, else its
    // own object. No collider gives an empty reference, which deliver ignores.
    Ref<GameObject> reportOf(const Collider* c) const {
        if (!c) return {};
        if (c->record_ && c->record_->body) return Ref<GameObject>(&c->record_->body->rb->gameObject());
        return Ref<GameObject>(&c->gameObject());
    }

    static void deliver(const Ref<GameObject>& target, const Ref<Collider>& other, bool enter) {
        GameObject* go = target.get();
        if (!go || !go->activeInHierarchy() || !other) return;
        SmallList<Ref<Component>, 16> list;
        for (auto& c : go->components())
            if (c->isAlive()) list.push_back(Ref<Component>(c.get()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i].get();
            Collider* o = other.get();
            if (!o || !target) return;
            if (!c) continue;
            if (enter) guarded("onTriggerEnter", *c, [&] { c->onTriggerEnter(*o); });
            else guarded("onTriggerExit", *c, [&] { c->onTriggerExit(*o); });
        }
    }

    void deliverPair(const PairKey& key, const LivePair& p, bool enter) {
        // Both receivers are looked up before the first message, because its handlers may change
        // what the colliders are attached to.
        Ref<GameObject> ta = reportOf(p.a.get()), tb = reportOf(p.b.get());
        deliver(ta, p.b, enter);
        if (enter && !pairs.count(key)) return;  // the first side ended it already
        deliver(tb, p.a, enter);
    }

    bool overlapsNow(const PairKey& key) const {
        auto it = std::lower_bound(found.begin(), found.end(), key, [](const Overlap& o, const PairKey& k) { return o.key < k; });
        return it != found.end() && it->key == key;
    }

    void dispatchTriggers() {
        overlaps();
        exitsDue.clear();
        entersDue.clear();
        for (auto& [k, p] : pairs)
            if (!overlapsNow(k)) exitsDue.emplace_back(k, p);
        for (const Overlap& o : found)
            if (!pairs.count(o.key)) entersDue.emplace_back(o.key, LivePair{Ref<Collider>(o.a->collider), Ref<Collider>(o.b->collider)});
        // The messages run game code, which may end pairs or start a new step's worth of
        // changes; what is due was decided above.
        for (auto& [k, p] : exitsDue) {
            auto it = pairs.find(k);
            if (it == pairs.end()) continue;
            LivePair live = it->second;
            pairs.erase(it);
            deliverPair(k, live, false);
        }
        for (auto& [k, p] : entersDue) {
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (!a || !b || !a->record_ || !b->record_ || pairs.count(k)) continue;
            pairs.emplace(k, p);
            deliverPair(k, p, true);
        }
        exitsDue.clear();
        entersDue.clear();
    }

    // --- wheels --------------------------------------------------------------------------

    // One wheel's contact for this step, while the tyre forces are worked out.
    struct WheelContact {
        WheelCollider* wheel;
        BodyRecord* body;
        // Contact point in the world and relative to the body's centre of mass, then the rolling
        // and the sideways direction, both lying in the ground plane.
        btVector3 point, rel, forward, side;
        btVector3 groundVelocity;
        btVector3 normal{0, 0, 0}, attach{0, 0, 0};  // suspension axis, mount relative to the centre of mass
        // Terms of the spring as a soft constraint: how easily the body moves along the axis, how
        // far the constraint gives way, and the speed wanted by the distance from the rest point.
        float inverseMass = 0, gamma = 0, bias = 0;
        float fall = 0;      // what gravity will add to the speed along the axis in the step
        float support = 0;   // the weight share: the spring carries it at the rest point
        float spring = 0;    // suspension impulse accumulated so far
        float load = 0;      // suspension impulse of this step: the grip scales with it
        float sideways = 0;  // grip impulses accumulated so far
        float braking = 0;
    };

    void simulateWheels(float dt) {
        if (wheels.empty()) return;
        for (auto& b : bodies) b->wheels = 0;
        std::vector<BodyRecord*>& owners = wheelOwners;
        owners.assign(wheels.size(), nullptr);
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            owners[i] = findBody(wheels[i]->transform());
            if (owners[i]) ++owners[i]->wheels;
        }
        std::vector<WheelContact>& contacts = wheelContacts;
        contacts.clear();
        for (std::size_t i = 0; i < wheels.size(); ++i) suspend(*wheels[i], owners[i], dt, contacts);
        // The wheels of a body act on each other through it: rounds of impulses, each wheel's
        // total kept within its limits, settle them together.
        for (int round = 0; round < 8; ++round)
            for (WheelContact& c : contacts) spring(c);
        for (WheelContact& c : contacts) drive(c, dt);
        for (int round = 0; round < 4; ++round)
            for (WheelContact& c : contacts) grip(c, dt);
        for (WheelContact& c : contacts) roll(c, dt);
    }

    // The ray, the suspension and the motor of one wheel.
    void suspend(WheelCollider& w, BodyRecord* b, float dt, std::vector<WheelContact>& contacts) {
        w.body_ = b ? Ref<Rigidbody>(b->rb) : Ref<Rigidbody>();
        w.grounded_ = false;
        w.hitCollider_ = {};
        float travel = std::max(0.0f, w.suspensionDistance);
        float radius = std::max(0.0f, w.radius);
        if (!b || !b->body || !b->inWorld) {
            w.extension_ = travel;
            return;
        }
        btRigidBody& body = *b->body;
        const Transform& t = w.transform();
        Vector3 top = t.transformPoint(w.center);
        Quaternion q = t.rotation();
        Vector3 up = (q * Vector3::up()).normalized();
        btVector3 from, dir;
        std::uint32_t mask = matrix[static_cast<std::size_t>(std::clamp(b->info.layer, 0, World::kLayerCount - 1))];
        Hit h{};
        if (!cast(top, up * -1.0f, travel + radius, mask, false, b, nullptr, h, from, dir)) {
            w.extension_ = travel;
            w.spinRate_ *= std::max(0.0f, 1.0f - w.wheelDampingRate * dt);
            w.spinDegrees_ = std::fmod(w.spinDegrees_ + w.spinRate_ * dt * 57.29578f, 360.0f);
            w.rpm_ = w.spinRate_ * 9.549297f;
            return;
        }
        float extension = std::clamp(h.fraction - radius, 0.0f, travel);
        w.extension_ = extension;
        w.grounded_ = true;
        w.hitCollider_ = Ref<Collider>(h.collider->collider);
        Vector3 contact = ours(from + dir * h.fraction);
        Vector3 normal = ours(h.normal);
        Vector3 forwardAxis = q * Quaternion::AngleAxis(w.steerAngle, Vector3::up()) * Vector3::forward();
        Vector3 fwd = Vector3::ProjectOnPlane(forwardAxis, normal).normalized();
        Vector3 side = Vector3::Cross(normal, fwd).normalized();

        WheelContact c{&w, b, bt(contact), bt(contact) - body.getCenterOfMassPosition(), bt(fwd), bt(side),
                       btVector3(0, 0, 0)};
        if (BodyRecord* gb = h.collider->body)
            if (gb->body) c.groundVelocity = gb->body->getVelocityInLocalPoint(c.point - gb->body->getCenterOfMassPosition());
        w.hit_.point = contact;
        w.hit_.normal = normal;
        w.hit_.forwardDir = fwd;
        w.hit_.sidewaysDir = side;
        w.hit_.force = 0;
        if (!b->kinematic) {
            // The suspension is a soft constraint (an implicit spring and damper), stable for
            // any stiffness at any step; the body's share of its weight comes on top.
            c.normal = bt(up);
            c.attach = bt(top) - body.getCenterOfMassPosition();
            const JointSpring& s = w.suspensionSpring;
            float k = std::max(0.0f, s.spring), damper = std::max(0.0f, s.damper);
            float rest = std::clamp(s.targetPosition, 0.0f, 1.0f) * travel;
            float soft = damper + dt * k;
            c.inverseMass = body.computeImpulseDenominator(bt(top), c.normal);
            if (soft > 0) {
                c.gamma = 1.0f / (dt * soft);
                c.bias = k / soft * (extension - rest);  // > 0: further out than at rest
            } else {
                c.inverseMass = 0;  // neither spring nor damper: the weight share alone
            }
            float share = body.getInvMass() > 0 ? 1.0f / body.getInvMass() / static_cast<float>(std::max(1, b->wheels)) : 0.0f;
            c.fall = body.getGravity().dot(c.normal) * dt;
            c.support = share * std::max(0.0f, -c.fall);
        }
        contacts.push_back(c);
    }

    // One round for one wheel: works out the impulse that balances the speed along the axis
    // against the spring terms and adds it to the wheel's total. It reads the body's velocity
    // anew, so it takes in what the other wheels have done since.
    static void spring(WheelContact& c) {
        if (c.body->kinematic || !(c.inverseMass > 0)) return;
        btRigidBody& body = *c.body->body;
        // The speed at the end of the step counts, gravity included; the spring's force is
        // measured from the rest point, where it carries the weight share.
        float u = (body.getVelocityInLocalPoint(c.attach) - c.groundVelocity).dot(c.normal) + c.fall;
        // The change that makes speed, bias and the softness term cancel out. A wheel that rests
        // at its rest point and already carries its weight share has zero for all three, so
        // nothing changes.
        float delta = -(u + c.bias + c.gamma * (c.spring - c.support)) / (c.inverseMass + c.gamma);
        float next = std::max(0.0f, c.spring + delta);  // a wheel pushes, never pulls
        // The limit holds for the total and only the difference is applied, so a later round may
        // take back part of an earlier push.
        body.applyImpulse(c.normal * (next - c.spring), c.attach);
        c.spring = next;
    }

    // The grip scales with the load; the motor pushes along the rolling direction.
    static void drive(WheelContact& c, float dt) {
        // Fixed once the spring rounds are over; drive and grip take their limits from this value.
        c.load = c.spring;
        WheelCollider& w = *c.wheel;
        // An impulse divided by the time is a force: 49.05 at dt 0.02 gives 2452.5.
        w.hit_.force = dt > 0 ? c.load / dt : 0;
        if (c.body->kinematic || w.motorTorque == 0 || !(w.radius > 0)) return;
        float limit = std::max(0.0f, w.forwardStiffness) * c.load;
        // Torque over radius is the force at the tread, and times dt its impulse: 300 / 0.3 * 0.02
        // gives 20. It is cut to the tyre's grip, so a strong motor cannot push harder than the
        // load allows.
        c.body->body->applyImpulse(c.forward * std::clamp(w.motorTorque / w.radius * dt, -limit, limit), c.rel);
    }

    // Tyre grip: sideways slip is cancelled up to the grip limit, and the brake holds along
    // the rolling direction.
    static void grip(WheelContact& c, float dt) {
        // A wheel without load has no grip, and a kinematic body cannot be moved by impulses.
        if (c.body->kinematic || c.load <= 0) return;
        btRigidBody& body = *c.body->body;
        WheelCollider& w = *c.wheel;
        // Brings the speed along `axis` to zero, with `total` kept within the limit over all
        // rounds. A speed of 2 with a denominator of 0.01 asks for -200; a limit of 50 leaves -50
        // and the tyre slides on.
        auto slide = [&](const btVector3& axis, float& total, float limit) {
            float v = (body.getVelocityInLocalPoint(c.rel) - c.groundVelocity).dot(axis);
            float denominator = body.computeImpulseDenominator(c.point, axis);
            if (!(denominator > 0)) return;
            float next = std::clamp(total - v / denominator, -limit, limit);
            float delta = next - total;
            total = next;
            body.applyImpulse(axis * delta, c.rel);
        };
        slide(c.side, c.sideways, std::max(0.0f, w.sidewaysStiffness) * c.load);
        float radius = std::max(0.0f, w.radius);
        // The smaller of the brake's impulse and the tyre's grip is the limit, so braking harder
        // than the grip does not shorten the slide.
        if (w.brakeTorque > 0 && radius > 0)
            slide(c.forward, c.braking, std::min(w.brakeTorque / radius * dt, std::max(0.0f, w.forwardStiffness) * c.load));
    }

    // The wheel turns with the ground speed under it.
    static void roll(WheelContact& c, float dt) {
        WheelCollider& w = *c.wheel;
        btRigidBody& body = *c.body->body;
        Vector3 v = ours(body.getVelocityInLocalPoint(c.rel) - c.groundVelocity);
        float radius = std::max(0.0f, w.radius);
        // Speed along the rolling direction over the radius: 6 at radius 0.3 gives a rate of 20.
        // It is read after the grip rounds, so braking and motor are included.
        w.spinRate_ = radius > 0 ? Vector3::Dot(v, ours(c.forward)) / radius : 0;
        w.spinDegrees_ = std::fmod(w.spinDegrees_ + w.spinRate_ * dt * 57.29578f, 360.0f);
        w.rpm_ = w.spinRate_ * 9.549297f;
        // The sideways speed that the grip rounds could not cancel.
        w.hit_.sidewaysSlip = Vector3::Dot(v, ours(c.side));
    }

    // --- stepping ------------------------------------------------------------------------

    static float dampingFor(float drag, float dt) {
        // Bullet scales the velocity by (1 - d)^dt; choose d so that this is 1 - drag * dt.
        if (!(drag > 0)) return 0;
        float keep = 1.0f - drag * dt;
        // A drag this strong stops the body within one step; full damping is returned because the
        // power below needs a positive base.
        if (keep <= 0) return 1;
        // Drag 2 at dt 0.02 has to keep 0.96 of the speed. 1 - 0.96^50 is about 0.87, and Bullet's
        // (1 - 0.87)^0.02 comes back to 0.96.
        return 1.0f - std::pow(keep, 1.0f / dt);
    }

    // Hands over the moves, forces and impulses collected on each Rigidbody since the last step
    // and then clears them, so that a request acts in one step only.
    void applyRequests(float dt) {
        for (auto& bp : bodies) {
            BodyRecord& b = *bp;
            Rigidbody& rb = *b.rb;
            if (!b.body || !b.inWorld) continue;
            btRigidBody& body = *b.body;
            if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
                btTransform tr = body.getWorldTransform();
                if (rb.hasMovePosition_) tr.setOrigin(bt(rb.movePosition_));
                if (rb.hasMoveRotation_) tr.setRotation(bt(rb.moveRotation_.normalized()));
                body.setWorldTransform(tr);
                b.motion->setWorldTransform(tr);
                if (!b.kinematic) body.setInterpolationWorldTransform(tr);
                rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
                // Tells writeBack to copy the pose to the Transform even when the body is
                // kinematic.
                b.moved = true;
            }
            if (!b.kinematic) {
                float invMass = body.getInvMass();
                btVector3 lin = body.getLinearFactor();
                // Impulses and velocity changes act at once, while forces and accelerations are
                // integrated by the step: on mass 2 an impulse of 10 adds 5, a force of 10 at dt
                // 0.02 adds 0.1. The factor keeps frozen axes at rest.
                btVector3 dv = (bt(rb.impulse_) * invMass + bt(rb.velocityChange_)) * lin;
                body.setLinearVelocity(body.getLinearVelocity() + dv);
                // Bullet applies the axis factors to forces and torques itself. Multiplying the
                // acceleration by the mass makes its effect independent of the mass.
                body.applyCentralForce(bt(rb.force_) + bt(rb.acceleration_) * rb.mass_);
                btVector3 ang = body.getAngularFactor();
                btVector3 dw = (body.getInvInertiaTensorWorld() * bt(rb.angularImpulse_) + bt(rb.angularVelocityChange_)) * ang;
                body.setAngularVelocity(body.getAngularVelocity() + dw);
                body.applyTorque(bt(rb.torque_));
                if (rb.angularAcceleration_.sqrMagnitude() > 0) {
                    // Mass-free angular acceleration: a torque scaled by the inertia.
                    btMatrix3x3 inertia = body.getInvInertiaTensorWorld().inverse();
                    body.applyTorque(inertia * bt(rb.angularAcceleration_));
                }
                // Worked out again at each step, because the result depends on dt as well as on
                // the drag.
                body.setDamping(dampingFor(rb.drag_, dt), dampingFor(rb.angularDrag_, dt));
            }
            // Cleared for kinematic bodies as well, so that forces given to one are not saved up
            // until it turns dynamic.
            rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vector3::zero();
            rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vector3::zero();
        }
    }

    // Copies the simulated poses to the Transforms. `before` holds the origins from ahead of
    // Bullet's step and is matched to `bodies` by index, so the list must not change between the
    // two.
    void writeBack(const std::vector<btVector3>& before) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            BodyRecord& b = *bodies[i];
            if (!b.body || !b.inWorld) continue;
            btRigidBody& body = *b.body;
            btTransform tr = body.getWorldTransform();
            // A kinematic body follows its Transform; only a requested move goes back to it.
            if (b.kinematic && !b.moved) continue;
            b.moved = false;
            if (!b.kinematic) {
                // Frozen axes hold exactly, whatever the solver's rounding did.
                unsigned f = b.rb->constraints_;
                using C = RigidbodyConstraints;
                btVector3 o = tr.getOrigin();
                btVector3 v = body.getLinearVelocity();
                const unsigned axes[3] = {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ};
                bool fixed = false;
                for (int a = 0; a < 3; ++a)
                    if (f & axes[a]) {
                        o[a] = before[i][a];
                        v[a] = 0;
                        fixed = true;
                    }
                if (fixed) {
                    tr.setOrigin(o);
                    body.setWorldTransform(tr);
                    body.setInterpolationWorldTransform(tr);
                    body.setLinearVelocity(v);
                }
            }
            Transform& t = b.rb->transform();
            Vector3 p = ours(tr.getOrigin());
            Quaternion q = ours(tr.getRotation());
            // Only a value that differs is written, so a body at rest leaves its Transform
            // untouched.
            if (!(p == b.position)) t.setPosition(p);
            if (!(q == b.rotation)) t.setRotation(q);
            // Read back instead of taken from p and q: a Transform below a parent may return a
            // slightly rounded value, and the next sync would take the difference for a move by a
            // script.
            b.position = t.position();
            b.rotation = t.rotation();
        }
    }

    void step(float dt) {
        sync();
        applyRequests(dt);
        simulateWheels(dt);
        std::vector<btVector3>& before = stepStart;
        before.clear();
        for (auto& b : bodies) before.push_back(b->body ? b->body->getWorldTransform().getOrigin() : btVector3(0, 0, 0));
        dynamics.stepSimulation(dt, 0);
        ++steps;
        writeBack(before);
        dispatchTriggers();
    }

    // Set right after construction; findBody uses it to tell the bodies of this physics world from
    // those of another.
    Physics* owner = nullptr;
};

// -----------------------------------------------------------------------------------------

// The physics library's allocator is ours before the library makes anything.
Physics::Physics(World& world) : impl_((physicsmemory::install(), std::make_unique<Impl>(world))) { impl_->owner = this; }

// Defined here because the unique_ptr needs the complete Impl to delete it.
Physics::~Physics() = default;

// Makes the world's Physics on first use, for instance when the first collider is enabled. The
// world owns it from then on, and the reference is taken before ownership moves.
Physics& Physics::of(World& world) {
    if (auto* p = world.system<Physics>()) return *p;
    auto made = std::make_unique<Physics>(world);
    Physics& ref = *made;
    world.addSystem(std::move(made));
    return ref;
}

Physics& Physics::get() { return of(World::current()); }

// Looks the names up in the current world. Layers 3 and 5 give 8 + 32 = 40. An unknown name is
// logged and left out, so a list without any known name gives 0, a mask that hits nothing.
std::uint32_t Physics::layerMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        int layer = World::current().nameToLayer(name);
        if (layer < 0) {
            log::error("layer '{}' does not exist", name);
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

Vector3 Physics::gravity() const { return impl_->gravity; }

void Physics::setGravity(Vector3 g) {
    if (!finite(g)) {
        log::error("gravity must be finite");
        return;
    }
    impl_->gravity = g;
    impl_->dynamics.setGravity(bt(g));  // bodies that ignore gravity keep none
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= World::kLayerCount || b < 0 || b >= World::kLayerCount) {
        log::error("layer collision {} / {}: layers are 0 to 31", a, b);
        return;
    }
    auto& m = impl_->matrix;
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // Both cells change together: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    if (ignore) {
        m[ua] &= ~(1u << b);
        m[ub] &= ~(1u << a);
    } else {
        m[ua] |= 1u << b;
        m[ub] |= 1u << a;
    }
    // Existing candidate pairs were admitted under the old rule.
    btCollisionObjectArray& all = impl_->dynamics.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) impl_->dynamics.refreshBroadphaseProxy(all[i]);
}

bool Physics::getIgnoreLayerCollision(int a, int b) const { return !impl_->layersMeet(a, b); }

bool Physics::queriesHitBackfaces() const { return impl_->backfaces; }
void Physics::setQueriesHitBackfaces(bool on) { impl_->backfaces = on; }

std::optional<RaycastHit> Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                                           QueryTriggers triggers) {
    impl_->placeNewcomers();
    btVector3 from, dir;
    Impl::Hit nearest{};
    if (!impl_->cast(origin, direction, maxDistance, layerMask, triggers == QueryTriggers::Collide, nullptr, nullptr,
                     nearest, from, dir))
        return std::nullopt;
    return impl_->toHit(nearest, from, dir);
}

std::vector<RaycastHit> Physics::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                                            QueryTriggers triggers) {
    impl_->placeNewcomers();
    btVector3 from, dir;
    std::vector<Impl::Hit> hits;
    Impl::Hit unused{};
    impl_->cast(origin, direction, maxDistance, layerMask, triggers == QueryTriggers::Collide, nullptr, &hits, unused,
                from, dir);
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(impl_->toHit(h, from, dir));
    return out;
}

void Physics::syncTransforms() { impl_->sync(); }

// Lets two runs be compared: poses and velocities of the bodies, then extension, spin and ground
// contact of the wheels. The lists are in creation order, so equal states feed the hash in the
// same sequence. It does not sync, so moves by scripts since the last sync are not included.
std::uint64_t Physics::stateHash() {
    std::uint64_t h = 1469598103934665603ull;
    for (auto& b : impl_->bodies) {
        if (!b->body) continue;
        const btRigidBody& body = *b->body;
        const btTransform& tr = body.getWorldTransform();
        h = fnv(h, tr.getOrigin());
        btQuaternion q = tr.getRotation();
        h = fnv(fnv(fnv(fnv(h, q.x()), q.y()), q.z()), q.w());
        h = fnv(h, body.getLinearVelocity());
        h = fnv(h, body.getAngularVelocity());
    }
    for (WheelCollider* w : impl_->wheels) {
        h = fnv(h, w->extension_);
        h = fnv(h, w->spinDegrees_);
        unsigned char g = w->grounded_ ? 1 : 0;
        h = fnv(h, &g, 1);
    }
    return h;
}

Physics::Counts Physics::counts() const {
    Counts c;
    c.bodies = static_cast<int>(impl_->bodies.size());
    c.colliders = static_cast<int>(impl_->colliders.size());
    // A trigger that waits to be placed or has no valid shape owns no Bullet object and is not
    // counted.
    for (auto& r : impl_->colliders)
        if (r->trigger && r->object) ++c.triggers;
    c.wheels = static_cast<int>(impl_->wheels.size());
    c.bulletObjects = impl_->dynamics.getNumCollisionObjects();
    c.triggerPairs = static_cast<int>(impl_->pairs.size());
    return c;
}

long Physics::stepCount() const { return impl_->steps; }

void Physics::fixedStep(float dt) {
    // Refuses zero, negative and NaN steps, as the suspension and the damping divide by dt.
    if (!(dt > 0)) return;
    impl_->step(dt);
}

// --- registration, called by the components --------------------------------------------------

void Physics::addCollider(Collider& c) {
    if (c.record_) return;
    std::unique_ptr<ColliderRecord> r;
    if (!impl_->spareRecords.empty()) {
        r = std::move(impl_->spareRecords.back());
        impl_->spareRecords.pop_back();
    } else {
        r = std::make_unique<ColliderRecord>();
    }
    r->collider = &c;
    r->key = c.creationIndex();
    c.record_ = r.get();
    insertByKey(impl_->colliders, std::move(r));
    impl_->resolvePending = true;
}

void Physics::removeCollider(Collider& c, bool notify) {
    ColliderRecord* r = c.record_;
    if (!r) return;
    impl_->releaseObject(*r);
    if (BodyRecord* b = r->body) {
        bool solid = std::erase(b->solids, r) > 0;
        std::erase(b->triggers, r);
        // The compound still points at this shape: rebuild it before the shape goes.
        if (solid && b->body) impl_->rebuildBody(*b);
        else if (solid) b->needsRebuild = true;
    }
    // The pairs end now, reported to the side that stays.
    SmallList<std::pair<Ref<GameObject>, Ref<Collider>>, 8> exits;
    for (auto it = impl_->pairs.begin(); it != impl_->pairs.end();) {
        const Impl::LivePair& p = it->second;
        if (p.a.ptrUnchecked() == &c || p.b.ptrUnchecked() == &c) {
            const Ref<Collider>& other = p.a.ptrUnchecked() == &c ? p.b : p.a;
            exits.push_back({impl_->reportOf(other.get()), Ref<Collider>(&c)});
            it = impl_->pairs.erase(it);
        } else {
            ++it;
        }
    }
    auto& list = impl_->colliders;
    auto at = std::find_if(list.begin(), list.end(), [r](const std::unique_ptr<ColliderRecord>& x) { return x.get() == r; });
    if (at != list.end()) {
        // Colliders come and go all ride long (props put on the track and taken off): the
        // record waits, emptied, for the next one.
        std::unique_ptr<ColliderRecord> spare = std::move(*at);
        list.erase(at);
        // As the record's own destruction would: the object, then the shape, then what it used.
        spare->object.reset();
        spare->shape.reset();
        spare->edgeInfo.reset();
        spare->triangles.reset();
        *spare = ColliderRecord{};
        impl_->spareRecords.push_back(std::move(spare));
    }
    c.record_ = nullptr;
    if (!notify) return;
    for (std::size_t i = 0; i < exits.size(); ++i) Impl::deliver(exits[i].first, exits[i].second, false);
}

void Physics::addBody(Rigidbody& rb) {
    if (rb.record_) return;
    auto b = std::make_unique<BodyRecord>();
    b->rb = &rb;
    b->key = rb.creationIndex();
    rb.record_ = b.get();
    insertByKey(impl_->bodies, std::move(b));
    auto& objects = impl_->bodyObjects;
    objects.insert(std::upper_bound(objects.begin(), objects.end(), &rb.gameObject()), &rb.gameObject());
    // Colliders below the new body may already be placed elsewhere, so all of them look for their
    // body again at the next sync.
    impl_->resolveAll = true;
}

void Physics::removeBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    if (b->body) {
        // Kept on the component, from where a dynamic body that is built later takes its starting
        // velocities.
        rb.velocity_ = ours(b->body->getLinearVelocity());
        rb.angularVelocity_ = ours(b->body->getAngularVelocity());
    }
    // Solid parts own no Bullet object, so cutting the link is enough; they are placed again, as
    // static or under a body higher up, at the next sync.
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->solids)) {
        c->body = nullptr;
        c->pending = true;
    }
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->triggers)) {
        // A trigger's object carries a pointer to this body's record and must be gone before the
        // record is.
        impl_->releaseObject(*c);
        c->body = nullptr;
        c->pending = true;
    }
    b->solids.clear();
    b->triggers.clear();
    b->children.clear();
    // The body leaves Bullet before the erase below frees the record that owns it.
    if (b->inWorld) impl_->dynamics.removeRigidBody(b->body.get());
    b->inWorld = false;
    auto& list = impl_->bodies;
    std::erase_if(list, [b](const std::unique_ptr<BodyRecord>& x) { return x.get() == b; });
    auto& objects = impl_->bodyObjects;
    auto at = std::lower_bound(objects.begin(), objects.end(), &rb.gameObject());
    // Removes a single entry, so another body on the same object keeps its own.
    if (at != objects.end() && *at == &rb.gameObject()) objects.erase(at);
    rb.record_ = nullptr;
    impl_->resolvePending = true;
    impl_->resolveAll = true;
}

void Physics::bodySettingsChanged(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    // A body that has not been built yet needs nothing, since its first rebuild reads the settings
    // as they are then.
    if (!b || !b->body) return;
    impl_->rebuildBody(*b);
}

Vector3 Physics::bodyVelocity(const Rigidbody& rb, bool angular) const {
    BodyRecord* b = rb.record_;
    // Until the body is built, the values stored on the component are the answer.
    if (!b || !b->body) return angular ? rb.angularVelocity_ : rb.velocity_;
    return ours(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
}

void Physics::setBodyVelocity(Rigidbody& rb, Vector3 v, bool angular) {
    BodyRecord* b = rb.record_;
    // Does nothing before the body is built, nor for a kinematic one, whose velocity rebuildBody
    // has set to zero. The factors below drop the parts along frozen axes.
    if (!b || !b->body || b->kinematic) return;
    if (angular) b->body->setAngularVelocity(bt(v) * b->body->getAngularFactor());
    else b->body->setLinearVelocity(bt(v) * b->body->getLinearFactor());
}

bool Physics::bodyPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const {
    BodyRecord* b = rb.record_;
    // Both outputs stay untouched when there is no built body to read from.
    if (!b || !b->body) return false;
    const btTransform& tr = b->body->getWorldTransform();
    position = ours(tr.getOrigin());
    rotation = ours(tr.getRotation());
    return true;
}

Rigidbody* Physics::colliderBody(const Collider& c) const {
    ColliderRecord* r = c.record_;
    if (!r) return nullptr;
    // A waiting collider has no link to a body yet, so the parents are searched now, in the same
    // way as when it is placed.
    if (r->pending) {
        BodyRecord* b = impl_->findBody(c.transform());
        return b ? b->rb : nullptr;
    }
    return r->body ? r->body->rb : nullptr;
}

void Physics::addWheel(WheelCollider& w) {
    auto& list = impl_->wheels;
    if (std::find(list.begin(), list.end(), &w) != list.end()) return;
    // Sorted by creation, so wheels are worked through in the same order however they were
    // enabled; the order matters because their impulses act on each other through the body.
    auto it = std::lower_bound(list.begin(), list.end(), w.creationIndex(),
                               [](const WheelCollider* a, std::uint64_t k) { return a->creationIndex() < k; });
    list.insert(it, &w);
}

void Physics::removeWheel(WheelCollider& w) { std::erase(impl_->wheels, &w); }

}  // namespace engine
