/*
 * Checks what rays report and which colliders they see. Most tests place boxes, cast a ray along
 * an axis and compare the distance with one worked out from the box sizes. Queries read the state
 * physics last took in: new, removed or switched colliders count at once, while moves, scales and
 * size changes wait for a step or for syncTransforms(). That is why some tests call one of these
 * between a change and the next ray. The last tests cover the capsule and sphere sizes, how a
 * world gets its physics system, and normals on a thin slab.
 */
#include <gtest/gtest.h>

#include "engine/core/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::expectNear;
using physics_test::PhysicsTest;
using physics_test::stripMesh;

TEST_F(PhysicsTest, RayReportsPointNormalDistanceColliderAndObject) {
    // The box is 2 high around the origin, so its top is at y = 1 and a ray from 10 travels 9.
    auto& crate = box("crate", {0, 0, 0}, {2, 2, 2});
    auto* collider = crate.getComponent<BoxCollider>();
    auto hit = physics.raycast({0.3f, 10, 0.2f}, Vector3::down());
    ASSERT_TRUE(hit);
    expectNear(hit->point, {0.3f, 1, 0.2f}, 1e-4f);
    expectNear(hit->normal, {0, 1, 0}, 1e-5f);
    EXPECT_NEAR(hit->distance, 9, 1e-4f);
    EXPECT_EQ(hit->collider(), collider);
    EXPECT_EQ(hit->gameObject(), &crate);
    EXPECT_EQ(hit->transform(), &crate.transform());
    // A collider with no Rigidbody above it is static. The hit's transform is then the collider's
    // own.
    EXPECT_EQ(hit->rigidbody(), nullptr);
    // The direction need not be a unit vector.
    auto longer = physics.raycast({0.3f, 10, 0.2f}, {0, -7, 0});
    ASSERT_TRUE(longer);
    EXPECT_NEAR(longer->distance, 9, 1e-4f);
    // A zero direction can't be normalized and simply hits nothing.
    EXPECT_FALSE(physics.raycast({0.3f, 10, 0.2f}, Vector3::zero()));
    EXPECT_FALSE(physics.raycast({0.3f, 10, 0.2f}, Vector3::up()));
}

TEST_F(PhysicsTest, RayStopsAtMaxDistanceAndReachesFarWithout) {
    box("near", {0, 0, 0}, {2, 2, 2});
    // The surface is exactly 9 away, so the two limits sit just short of it and just past it.
    EXPECT_FALSE(physics.raycast({0, 10, 0}, Vector3::down(), 8.99f));
    EXPECT_TRUE(physics.raycast({0, 10, 0}, Vector3::down(), 9.01f));
    box("far", {3000, 0, 0}, {2, 2, 2});
    // The ray starts inside "near", which it ignores, and meets the left face of "far" at 3000 - 1
    // = 2999. Without a limit the reach must cover that distance.
    auto hit = physics.raycast({0, 0, 0}, Vector3::right());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "far");
    EXPECT_NEAR(hit->distance, 2999, 1e-3f);
}

TEST_F(PhysicsTest, RayNormalOnARotatedBoxMatchesItsTransform) {
    struct Case {
        Vector3 euler;
        Vector3 localFace;  // the face the ray meets, in the box's own axes
        Vector3 rayDirection;
    };
    // The first three turn about one axis each, so a swapped axis or sign shows up alone. The last
    // mixes all three and also checks the order in which they are applied.
    const Case cases[] = {
        {{0, 0, 30}, {0, 1, 0}, {0, -1, 0}},   // about z: the top face leans towards -x
        {{0, 40, 0}, {0, 0, -1}, {0, 0, 1}},   // about y: the front face turns
        {{25, 0, 0}, {0, 0, -1}, {0, 0, 1}},   // about x: the front face tilts
        {{10, 35, 20}, {0, 1, 0}, {0, -1, 0}},
    };
    float x = 0;
    for (const Case& c : cases) {
        auto& go = box("rotated", {x, 0, 0}, {2, 2, 2});
        go.transform().setEulerAngles(c.euler);
        // The expected normal comes from the transform itself, so this compares physics with the
        // scene and not with a rotation worked out by hand.
        Vector3 expected = go.transform().transformDirection(c.localFace);
        auto hit = physics.raycast(Vector3(x, 0, 0) - c.rayDirection * 10, c.rayDirection);
        ASSERT_TRUE(hit);
        expectNear(hit->normal, expected, 1e-4f);
        // The point lies on the face plane one unit out from the centre.
        EXPECT_NEAR(Vector3::Dot(hit->point - Vector3(x, 0, 0), expected), 1.0f, 1e-4f);
        // The boxes stay in the world, and a spacing of 10 keeps each clear of the next ray.
        x += 10;
    }
}

