#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "ride/DataGame.h"

using PT = DataGame::powerUpType;

TEST(DataGameContent, ShippedTuningHoldsWhatTheRunReliesOn) {
    engine::World world;
    DataGame& dg = world.createObject("DataGame").addComponent<DataGame>();
    engine::log::ScopedCapture capture(false);
    ASSERT_TRUE(dg.loadTuningResource("tuning/datagame"));
    EXPECT_EQ(capture.count(engine::log::Level::Error, ""), 0u);

    const DataGame::BaseData& b = dg.baseData;
    // The aliens' top speed never falls below 65: the cart cruises a little faster.
    EXPECT_GT(b.minSpeed, 65);
    EXPECT_GT(b.forceDownImpulse, 0);
    EXPECT_GT(b.rotationCar, 0);
    EXPECT_EQ(b.nutsValue, 100);
    EXPECT_EQ(b.stickingCarValue, 30);
    EXPECT_EQ(b.zoom, -18);
    EXPECT_EQ(b.zoomCharacter_1, -5);
    EXPECT_EQ(b.zoomCharacter_2, -10);
    // A take-off push for one physics step, with the speed held at minSpeed along the new
    // direction, against gravity (0, -forceDownImpulse, 0): a hop of about a second in the
    // air, and long enough for a half turn of spin after the spin's 0.2 s start.
    const float push = b.forceJump.y * engine::Time::fixedDeltaTime();
    const float up = push * b.minSpeed / std::hypot(b.minSpeed, push);
    const float air = 2 * up / b.forceDownImpulse;
    EXPECT_GE(air, 0.8f);
    EXPECT_LE(air, 1.2f);
    EXPECT_GT((air - 0.2f) * b.rotationCar, 180);
    EXPECT_GT(b.forceJumpInRamps.y, b.forceJump.y);
    EXPECT_LT(b.offSet.z, 0);  // the camera sits in front of the track, looking along +z

    const PT required[] = {PT::PT_TURBO_START,       PT::PT_TURBO_INVENCIBILITY, PT::PT_BULLET_TIME,
                           PT::PT_MAGNETISM,         PT::PT_FIRST_CHARACTER,     PT::PT_SECOND_CHARACTER,
                           PT::PT_TURBO_INVENCIBILITY_TURNCAR};
    for (PT type : required) {
        SCOPED_TRACE(DataGame::powerUpTypeName(type));
        auto e = dg.getPowerUp(type);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->removeTimer, nullptr);
        ASSERT_NE(e->spawnTimer, nullptr);
        EXPECT_GE(e->removeTimer->size(), 5u);  // workshop levels 0-4
        EXPECT_GE(e->spawnTimer->size(), 5u);
        EXPECT_EQ(e->modifications.stickingCarValue, 0);
        EXPECT_EQ(e->modifications.zoomCharacter_2, 0);
        bool rider = type == PT::PT_FIRST_CHARACTER || type == PT::PT_SECOND_CHARACTER;
        if (rider) {
            EXPECT_EQ(e->timer, -1);
        } else {
            EXPECT_GT(e->timer, -1);
            for (float seconds : *e->removeTimer) EXPECT_GT(seconds, 0);
        }
    }
    for (PT pickup : {PT::PT_TURBO_INVENCIBILITY, PT::PT_BULLET_TIME, PT::PT_MAGNETISM}) {
        auto e = dg.getPowerUp(pickup);
        ASSERT_NE(e->spawnPosition, nullptr);
        EXPECT_GE(e->spawnPosition->size(), 2u);
        for (float seconds : *e->spawnTimer) EXPECT_GT(seconds, 0) << DataGame::powerUpTypeName(pickup);
    }
    auto slow = dg.getPowerUp(PT::PT_BULLET_TIME);
    ASSERT_NE(slow->bulletTime, nullptr);
    ASSERT_GE(slow->bulletTime->size(), 3u);
    for (float scale : *slow->bulletTime) {
        EXPECT_GT(scale, 0);
        EXPECT_LT(scale, 1);
    }
    EXPECT_GT(dg.getPowerUp(PT::PT_TURBO_START)->modifications.minSpeed, 0);
    EXPECT_GT(dg.getPowerUp(PT::PT_TURBO_INVENCIBILITY)->modifications.minSpeed, 0);
}
