// The cart never ends up under the ground: only its wheels' rays hold it up, and a landing
// that they miss (the cart tipped up on a puddle's edge, or tumbling) sets it back on the
// ground instead of letting it fall through.
#include <cmath>

#include "scenes/PlayScene.h"
#include "scenes/PlaySceneValues.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;
using engine::Vector3;

namespace {

// The cart with the shipped cart's wheels (mounted at its middle, with the long travel that
// takes hard landings) and held in its line in depth, as the play scene builds it.
class CartOnTheGround : public CartScene {
protected:
    float slope = 0;

    void fallingCart(float groundSlope, Vector3 at, Vector3 velocity, Vector3 angles = {0, 90, 0}) {
        slope = groundSlope;
        ground(slope);
        makeCart(at);
        const PlaySceneValues::Cart shipped = loadPlaySceneValues(world).cart;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->transform().setLocalPosition(shipped.wheelMounts[i]);
            wheels[i]->radius = shipped.wheelRadius;
            wheels[i]->suspensionDistance = shipped.suspensionDistance;
        }
        rb->setConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionZ);
        run(1);
        endStartTurbo();
        body->transform().setEulerAngles(angles);
        car->backFloor = true;  // in the air, after a jump
        rb->setVelocity(velocity);
    }
    // How far the ray origin is over the ground (negative: under it).
    float overGround() const {
        const Vector3 p = centre->position();
        return p.y - slope * p.x;
    }
    // The lowest the ray origin came over the ground, checked after every frame.
    float lowestOver(int frames) {
        float lowest = overGround();
        for (int i = 0; i < frames; ++i) {
            run(1);
            lowest = std::min(lowest, overGround());
        }
        return lowest;
    }
};

struct PuddleCase {
    float slope;
    float puddleStart;  // the puddle runs 12 units on from here
    float fall;         // the vertical speed the cart comes down with
};

class PuddleLanding : public CartOnTheGround, public ::testing::WithParamInterface<PuddleCase> {};

struct TumbleCase {
    Vector3 angles;  // the cart's turn as it comes down
    float fall;
};

class TumbleLanding : public CartOnTheGround, public ::testing::WithParamInterface<TumbleCase> {};

}  // namespace

// A cart that lands near the end of a short puddle crawls to its edge, where its ray meets the
// puddle's end face and the cart tips up to it; out of the mud its wheels point past the
// ground.
TEST_P(PuddleLanding, TheCartLeavesTheMudOnTheGround) {
    const PuddleCase c = GetParam();
    fallingCart(c.slope, {0, 6, 0}, {70, c.fall, 0});
    const float middle = c.puddleStart + 6;
    prop("pref_Mud", "pool", {middle, c.slope * middle + 0.3f, 0}, {12, 1, 4});

    EXPECT_GT(lowestOver(120), -MovementCar::kUnderGroundTolerance - 0.01f);
    EXPECT_FALSE(car->decelerateObstacle) << "out of the mud";
    EXPECT_GT(overGround(), 0);
    EXPECT_LT(overGround(), 2) << "riding the ground, not flying off";
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PuddleLanding,
                         ::testing::Values(PuddleCase{0, 14, -10}, PuddleCase{-0.05f, 10, -10},
                                           PuddleCase{0.06f, 12, -20}, PuddleCase{0.03f, 16, -30}));

TEST_P(TumbleLanding, ATumblingCartComesDownOnTheGround) {
    const TumbleCase c = GetParam();
    fallingCart(0, {0, 4, 0}, {70, c.fall, 0}, c.angles);

    EXPECT_GT(lowestOver(120), -MovementCar::kUnderGroundTolerance - 0.01f);
    EXPECT_GT(overGround(), 0);
    EXPECT_LT(overGround(), 2);
    // Upright again: its ray meets the ground close below.
    auto below = physics.raycast(centre->position(), -body->transform().up());
    ASSERT_TRUE(below);
    EXPECT_LT(below->distance, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, TumbleLanding,
                         ::testing::Values(TumbleCase{{90, 90, 0}, -20},    // nose up
                                           TumbleCase{{90, 90, 45}, -40},   // nose up, rolled
                                           TumbleCase{{-60, 90, 180}, -20}, // upside down, nose down
                                           TumbleCase{{-60, 90, 135}, -40}));

// Riding the ground as usual, nothing sets the cart anywhere: it keeps the height its wheels
// give it.
TEST_F(CartOnTheGround, ACartOnItsWheelsIsLeftAlone) {
    fallingCart(0.05f, {0, 1.2f, 0}, {70, 0, 0});
    car->backFloor = false;
    engine::log::ScopedCapture log{false};
    run(180);
    EXPECT_FALSE(log.contains(engine::log::Level::Warning, "under the ground"));
    EXPECT_GT(overGround(), 0.3f);
}