TEST_F(PhysicsTest, RotatedBodyKeepsItsOrientationFromTransformToPhysicsAndBack) {
    ground("ground", stripMesh(20, 1, 10, 0, -10));
    auto& go = box("body", {0, 3, 0});
    go.transform().setEulerAngles({0, 30, 0});
    go.addComponent<Rigidbody>();
    steps(1);  // in the air: the turn goes through Bullet and back unchanged
    EXPECT_LT(Quaternion::Angle(go.transform().rotation(), Quaternion::Euler(0, 30, 0)), 1e-3f);
    steps(60);  // it lands flat and stays turned (a flipped frame would read -30)
    EXPECT_LT(Quaternion::Angle(go.transform().rotation(), Quaternion::Euler(0, 30, 0)), 2.0f);
    EXPECT_NEAR(go.transform().position().y, 0.5f, 0.02f);
    // From 5 behind the body towards its centre, the ray meets the back face, whose normal is the
    // reverse of forward. This checks the shape inside physics, not just the transform.
    auto hit = physics.raycast(go.transform().position() + go.transform().forward() * -5, go.transform().forward());
    ASSERT_TRUE(hit);
    expectNear(hit->normal, go.transform().forward() * -1, 1e-3f);
}

TEST_F(PhysicsTest, RayLayerMaskFiltersTheColliderNotTheOtherWayRound) {
    // The three boxes are stacked under the ray: "hidden" at 10, "front" at 5 and "back" at 0. The
    // name that comes back is the highest box the mask lets through.
    world.defineLayer(8, "terrain");
    auto& front = box("front", {0, 5, 0});
    auto& back = box("back", {0, 0, 0});
    back.setLayer(8);
    auto& hidden = box("hidden", {0, 10, 0});
    hidden.setLayer(Physics::kIgnoreRaycastLayer);
    Vector3 from{0, 20, 0};
    // Gives the name of the first object hit under the mask, or "none".
    auto name = [&](std::uint32_t mask) {
        auto h = physics.raycast(from, Vector3::down(), Physics::kInfinity, mask);
        return h ? h->gameObject()->name() : std::string("none");
    };
    EXPECT_EQ(name(Physics::kDefaultRaycastLayers), "front");  // "Ignore Raycast" is skipped
    EXPECT_EQ(name(Physics::kAllLayers), "hidden");
    EXPECT_EQ(name(Physics::layerMask({"terrain"})), "back");
    EXPECT_EQ(name(Physics::layerMask({"Default"})), "front");
    EXPECT_EQ(name(0), "none");
    // Layers that collide with nothing are still seen by rays that ask for them.
    for (int other = 0; other < World::kLayerCount; ++other) physics.ignoreLayerCollision(8, other);
    EXPECT_EQ(name(Physics::layerMask({"terrain"})), "back");
    EXPECT_TRUE(physics.getIgnoreLayerCollision(8, 0));
    (void)front;
}

TEST_F(PhysicsTest, RaySkipsTriggersUnlessAsked) {
    auto& zone = box("zone", {0, 5, 0}, {4, 2, 4});
    // The zone lies above the floor. A ray that counted triggers would stop at its top, y = 6,
    // after 14 units.
    zone.getComponent<BoxCollider>()->isTrigger = true;
    box("floor", {0, 0, 0});
    auto plain = physics.raycast({0, 20, 0}, Vector3::down());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->gameObject()->name(), "floor");
    auto withTriggers = physics.raycast({0, 20, 0}, Vector3::down(), Physics::kInfinity, Physics::kAllLayers,
                                        QueryTriggers::Collide);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->gameObject()->name(), "zone");
    EXPECT_NEAR(withTriggers->distance, 14, 1e-4f);
}

