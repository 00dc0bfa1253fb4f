#pragma once
// The physics world of an engine::World, over Bullet. Reach it from game code with
// engine::Physics::get() (created on first use, as a system of the current world).
//
// Time: each fixed step of the world steps Bullet by exactly that step, with no sub-steps of
// its own, so the world's accumulator is the only clock. A step: the Transforms and settings
// that scripts changed are brought in, requested forces and the wheels act, Bullet steps,
// the bodies' poses go back to their Transforms, and then the trigger messages of the step
// are sent (exits first, then enters, each in creation order of the collider pairs).
//
// Queries see the world as the last step (or syncTransforms) left it: a Transform moved or
// a setting changed since then counts from the next step. Colliders and bodies that joined
// since take part at once, where their Transforms are; one that left is gone at once.
//
// Frame: our axes (x right, y up, z into the screen, left-handed) go to Bullet unchanged.
// Our vectors and quaternions use the same component formulas as Bullet's (the cross
// product, the quaternion product and rotation), so rotations, normals, cross products and
// angular velocities keep their meaning without a flip; only drawing needs one.
//
// Gravity defaults to (0, -9.81, 0) (Bullet's own default is (0, -10, 0)).
//
// Layers are the World's (World::nameToLayer). Two colliders touch, and a trigger sees a
// collider, only if their layers collide in the matrix (all pairs do until
// ignoreLayerCollision). Compound bodies use the layer of the body's object for contacts;
// ray casts test each collider's own layer.
//
// Triggers: a pair of colliders reports when at least one is a trigger and at least one
// belongs to a Rigidbody (two parts of the same body never pair). Pairs of static colliders,
// and triggers against static colliders, report nothing; two triggers report when one of
// them has a body. A pair enters when the shapes really overlap (penetration), not when
// their boxes do, and exits when they no longer do. Each side's object gets the message:
// every component of it, disabled ones included, while the object is active; the argument
// is the other side's collider. A collider that stops taking part (disabled, its object
// deactivated or destroyed) sends onTriggerExit for its current pairs at once, to the other
// side of each pair only. Two shapes overlap when they share some volume (a box's edges are
// sharp; a sphere or capsule is round by its radius); whether they did at the step before
// makes no difference.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;

enum class QueryTriggers { Ignore, Collide };

class Physics final : public System {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    // Every layer but "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The physics of the current world / of `world`, created on first use.
    static Physics& get();
    static Physics& of(World& world);
    // The mask of the named layers of the current world; unknown names are logged and skipped.
    static std::uint32_t layerMask(std::initializer_list<std::string_view> layerNames);

    Vector3 gravity() const;
    void setGravity(Vector3 gravity);

    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    // Whether ray casts hit mesh triangles from behind (default false: only from the side
    // their clockwise winding faces).
    bool queriesHitBackfaces() const;
    void setQueriesHitBackfaces(bool on);

    // The nearest collider along the ray within maxDistance whose layer is in layerMask.
    // Triggers are skipped unless `triggers` is Collide. A ray that starts inside a collider
    // does not hit that collider. A zero direction hits nothing. The hit's normal faces the
    // side the ray came from.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider along the ray (one hit each, the nearest on it), nearest first.
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                       std::uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

    // Brings Transform moves and changed settings into the physics world now (each step does
    // it by itself).
    void syncTransforms();

    // A hash of every body's pose and velocities and every wheel's state, bit for bit, for
    // replay checks: identical inputs give identical hashes.
    std::uint64_t stateHash();
    // Counts for tests and diagnostics.
    struct Counts {
        int bodies = 0;
        int colliders = 0;
        int triggers = 0;
        int wheels = 0;
        int bulletObjects = 0;
        int triggerPairs = 0;
    };
    Counts counts() const;
    long stepCount() const;

    void fixedStep(float dt) override;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;

    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool notify = true);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodySettingsChanged(Rigidbody& b);
    Vector3 bodyVelocity(const Rigidbody& b, bool angular) const;
    void setBodyVelocity(Rigidbody& b, Vector3 v, bool angular);
    bool bodyPose(const Rigidbody& b, Vector3& position, Quaternion& rotation) const;
    Rigidbody* colliderBody(const Collider& c) const;
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
