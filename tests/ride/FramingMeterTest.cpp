/*
 * Checks the world-space box computed around a cart and its parts. Small object trees are built
 * from two-corner meshes, and the result is compared with a box worked out separately or by the
 * height of its top. FramingMeter::cartBounds is called without an object to keep, whereas a
 * single CartOutline is asked repeatedly while the tree under the cart changes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "ride/FramingMeter.h"

namespace {

// Two opposite corners are enough because these tests use only the mesh's bounds, and for the same
// reason the one triangle may be degenerate. The bounds are derived from the vertices, so they are
// recalculated after those are set.
std::shared_ptr<engine::Mesh> box(engine::Vector3 lo, engine::Vector3 hi) {
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {lo, hi};
    m->triangles = {0, 1, 0};
    m->recalculateBounds();
    return m;
}

// Makes a child of parent, or a root when parent is null. A null mesh leaves out both filter and
// renderer, so the object is a mere link in the chain of transforms.
engine::GameObject& part(engine::World& world, engine::GameObject* parent, const char* name,
                         std::shared_ptr<engine::Mesh> mesh) {
    auto& o = world.createObject(name);
    if (parent) o.transform().setParent(&parent->transform(), false);
    if (mesh) {
        o.addComponent<engine::MeshFilter>().sharedMesh = std::move(mesh);
        o.addComponent<engine::MeshRenderer>().sharedMaterial = std::make_shared<engine::Material>("m");
    }
    return o;
}

}  // namespace

// The cart's box holds every shown part wherever its chain of parents carries it, and leaves
// out hidden parts, switched-off renderers and parts without a mesh.
TEST(FramingMeter, TheCartsBoxHoldsItsShownPartsAndNothingHidden) {
    engine::World world;
    // A moved and tilted object above the cart: the box comes out right only if transforms above
    // the cart are applied too, not just those from the cart down.
    auto& holder = part(world, nullptr, "Track", nullptr);
    holder.transform().setPosition({100, 5, 0});
    holder.transform().setRotation(engine::Quaternion::Euler(0, 0, 15));
    auto& cart = part(world, &holder, "Cart", box({-2, 0, -1}, {2, 1, 1}));
    cart.transform().setLocalPosition({3, 0, 0});
    cart.transform().setLocalRotation(engine::Quaternion::Euler(0, 0, -40));
    auto& seat = part(world, &cart, "Seat", nullptr);
    seat.transform().setLocalPosition({0, 1.5f, 0});
    seat.transform().setLocalScale({2, 2, 2});
    auto& rider = part(world, &seat, "Rider", box({-0.3f, 0, -0.3f}, {0.3f, 1.2f, 0.3f}));
    rider.transform().setLocalRotation(engine::Quaternion::Euler(20, 30, 10));
    // Far larger than the cart, so counting it by mistake would miss the expected box by tens of
    // units against a tolerance of 1e-4. The other two excluded parts are oversized for the same
    // reason.
    auto& hidden = part(world, &seat, "Hidden", box({-50, -50, -50}, {50, 50, 50}));
    hidden.setActive(false);
    auto& off = part(world, &cart, "Off", box({-60, -60, -60}, {60, 60, 60}));
    off.getComponent<engine::MeshRenderer>()->setEnabled(false);
    // This part is active and its renderer is on; only its inactive parent hides it.
    part(world, &hidden, "UnderHidden", box({-70, -70, -70}, {70, 70, 70}));

    auto expected = [&](const engine::GameObject& o) {
        return engine::transformBounds(o.getComponent<engine::MeshFilter>()->sharedMesh->bounds(),
                                       engine::Matrix4x4::localToWorld(o.transform()));
    };
    const engine::Bounds a = expected(cart), b = expected(rider);
    const auto got = FramingMeter::cartBounds(cart);
    ASSERT_TRUE(got.has_value());
    // The merged box takes the lowest and highest value on each axis separately, so its corners
    // may mix both parts.
    const engine::Vector3 lo = engine::Vector3::Min(a.min, b.min), hi = engine::Vector3::Max(a.max, b.max);
    EXPECT_NEAR(got->min.x, lo.x, 1e-4f);
    EXPECT_NEAR(got->min.y, lo.y, 1e-4f);
    EXPECT_NEAR(got->min.z, lo.z, 1e-4f);
    EXPECT_NEAR(got->max.x, hi.x, 1e-4f);
    EXPECT_NEAR(got->max.y, hi.y, 1e-4f);
    EXPECT_NEAR(got->max.z, hi.z, 1e-4f);
    // Guards the test's own setup: if the rider did not reach above the cart, a result that
    // skipped it could go unnoticed here.
    EXPECT_GT(hi.y, a.max.y) << "the rider stands above the cart's body, so it widens the box";

    cart.setActive(false);
    EXPECT_FALSE(FramingMeter::cartBounds(cart).has_value()) << "a hidden cart shows nothing";
}

// The outline kept from frame to frame follows the cart's make-up: a part that joins with a
// mesh, a mesh given to a part that had none, and a part taken off the cart.
TEST(FramingMeter, TheKeptOutlineFollowsPartsThatJoinAndLeave) {
    engine::World world;
    auto& cart = part(world, nullptr, "Cart", box({-1, 0, -1}, {1, 1, 1}));
    auto& seat = part(world, &cart, "Seat", nullptr);
    // One object serves the whole test, so whatever it keeps from one call must be up to date in
    // the next.
    CartOutline outline;
    // -1 stands for no box and cannot be mistaken for a height, since the tops used here are 1, 5
    // and 7. As these differ, the top alone tells which parts are counted.
    auto top = [&] {
        const auto b = outline.bounds(cart);
        return b ? b->max.y : -1.0f;
    };
    EXPECT_NEAR(top(), 1, 1e-5f);
    auto& flag = part(world, &cart, "Flag", box({0, 0, 0}, {0.1f, 5, 0.1f}));
    EXPECT_NEAR(top(), 5, 1e-5f) << "a part that joined";
    seat.addComponent<engine::MeshFilter>().sharedMesh = box({0, 0, 0}, {1, 7, 1});
    EXPECT_NEAR(top(), 5, 1e-5f) << "a mesh without a renderer shows nothing";
    seat.addComponent<engine::MeshRenderer>().sharedMaterial = std::make_shared<engine::Material>("m");
    EXPECT_NEAR(top(), 7, 1e-5f) << "a part given a renderer";
    seat.getComponent<engine::MeshRenderer>()->setEnabled(false);
    EXPECT_NEAR(top(), 5, 1e-5f) << "a renderer switched off";
    flag.transform().setParent(nullptr, true);
    EXPECT_NEAR(top(), 1, 1e-5f) << "a part taken off the cart";
    // The seat's renderer is still off, yet the flag below it counts: a switched-off renderer
    // hides just its own part, while an inactive object hides its children too.
    flag.transform().setParent(&seat.transform(), true);
    EXPECT_NEAR(top(), 5, 1e-5f) << "the part put back deeper down";
}