TEST_F(PhysicsTest, RayFromInsideAColliderSeesOnlyWhatLiesBeyond) {
    box("shell", {0, 0, 0}, {2, 2, 2});
    box("floor", {0, -5, 0});
    // The ray starts at the centre of the shell and leaves through its underside without a hit.
    // The floor's top is at -5 + 0.5, which gives 4.5.
    auto hit = physics.raycast({0, 0, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "floor");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
}

TEST_F(PhysicsTest, RayHitOnAChildColliderNamesTheBody) {
    auto& cart = world.createObject("cart");
    cart.transform().setPosition({0, 3, 0});
    auto& rb = cart.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    // The bumper is a child of the cart, 2 along z from it, and has no body of its own, so its
    // collider belongs to the cart's Rigidbody.
    auto& part = box("bumper", {0, 3, 2}, {1, 1, 1}, &cart.transform());
    auto hit = physics.raycast({0, 10, 2}, Vector3::down());
    ASSERT_TRUE(hit);
    // The hit gives the object that carries the collider but the transform of the body, so the two
    // differ here. Code that wants the part must ask for gameObject().
    EXPECT_EQ(hit->gameObject(), &part);
    EXPECT_EQ(hit->rigidbody(), &rb);
    EXPECT_EQ(hit->transform(), &cart.transform());
    EXPECT_EQ(part.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    EXPECT_EQ(&part.getComponent<BoxCollider>()->reportObject(), &cart);
    // A static collider moved under the body becomes a part of it, and back.
    auto& loose = box("loose", {5, 3, 0});
    ASSERT_TRUE(physics.raycast({5, 10, 0}, Vector3::down()));
    EXPECT_EQ(physics.raycast({5, 10, 0}, Vector3::down())->rigidbody(), nullptr);
    // The box keeps its place in the world when it changes parent, so the same ray still finds it
    // and only its owner differs. The sync is what makes physics look at the new parent.
    loose.transform().setParent(&cart.transform());
    physics.syncTransforms();
    EXPECT_EQ(physics.raycast({5, 10, 0}, Vector3::down())->rigidbody(), &rb);
    loose.transform().setParent(nullptr);
    physics.syncTransforms();
    EXPECT_EQ(physics.raycast({5, 10, 0}, Vector3::down())->rigidbody(), nullptr);
}

TEST_F(PhysicsTest, RaycastAllListsEachColliderOnceNearestFirst) {
    box("a", {0, 0, 0});
    box("b", {0, 6, 0});
    box("c", {0, 3, 0});
    // The ray at x = 0 runs along a seam between two quads and may touch several triangles, yet
    // the mesh must be listed once.
    ground("mesh", stripMesh(4, 1, 2, 0, -2));  // y = 0 plane through box a
    auto hits = physics.raycastAll({0, 10, 0}, Vector3::down());
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject()->name());
    // The tops are at 6.5, 3.5, 0.5 and 0, so nearest first is not the order in which they were
    // made.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "a", "mesh"}));
    // Starting at y = 4 and reaching 3.9, the ray ends at 0.1: past the top of "a" at 0.5 but
    // short of the mesh at 0. It starts below "b".
    auto fromBetween = physics.raycastAll({0.2f, 4, 0.1f}, Vector3::down(), 3.9f);
    names.clear();
    for (auto& h : fromBetween) names.push_back(h.gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"c", "a"}));  // the mesh lies beyond the reach
    ASSERT_EQ(fromBetween.size(), 2u);
    EXPECT_NEAR(fromBetween[0].distance, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, MeshIsHitFromTheFrontOnlyUnlessBackfacesAreAsked) {
    ground("ground", stripMesh(10, 1, 4, 0, -5));
    auto above = physics.raycast({0.25f, 5, 0.3f}, Vector3::down());
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->distance, 5, 1e-4f);
    expectNear(above->normal, {0, 1, 0}, 1e-5f);
    // The strip's triangles are wound to face up, so a ray from below passes through.
    EXPECT_FALSE(physics.raycast({0.25f, -5, 0.3f}, Vector3::up()));
    physics.setQueriesHitBackfaces(true);
    auto below = physics.raycast({0.25f, -5, 0.3f}, Vector3::up());
    ASSERT_TRUE(below);
    // A hit from behind reports the normal turned towards the ray, not the one of the winding.
    expectNear(below->normal, {0, -1, 0}, 1e-5f);
}

