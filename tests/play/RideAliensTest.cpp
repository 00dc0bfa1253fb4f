// The aliens chasing the cart itself: they close in, hold a pace once close, fall back to
// closing in when the cart gets away, warn while near and end the run when they catch it.
#include "engine/scene/Time.h"
#include "tests/play/RideScene.h"

using ride_test::RideScene;

namespace {

class RideAliens : public RideScene {};

}  // namespace

TEST_F(RideAliens, TheyCloseInHoldAPaceFallBackWhenTheCartGetsAwayAndCatchIt) {
    ride([&] {
        addRunEnd();
        addAliens(120);
    });
    const float cruising = data->minSpeed();
    // Faster than the cart, whatever its tuning: they can catch it.
    aliens->maxVelocity = cruising + 20;
    ASSERT_EQ(aliens->car.get(), body) << "the cart hands itself to the aliens";
    EXPECT_EQ(aliens->state, MovementAliens::AS_ARRIVING_CAR);
    EXPECT_FALSE(warning->hasTween);

    // Closing in: faster and faster, the warning once they are near.
    const float slowest = aliens->velocityAliens;
    ASSERT_TRUE(runUntil([&] { return aliensBehind() <= aliens->warningDistance; }, 1200));
    EXPECT_GT(aliens->velocityAliens, slowest);
    run(1);
    EXPECT_TRUE(warning->hasTween);
    EXPECT_TRUE(aliens->stopAliens) << "the tension sound is on";

    // Close: a pace just under their top speed.
    ASSERT_TRUE(runUntil([&] { return aliens->state == MovementAliens::AS_KEPPING_SPEED; }, 600));
    EXPECT_FALSE(car->isGameOver);
    EXPECT_NEAR(aliens->velocityAliens, aliens->maxVelocity - 5, aliens->incSpeed + 1e-3f);

    // The cart gets away: they close in again, never slower than 60, and the warning goes
    // once the cart is far enough ahead.
    data->setMinSpeed(aliens->maxVelocity + 40);
    ASSERT_TRUE(runUntil([&] { return aliens->state == MovementAliens::AS_ARRIVING_CAR; }, 120));
    EXPECT_GE(aliens->velocityAliens, 60);
    ASSERT_TRUE(runUntil([&] { return aliensBehind() > aliens->warningDistance + 1; }, 600));
    // They judge the distance on their own physics step, which not every frame has.
    EXPECT_TRUE(runUntil([&] { return !warning->hasTween; }, 3));
    EXPECT_FALSE(aliens->stopAliens);

    // Back to its own pace: they catch it, and the run is over.
    data->setMinSpeed(cruising);
    ASSERT_TRUE(runUntil([&] { return car->isGameOver; }, 1200));
    EXPECT_EQ(scene->gameOverCalls, 1);
    EXPECT_TRUE(aliens->isStop);
    EXPECT_FALSE(warning->hasTween);
    const float caughtAt = x(), aliensAt = group->transform().position().x;
    run(30);
    EXPECT_NEAR(x(), caughtAt, 0.01f) << "the cart stays where it was caught";
    EXPECT_EQ(group->transform().position().x, aliensAt) << "and so do they";
    EXPECT_EQ(scene->gameOverCalls, 1);
}
