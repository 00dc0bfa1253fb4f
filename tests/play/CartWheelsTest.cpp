// The drawn wheels: they follow their colliders down to the ground, but however far the
// suspension drops in the air they hang at most the cart's short visual travel below their
// resting place.
#include <gtest/gtest.h>

#include "tests/play/CartScene.h"

namespace {

using engine::Vector3;

struct WheelCase {
    const char* what;
    float rise;    // the cart's body over flat ground
    float travel;  // the drawn wheels' travel below their resting place
    bool held;     // the drawn wheel stops short of its collider's pose
};

class CartWheels : public cart_test::CartScene, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(CartWheels, DrawnWheelsFollowTheGroundWithinTheirTravel) {
    const WheelCase c = GetParam();
    ground();
    makeCart({0, c.rise, 0}, /*kinematic=*/true);
    car->wheelVisualTravel = c.travel;
    // Each drawn wheel rests at its mount, as a cart model's wheels do.
    engine::Transform* shown[4] = {car->TransformFrontLeft.get(), car->TransformBackLeft.get(),
                                   car->TransformFrontRight.get(), car->TransformBackRight.get()};
    const float rest = -0.65f;
    for (engine::Transform* t : shown) {
        ASSERT_TRUE(t);
        t->setLocalPosition({0, rest, 0});
    }
    run(10);

    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Vector3 pose;
        engine::Quaternion turn;
        wheels[i]->getWorldPose(pose, turn);
        const Vector3 drawn = shown[i]->position();
        EXPECT_EQ(wheels[i]->isGrounded(), c.rise < 2) << c.what;
        EXPECT_NEAR(drawn.x, pose.x, 1e-3f) << "the wheel keeps its place along the track";
        if (c.held) {
            EXPECT_GT(drawn.y, pose.y + 0.05f) << c.what;
            EXPECT_NEAR(shown[i]->localPosition().y, rest - c.travel, 1e-3f) << c.what;
        } else {
            EXPECT_NEAR(drawn.y, pose.y, 1e-3f) << c.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CartWheels,
    ::testing::Values(WheelCase{"on the ground the wheel sits where its collider meets it", 1.1f, 0.5f, false},
                      WheelCase{"in the air the short travel holds the wheel up", 6, 0.1f, true},
                      WheelCase{"in the air a travel as long as the suspension lets it drop", 6, 0.5f, false}));

}  // namespace