TEST_F(PhysicsTest, QueriesSeeTheLastStepAndCollidersAddedSince) {
    auto& moved = box("moved", {0, 0, 0});
    ASSERT_TRUE(physics.raycast({0, 10, 0}, Vector3::down())) << "a new collider takes part at once";
    // A moved transform is not passed to physics by the setter. Until the step both rays see the
    // old place.
    moved.transform().setPosition({50, 0, 0});
    EXPECT_TRUE(physics.raycast({0, 10, 0}, Vector3::down())) << "a move waits for the next step";
    EXPECT_FALSE(physics.raycast({50, 10, 0}, Vector3::down()));
    steps(1);
    EXPECT_FALSE(physics.raycast({0, 10, 0}, Vector3::down()));
    auto hit = physics.raycast({50, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    // Four times the height puts the top at y = 2, so the distance drops from 9.5 to 8.
    moved.transform().setLocalScale({1, 4, 1});  // a scale change rebuilds the shape
    physics.syncTransforms();                   // now rather than at the step
    hit = physics.raycast({50, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8, 1e-4f);
    // The size is multiplied by the scale: 2 * 4 = 8 high, with the top at 4. The ray still reads
    // 8 until the step brings in the new size, then 6.
    moved.getComponent<BoxCollider>()->size = {1, 2, 1};
    EXPECT_NEAR(physics.raycast({50, 10, 0}, Vector3::down())->distance, 8, 1e-4f);
    steps(1);
    hit = physics.raycast({50, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 6, 1e-4f);
    // Taking a collider out is seen at once.
    moved.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(physics.raycast({50, 10, 0}, Vector3::down()));
}

TEST_F(PhysicsTest, QueriesFollowAStaticCollidersAncestors) {
    // The collider sits two levels down and its own transform is never touched. A check of the
    // local transform alone would miss every change made below.
    auto& top = world.createObject("top");
    auto& holder = world.createObject("holder", &top.transform());
    box("child", {0, 0, 0}, Vector3::one(), &holder.transform());
    ASSERT_TRUE(physics.raycast({0, 10, 0}, Vector3::down()));
    holder.transform().setPosition({50, 0, 0});
    physics.syncTransforms();
    EXPECT_FALSE(physics.raycast({0, 10, 0}, Vector3::down())) << "the parent took it away";
    auto hit = physics.raycast({50, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    // The box becomes 4 high, with its top at y = 2, so the ray reads 8.
    top.transform().setLocalScale({1, 4, 1});  // the grandparent's scale reshapes it
    physics.syncTransforms();
    hit = physics.raycast({50, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8, 1e-4f);
    // The quarter turn about z carries the box from x = 50 to y = 50. Its long side now lies along
    // x and its width of 1 stands upright, so the top is at 50.5 and a ray from 60 travels 9.5.
    top.transform().rotate(Vector3{0, 0, 90});  // and its turn lays it on its side
    physics.syncTransforms();
    hit = physics.raycast({0, 60, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    steps(2);  // the physics steps in between leave it where it is
    hit = physics.raycast({0, 60, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
}

TEST_F(PhysicsTest, KeptHitForgetsADestroyedCollider) {
    auto& go = box("gone", {0, 0, 0});
    auto hit = physics.raycast({0, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    // The kept hit outlives its collider. Once the step has run, its getters return null and do
    // not point to the destroyed object.
    world.destroy(go);
    steps(1);
    EXPECT_EQ(hit->collider(), nullptr);
    EXPECT_EQ(hit->gameObject(), nullptr);
    EXPECT_EQ(hit->transform(), nullptr);
    EXPECT_FALSE(physics.raycast({0, 10, 0}, Vector3::down()));
}

TEST_F(PhysicsTest, DisabledOrInactiveCollidersAreNotHit) {
    auto& go = box("box", {0, 0, 0});
    // No step or sync is needed in this test: switching the collider or the whole object takes
    // effect for the very next ray.
    go.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(physics.raycast({0, 10, 0}, Vector3::down()));
    go.getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(physics.raycast({0, 10, 0}, Vector3::down()));
    go.setActive(false);
    EXPECT_FALSE(physics.raycast({0, 10, 0}, Vector3::down()));
    go.setActive(true);
    EXPECT_TRUE(physics.raycast({0, 10, 0}, Vector3::down()));
}

TEST_F(PhysicsTest, CapsuleAndSphereTakeTheirSizeFromTheirAxisAndScale) {
    // The direction picks the long axis: 0 is x, 1 is y, 2 is z. Scale along it stretches the
    // height, so 3 * 2 gives 3 from the centre and a distance of 7; scale across it widens the
    // radius, so 0.5 * 3 gives 8.5.
    struct Case {
        int direction;
        Vector3 scale;
        Vector3 ray;       // cast towards the centre from 10 away along this axis
        float expected;    // distance to the surface
    };
    // Radius 0.5, height 3 (caps included): 1.5 from the centre along the axis, 0.5 across.
    const Case cases[] = {
        {1, {1, 1, 1}, {0, -1, 0}, 8.5f}, {1, {1, 1, 1}, {-1, 0, 0}, 9.5f}, {0, {1, 1, 1}, {-1, 0, 0}, 8.5f},
        {2, {1, 1, 1}, {0, 0, -1}, 8.5f}, {2, {1, 1, 1}, {0, -1, 0}, 9.5f}, {1, {1, 2, 1}, {0, -1, 0}, 7.0f},
        {1, {3, 1, 1}, {-1, 0, 0}, 8.5f},  // the radius follows the widest axis across
    };
    float x = 0;
    for (const Case& c : cases) {
        auto& go = world.createObject("capsule");
        go.transform().setPosition({x, 0, 0});
        go.transform().setLocalScale(c.scale);
        auto& capsule = go.addComponent<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 3;
        capsule.direction = c.direction;
        auto hit = physics.raycast(Vector3(x, 0, 0) - c.ray * 10, c.ray);
        ASSERT_TRUE(hit) << c.direction;
        EXPECT_NEAR(hit->distance, c.expected, 1e-3f) << "direction " << c.direction;
        // The next capsule is also placed 20 further on, so no ray can meet an earlier one.
        world.destroy(go);
        x += 20;
    }
    auto& ball = world.createObject("ball");
    // A sphere stays round under uneven scale: its radius takes the largest factor, 3, and not a
    // different one for each axis. The centre offset is scaled on its own axis, so the top is at 3
    // + 1.5 = 4.5.
    ball.transform().setLocalScale({1, 3, 2});
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.center = {0, 1, 0};
    auto hit = physics.raycast({0, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10 - 3 - 1.5f, 1e-3f);  // centre scaled to 3, radius to 1.5
}

TEST(PhysicsService, GetIsTheCurrentWorldsSystemMadeOnFirstUse) {
    World world;
    // Asking with system() only looks and makes nothing; get() is what creates the system, and
    // later calls return that same one.
    EXPECT_EQ(world.system<Physics>(), nullptr);
    Physics& physics = Physics::get();
    EXPECT_EQ(world.system<Physics>(), &physics);
    EXPECT_EQ(&Physics::get(), &physics);
    EXPECT_EQ(&Physics::of(world), &physics);
    // Components find it by themselves.
    World other;
    // Adding a collider is enough to create the system, in the world that owns the object. The
    // first world keeps its own.
    other.createObject("box").addComponent<BoxCollider>();
    ASSERT_NE(other.system<Physics>(), nullptr);
    EXPECT_NE(other.system<Physics>(), &physics);
}

// A long thin slab on the ground (a fallen trunk), hit from above by rays that lean a little
// every way: the normal of every hit looks back up at the ray, never out of the underside.
TEST_F(PhysicsTest, RayNormalOnAThinSlabFacesTheRay) {
    // The slab spans x = -20 to 180 and is 0.1 thick, with its top at y = 0.1. Its length is 2000
    // times its thickness, so a small error in the hit point could pick the wrong face.
    auto& slab = box("slab", {80, 0.05f, 0}, {200, 0.1f, 8});
    int hits = 0, flipped = 0;
    // About twenty leans over 55 start points give more than a thousand rays. They drop 3.16, so
    // the lean shifts them by at most about 0.32 and they stay well inside the edges.
    for (float lean = -0.1f; lean <= 0.1f; lean += 0.01f)
        for (float x = -10; x <= 10; x += 0.37f) {
            const Vector3 direction = Vector3(lean, -1, lean * 0.5f).normalized();
            auto hit = physics.raycast({x, 3.26f, 0.3f}, direction);
            // Misses are passed over here, so the count of hits at the end is needed to keep the
            // test from passing with nothing checked.
            if (!hit) continue;
            ASSERT_EQ(hit->gameObject(), &slab);
            ++hits;
            // Counts a normal that points along the ray, and also one that leans away from
            // straight up, such as that of a side face.
            if (Vector3::Dot(hit->normal, direction) >= 0 || hit->normal.y < 0.9f) ++flipped;
        }
    EXPECT_GT(hits, 500);
    EXPECT_EQ(flipped, 0);
}
