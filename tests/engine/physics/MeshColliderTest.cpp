/*
 * Tests mesh colliders as ground and as moving bodies, on strips of triangles built by the
 * fixture. A driven body slides over many triangle seams to show that they don't kick it upwards.
 * Other tests stream ground pieces in and out, swap or edit a mesh, and pass in broken data. Most
 * look at the result by casting a ray straight down from y = 10, so the hit distance gives the
 * height of the surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using physics_test::PhysicsTest;
using physics_test::stripMesh;

namespace {

// Keeps its body at a fixed speed along a direction every frame, as the cart's controller
// does, and records how far the vertical speed after each physics step strays from it.
class Driver final : public Behaviour {
public:
    Vector3 velocity;
    // Largest gap seen between the vertical speed wanted and the one the physics step left.
    float worst = 0;
    int samples = 0;
    void update() override {
        // What the physics step left, before the controller overwrites it again.
        auto* rb = getComponent<Rigidbody>();
        // The first 10 updates are not counted, which gives the body time to settle on the
        // surface.
        if (++samples > 10) worst = std::max(worst, std::fabs(rb->velocity().y - velocity.y));
        rb->setVelocity(velocity);
    }
};

}  // namespace

struct SlopeCase {
    const char* name;
    // True for a sphere of radius 0.5, false for a box 1 high. Both rest with their centre 0.5
    // above the surface.
    bool sphere;
    float slope;  // rise per unit of x
};

class SlopeTest : public PhysicsTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ConstantSpeedAlongAMeshSlopeHasNoVerticalSpikes) {
    const SlopeCase& c = GetParam();
    // The strip runs from x = -10 to 190, longer than the ride. Each of the 200 quads has two
    // triangles of three indices, hence 1200.
    auto mesh = stripMesh(200, 1, 4, c.slope, -10);  // 400 triangles
    ASSERT_EQ(mesh->triangles.size(), 1200u);
    ground("ground", mesh);
    float angle = std::atan(c.slope) * 57.29578f;
    Vector3 along = Vector3(1, c.slope, 0).normalized();
    // The surface normal. The body starts half its height along it from the origin, so it touches
    // the slope without sinking in.
    Vector3 up = Quaternion::Euler(0, 0, angle) * Vector3::up();
    auto& body = world.createObject("body");
    body.transform().setPosition(Vector3(0, c.slope * 0, 0) + up * 0.5f);
    body.transform().setRotation(Quaternion::Euler(0, 0, angle));
    if (c.sphere) body.addComponent<SphereCollider>().radius = 0.5f;
    else body.addComponent<BoxCollider>().size = {1.5f, 1, 1};
    auto& rb = body.addComponent<Rigidbody>();
    // Without these the box could tip over a seam or drift off the side of the strip, which is 4
    // deep.
    rb.setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
    auto& driver = body.addComponent<Driver>();
    driver.velocity = along * 12;
    steps(600);  // 12 s at 12 units/s: across 144 triangle seams
    Vector3 p = body.transform().position();
    // The 144 units are measured along the surface. At a slope of 0.25 that is about 144 / 1.031 =
    // 139.7 along x, so the limit leaves room for a small loss of speed.
    EXPECT_GT(p.x, 135.0f);
    // It stays on the surface: the distance to the plane is the resting half height.
    EXPECT_NEAR(Vector3::Dot(p - Vector3(p.x, c.slope * p.x, 0), up), 0.5f, 0.05f);
    EXPECT_LT(driver.worst, 0.3f) << "vertical speed strayed by up to " << driver.worst;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SlopeTest,
                         ::testing::Values(SlopeCase{"BoxDownhill", false, -0.25f}, SlopeCase{"BoxUphill", false, 0.25f},
                                           SlopeCase{"BoxFlat", false, 0}, SlopeCase{"SphereDownhill", true, -0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, StreamedGroundComesAndGoesWithoutLeaks) {
    // Counts are taken twice: here with nothing in the scene, and again with the keeper and its
    // ground, the level the loop must return to.
    auto base = physics.counts();
    auto& keeper = world.createObject("keeper");  // a body that rests on the permanent piece
    keeper.transform().setPosition({0, 0.5f, 0});
    keeper.addComponent<BoxCollider>();
    keeper.addComponent<Rigidbody>();
    ground("permanent", stripMesh(4, 1, 4, 0, -2));
    steps(2);
    auto withKeeper = physics.counts();
    for (int i = 0; i < 1000; ++i) {
        // The pieces start at x = 10 or beyond, clear of the keeper at the origin, which must lie
        // undisturbed throughout. The start shifts with i so that successive pieces differ.
        auto& piece = ground("piece", stripMesh(200, 1, 4, 0.1f, 10.0f + static_cast<float>(i % 7)));
        steps(1);
        // Exactly one more than before: the last piece is fully gone and this one is in.
        ASSERT_EQ(physics.counts().bulletObjects, withKeeper.bulletObjects + 1);
        // Odd rounds destroy the piece while its collider is on, even ones switch it off first.
        // Both ways have to release the Bullet object.
        if (i % 2) world.destroy(piece);
        else piece.getComponent<MeshCollider>()->setEnabled(false), world.destroy(piece);
        steps(1);
    }
    auto after = physics.counts();
    EXPECT_EQ(after.bulletObjects, withKeeper.bulletObjects);
    EXPECT_EQ(after.colliders, withKeeper.colliders);
    EXPECT_NEAR(keeper.transform().position().y, 0.5f, 0.02f);
    world.destroy(keeper);
    world.destroy(*world.find("permanent"));
    steps(1);
    EXPECT_EQ(physics.counts().bulletObjects, base.bulletObjects);
    EXPECT_EQ(physics.counts().bodies, 0);
}

TEST_F(PhysicsTest, NewMeshOnTheSameColliderReplacesTheShape) {
    auto& go = ground("piece", stripMesh(10, 1, 4, 0, -5));
    auto& collider = *go.getComponent<MeshCollider>();
    auto hit = physics.raycast({0.5f, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10, 1e-4f);
    // A fresh mesh each rebuild, as the terrain does: same sizes, new place.
    auto moved = stripMesh(10, 1, 4, 0, -5);
    // Raising the ground to y = 3 shortens the ray from 10 to 7.
    for (auto& v : moved->vertices) v.y += 3;
    collider.sharedMesh = moved;
    physics.syncTransforms();
    hit = physics.raycast({0.5f, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7, 1e-4f);
    // A collider without a mesh stays on its object but has no shape to hit.
    collider.sharedMesh.reset();
    physics.syncTransforms();
    EXPECT_FALSE(physics.raycast({0.5f, 10, 0}, Vector3::down()));
}

TEST_F(PhysicsTest, AMeshEditedInPlaceMovesTheShapeOnceItsBoundsAreRecalculated) {
    auto& go = ground("piece", stripMesh(10, 1, 4, 0, -5));
    Mesh& mesh = *go.getComponent<MeshCollider>()->sharedMesh;
    ASSERT_TRUE(physics.raycast({0.5f, 10, 0}, Vector3::down()));
    for (auto& v : mesh.vertices) v.y += 3;
    // The collider still points to the same mesh, so the pointer can't tell it of the edit.
    // Recalculating the bounds is what makes the next sync rebuild the shape.
    mesh.recalculateBounds();
    physics.syncTransforms();
    auto hit = physics.raycast({0.5f, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7, 1e-4f);
}

TEST_F(PhysicsTest, BadMeshDataIsLoggedAndLeftOut) {
    auto mesh = stripMesh(4, 1, 2, 0, -2);
    mesh->triangles.push_back(0);
    mesh->triangles.push_back(1);
    mesh->triangles.push_back(99);  // out of range
    mesh->triangles.push_back(2);   // a dangling index
    log::ScopedCapture capture;
    ground("broken", mesh);
    auto hit = physics.raycast({0.5f, 10, 0}, Vector3::down());
    ASSERT_TRUE(hit);  // the good triangles still collide
    EXPECT_NEAR(hit->distance, 10, 1e-4f);
    EXPECT_TRUE(capture.contains("bad triangle"));

    auto empty = std::make_shared<Mesh>();
    auto& none = ground("empty", empty);
    // x = 100 is far from the broken strip, which ends at x = 2, so a hit here could come only
    // from the empty mesh.
    EXPECT_FALSE(physics.raycast({100, 10, 0}, Vector3::down()));
    // A collider that began without a shape gets one when a usable mesh arrives; this strip spans
    // x = 99 to 101.
    none.getComponent<MeshCollider>()->sharedMesh = stripMesh(2, 1, 2, 0, 99);
    physics.syncTransforms();
    EXPECT_TRUE(physics.raycast({100, 10, 0}, Vector3::down()));
}

TEST_F(PhysicsTest, MeshOnABodyIsItsConvexHull) {
    ground("floor", stripMesh(20, 1, 10, 0, -10));
    auto& rock = world.createObject("rock");
    rock.transform().setPosition({0, 5, 0});
    auto cube = std::make_shared<Mesh>();
    // Eight corners and no triangles: on a body the hull is built from the vertices alone.
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) cube->vertices.push_back({x, y, z});
    rock.addComponent<MeshCollider>().sharedMesh = cube;
    rock.addComponent<Rigidbody>();
    steps(120);
    EXPECT_NEAR(rock.transform().position().y, 0.51f, 0.03f);  // rests on its hull (with its skin)
}
