// Grinding along a rope and crawling through mud.
#include "engine/scene/Time.h"
#include "ride/ManagerPowerUps.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;
using engine::Vector3;

namespace {

// Rides the cart into a rope or a puddle laid ahead of it and reads the cart's public state on
// entering, during the ride and after leaving. Both fixtures add one kind of trigger prop to the
// shared scene. The cart is built and its start turbo ended first, so the speeds checked are those
// of plain riding. The frame of contact depends on the cart's speed, so each phase waits on a
// condition with a frame limit instead of a fixed count.
class CartRope : public CartScene {
protected:
    engine::MeshCollider* solidRope = nullptr;

    // A rope lying along the track from x0 to x1: its volume tells the cart's ray about it, its
    // solid part is switched on when the cart comes over it.
    void rope(float x0, float x1) {
        // For rope(10, 40) the box is centred on x 25 and is 30 long; in height it spans 0 to 0.1,
        // so it lies on flat ground.
        auto& r = prop("pref_rope", "rope", {(x0 + x1) / 2, 0.05f, 0}, {x1 - x0, 0.1f, 8});
        auto& cube = world.createObject("cube_rope", &r.transform());
        cube.transform().setPosition({0, -50, 0});  // out of the cart's way in this scene
        solidRope = &cube.addComponent<engine::MeshCollider>();
        solidRope->sharedMesh = physics_test::stripMesh(1, 1, 1, 0);
        // Off at the start, so finding it enabled later shows that the cart switched it on.
        solidRope->setEnabled(false);
    }
    void ride() {
        ground();
        makeCart();
        run(1);
        endStartTurbo();
    }
    float x() const { return body->transform().position().x; }
};

class CartMud : public CartScene {
protected:
    void puddle(float x0, float x1) { prop("pref_Mud", "pool", {(x0 + x1) / 2, 0.1f, 0}, {x1 - x0, 0.2f, 8}); }
};

}  // namespace

TEST_F(CartRope, TheCartGrindsSidewaysAlongARopeAndTurnsBackAfterIt) {
    ride();
    rope(10, 40);
    // A jump with a half turn is still open: the first grinding frame lands it well.
    combos->setCombo(ComboEnum::CE_JUMP);
    // With CE_JUMP, 200 degrees matches the table's jump_180 row, which gives the single payment
    // of 20 expected below.
    combos->setDegrees(200);
    ASSERT_TRUE(runUntil([&] { return car->carInRope; }, 60));
    EXPECT_TRUE(car->touchRope);
    EXPECT_TRUE(car->soundGrind);
    EXPECT_TRUE(solidRope->enabled());
    EXPECT_EQ(car->angleRope, 0) << "facing front";
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_FALSE(sparks2->isPlaying()) << "only the sparks of the side it turns to";
    EXPECT_EQ(nuts->paid, std::vector<int>{20});

    run(20);
    ASSERT_TRUE(car->carInRope);
    EXPECT_GT(car->currentAngleY, 45) << "turned sideways";
    EXPECT_FALSE(car->isCarRotateToInitialPosition);

    ASSERT_TRUE(runUntil([&] { return !car->carInRope; }, 60)) << "past the rope";
    EXPECT_GT(x(), 40);
    EXPECT_TRUE(car->touchRope) << "a sideways landing is forgiven for a second";
    EXPECT_FALSE(car->soundGrind);
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(car->isInvoking("tiempo"));
    // The two waits are 54 and 12 frames, 0.9 and then 1.1 seconds in all, so they bracket the
    // one-second delay from both sides.
    runSeconds(0.9f);
    EXPECT_TRUE(car->touchRope);
    runSeconds(0.2f);
    EXPECT_FALSE(car->touchRope);
    EXPECT_EQ(car->angleRope, -1);
    EXPECT_LT(car->currentAngleY, 5) << "back to facing front";
}

TEST_F(CartRope, JumpingOffARopeWhileHoldingDropsTheTurnBack) {
    ride();
    rope(10, 30);
    ASSERT_TRUE(runUntil([&] { return car->carInRope; }, 60));
    run(10);
    // No key-up follows, so the key is still held when the cart passes the rope's end at x 30.
    keyDown();
    run(1);
    EXPECT_TRUE(car->Ascendent);
    ASSERT_TRUE(runUntil([&] { return x() > 31; }, 60));
    run(1);
    EXPECT_FALSE(car->touchRope);
    EXPECT_FALSE(car->isInvoking("tiempo"));
}

TEST_F(CartMud, TheCartCrawlsThroughMudFasterWithEachTap) {
    ground();
    makeCart();
    run(1);
    endStartTurbo();
    puddle(10, 60);
    ASSERT_TRUE(runUntil([&] { return car->decelerateObstacle; }, 60));
    const float crawl = data->minSpeed() / 8;  // this cart adds nothing to the divisor
    EXPECT_FLOAT_EQ(car->velocityPool, crawl);
    EXPECT_TRUE(mud->isPlaying());
    EXPECT_EQ(cues->played(RideCues::Cue::Mud), 1) << "driving into mud jolts the camera and rocks the cart";
    EXPECT_TRUE(shake->shaking());
    // The crawl speed is set on contact; the body's velocity is checked one frame later.
    run(1);
    EXPECT_EQ(rb->velocity(), Vector3(crawl, 0, 0));
    // The cart's box reaches 1.2 ahead of its middle, so contact can begin near x 8.8, before the
    // ray origin is over the mud at 10.
    ASSERT_TRUE(runUntil([&] { return body->transform().position().x > 10.2f; }, 60)) << "the ray over the mud";
    EXPECT_FALSE(car->canJump);

    // Fourteen taps add one whole minSpeed; none of them takes off.
    ASSERT_FLOAT_EQ(car->timeAcelrationPool, 14);
    // Each tap adds a fourteenth of minSpeed, so the speed climbs from 1/8 to 9/8 of minSpeed.
    for (int i = 0; i < 14; ++i) {
        tap();
        run(2);
    }
    EXPECT_FALSE(car->Ascendent);
    EXPECT_NEAR(car->velocityPool, crawl + data->minSpeed(), 1e-3f);
    EXPECT_NEAR(rb->velocity().x, crawl + data->minSpeed(), 1e-3f);

    ASSERT_TRUE(runUntil([&] { return !car->decelerateObstacle; }, 120)) << "out of the mud";
    // Leaving resets the crawl speed, so the taps' gain does not carry over into another puddle.
    EXPECT_FLOAT_EQ(car->velocityPool, crawl);
    EXPECT_FALSE(mud->isPlaying());
    run(1);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
    EXPECT_TRUE(car->canJump);
}

TEST_F(CartMud, MudEndsTheTurboAtOnce) {
    SGamePackageSaveNew::GetInstance()->turboLevel = 0;
    world.createObject("ManagerPowerUps").addComponent<ManagerPowerUps>();
    ground();
    makeCart();
    run(1);
    endStartTurbo();
    ASSERT_GT(data->AddPowerUpOfType(DataGame::PT_TURBO_INVENCIBILITY, 0), 0);
    car->startInvencibilityPowerSpeed(DataGame::PT_TURBO_INVENCIBILITY);
    // Checked before the mud, so that the false below is a real change.
    ASSERT_TRUE(car->breakObstacles);
    puddle(10, 60);
    ASSERT_TRUE(runUntil([&] { return car->decelerateObstacle; }, 60));
    EXPECT_FALSE(car->breakObstacles);
    EXPECT_FALSE(streaks->activeSelf());
}
