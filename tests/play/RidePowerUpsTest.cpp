// The three pickups met by the cart itself: each is placed on the track when it is due, the
// cart drives through it, its effect lasts its time and it is placed again later.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/physics/SphereCollider.h"
#include "engine/scene/Time.h"
#include "ride/CoinPickup.h"
#include "scenes/PlayScene.h"
#include "scenes/PlaySceneValues.h"
#include "tests/play/RideScene.h"

using ride_test::PT;
using ride_test::RideScene;

namespace {

// Rides the cart through pickups on a track laid out by each test, and follows an effect from its
// placing to its end. A test first starts the ride with the power-ups it wants, then lays props,
// because a pickup is placed in relation to a prop of its kind. It then forces the countdown to
// run out, waits for the cart to reach the pickup, and measures the effect in game time. The
// on/off checks read what the effect changes in the ride, not only the flag kept in the ride's
// data.
class RidePowerUps : public RideScene {
protected:
    // Props of one kind along the track, from x0 on.
    void props(const std::string& tag, float x0, float every) {
        for (float at = x0; at <= 4000; at += every) placed(tag, at);
    }
    // The exact float comparison works because the props asked for stand at whole numbers such as
    // 100, 180 or 260, which a float holds without rounding. It returns null when no prop stands
    // there, so callers assert on it first.
    const PropPool::Entry* poolEntryAt(float x) const {
        for (const PropPool::Entry& e : pool->Entries)
            if (e.Prop && e.Prop->transform().position().x == x) return &e;
        return nullptr;
    }
    // Due at the next frame instead of after its interval.
    void dueNow(PT type) {
        // Only half a frame is left on the countdown, so the single frame run next uses it up,
        // whatever the level's interval is.
        entry(type).setCurrentSpawn(kFrame / 2);
        run(1);
    }
    // The effect's seconds: the catalogue's time at the bought level plus the cart's own.
    float effectSeconds(PT type) {
        const int bought = DataGame::checkPowerUpBoughtReturnLevel(type);
        const float extra = type == DataGame::PT_TURBO_INVENCIBILITY ? powerUps->increment_INVENCIVILITY
                            : type == DataGame::PT_BULLET_TIME       ? powerUps->increment_BULLET
                                                                     : powerUps->increment_MAGNETISM;
        return level(entry(type).removeTimer, bought) + extra;
    }

public:
    // Whether each effect is on, for the cases' table.
    bool turboOn() const { return flames->activeSelf() && car->breakObstacles; }
    bool slowMotionOn() const { return engine::Time::timeScale() < 1; }
    bool magnetOn() const { return magnet->isMagnetActive() && shownMagnet->activeSelf(); }
};

struct PowerUpCase {
    PT type;
    const char* prop;  // what it is placed on, or over
    // A pointer to a member function lets one test body ask about whichever effect its case
    // covers.
    bool (RidePowerUps::*on)() const;
};
// gtest finds this overload by argument type and prints the power-up's name for a failing case
// instead of its raw bytes.
void PrintTo(const PowerUpCase& c, std::ostream* os) { *os << DataGame::powerUpTypeName(c.type); }

class EachPowerUp : public RidePowerUps, public ::testing::WithParamInterface<PowerUpCase> {};

}  // namespace

TEST_P(EachPowerUp, IsPlacedAheadPickedUpByTheCartLastsItsTimeAndComesBack) {
    const PowerUpCase c = GetParam();
    const bool turbo = c.type == DataGame::PT_TURBO_INVENCIBILITY, slow = c.type == DataGame::PT_BULLET_TIME;
    // The arguments are the bought levels of turbo, slow motion and magnet in that order; 0 is a
    // bought level and -1 leaves that power-up out.
    ride([&] { addPowerUps(turbo ? 0 : -1, slow ? 0 : -1, turbo || slow ? -1 : 0); });
    props(c.prop, 100, 80);
    ASSERT_EQ(powerUps->powerUps.size(), 1u) << "only what is bought takes part";
    DataGame::PowerUpBase& e = entry(c.type);
    engine::GameObject& p = pickup(c.type);
    EXPECT_FALSE(p.activeSelf());

    // Placed on the first prop of its kind at least kSpawnAhead ahead of the cart.
    const float cartX = x();
    dueNow(c.type);
    ASSERT_TRUE(e.isSpawned());
    ASSERT_TRUE(p.activeSelf());
    const engine::Vector3 at = p.transform().position();
    // Props stand at 100 + 80k, and this rounds up to the next one. If the cart's position plus
    // kSpawnAhead came to 230, then 130 / 80 = 1.625 rounds up to 2, and the prop is the one at
    // 260.
    const float propX = std::ceil((cartX + ManagerPowerUps::kSpawnAhead - 100) / 80) * 80 + 100;
    if (slow) {
        EXPECT_FLOAT_EQ(at.x, propX + 15) << "beyond the ramp, which stays";
        ASSERT_NE(poolEntryAt(propX), nullptr);
        EXPECT_TRUE(poolEntryAt(propX)->IsSpawned);
    } else {
        EXPECT_FLOAT_EQ(at.x, propX) << "in the obstacle's place";
        ASSERT_NE(poolEntryAt(propX), nullptr);
        EXPECT_FALSE(poolEntryAt(propX)->IsSpawned);
        EXPECT_FALSE(poolEntryAt(propX)->Prop->activeSelf());
    }
    EXPECT_FALSE((this->*c.on)());

    // The cart drives through it.
    ASSERT_TRUE(runUntil([&] { return !p.activeSelf(); }, 600)) << "picked up";
    // Game time is the measure because slow motion stretches the effect over more frames than its
    // seconds suggest.
    const float from = engine::Time::time();
    EXPECT_TRUE((this->*c.on)());
    EXPECT_TRUE(e.isSpawned()) << "not placed again while it runs";

    // It lasts its time, in game time.
    const float lasts = effectSeconds(c.type);
    // The checks leave 0.15 s on either side: an effect of 5 s must still be on at 4.85 s and be
    // over by 5.15 s. A much shorter effect would leave no room for the first check.
    ASSERT_GT(lasts, 0.3f);
    ASSERT_TRUE(runUntil([&] { return engine::Time::time() - from >= lasts - 0.15f; }, 3000));
    EXPECT_TRUE((this->*c.on)()) << "still on just before its time";
    ASSERT_TRUE(runUntil([&] { return !(this->*c.on)(); }, 120));
    EXPECT_LE(engine::Time::time() - from, lasts + 0.15f);
    EXPECT_FALSE(data->isPowerUpActive(c.type));

    // Relaunched: counting down again from the level's interval, then placed further on.
    EXPECT_FALSE(e.isSpawned());
    // The tolerance covers the little that has already been counted down since the relaunch.
    EXPECT_GT(e.currentSpawn(), level(e.spawnTimer, 0) - 0.1f);
    EXPECT_FALSE(p.activeSelf()) << "used up";
    dueNow(c.type);
    EXPECT_TRUE(e.isSpawned());
    EXPECT_TRUE(p.activeSelf());
    // The cart moves on during the frame that places the pickup, hence the slack of 1.
    EXPECT_GT(p.transform().position().x, x() + ManagerPowerUps::kSpawnAhead - 1);
}

INSTANTIATE_TEST_SUITE_P(Ride, EachPowerUp,
                         ::testing::Values(PowerUpCase{DataGame::PT_TURBO_INVENCIBILITY, "obstacle", &RidePowerUps::turboOn},
                                           PowerUpCase{DataGame::PT_BULLET_TIME, "ramps", &RidePowerUps::slowMotionOn},
                                           PowerUpCase{DataGame::PT_MAGNETISM, "obstacle", &RidePowerUps::magnetOn}),
                         [](const ::testing::TestParamInfo<PowerUpCase>& info) {
                             // gtest accepts only letters, digits and underscores in this part of
                             // a test's name, and each name must differ from the others.
                             return std::string(DataGame::powerUpTypeName(info.param.type));
                         });

TEST_F(RidePowerUps, TheTurboSmashesTheObstaclesItMeetsAndTheFirstAfterItStallsTheCart) {
    ride([&] { addPowerUps(0, -1, -1); });
    props("obstacle", 100, 30);
    dueNow(DataGame::PT_TURBO_INVENCIBILITY);
    ASSERT_TRUE(runUntil([&] { return turboOn(); }, 600));
    EXPECT_TRUE(streaks->activeSelf());
    EXPECT_TRUE(data->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY));
    const float past = x();
    ASSERT_TRUE(runUntil([&] { return x() > past + 100; }, 600));
    int smashed = 0;
    // The pickup took the place of one obstacle, at P, whose own prop is out of play. With
    // obstacles 30 apart, those left to smash in the next 100 stand at P + 30, P + 60 and P + 90,
    // which makes three.
    for (const PropPool::Entry& e : pool->Entries) {
        const float at = e.Prop->transform().position().x;
        if (at > past && at < past + 100) smashed += e.Prop->getComponent<Objects>()->detectObject ? 1 : 0;
    }
    EXPECT_EQ(smashed, 3);
    EXPECT_FALSE(car->touchObjects) << "the cart rides on";
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f) << "at the turbo's speed";

    ASSERT_TRUE(runUntil([&] { return !turboOn(); }, 1200));
    ASSERT_TRUE(runUntil([&] { return car->touchObjects; }, 120)) << "the next obstacle stops it";
}

TEST_F(RidePowerUps, SlowMotionSlowsTheGameWithAFineStepForHalfItsTimeThenTheCartTurbos) {
    ride([&] { addPowerUps(-1, 0, -1); });
    props("ramps", 100, 80);
    // Read before the slow motion starts, so that its return can be tested for exact equality
    // later.
    const float normalStep = engine::Time::fixedDeltaTime();
    dueNow(DataGame::PT_BULLET_TIME);
    ASSERT_TRUE(runUntil([&] { return slowMotionOn(); }, 600));
    const float from = engine::Time::time();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), level(entry(DataGame::PT_BULLET_TIME).bulletTime, 0));
    EXPECT_LT(engine::Time::fixedDeltaTime(), normalStep);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f) << "the cart keeps its speed in game time";

    const float lasts = effectSeconds(DataGame::PT_BULLET_TIME);
    // The physics step returning to normal marks the half-way point, while the time scale stays
    // low. With a removeTimer of 6 s, the next check wants more than 2.8 s of game time to have
    // passed.
    ASSERT_TRUE(runUntil([&] { return engine::Time::fixedDeltaTime() == normalStep; }, 3000));
    EXPECT_GT(engine::Time::time() - from, level(entry(DataGame::PT_BULLET_TIME).removeTimer, 0) / 2 - 0.2f);
    EXPECT_TRUE(slowMotionOn()) << "the game stays slow until the end";
    EXPECT_TRUE(car->breakObstacles) << "the turn-turbo runs from half-way";
    EXPECT_TRUE(data->isPowerUpActive(DataGame::PT_TURBO_INVENCIBILITY_TURNCAR));
    ASSERT_TRUE(runUntil([&] { return !slowMotionOn(); }, 3000));
    EXPECT_LE(engine::Time::time() - from, lasts + 0.15f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), normalStep);
}

TEST_F(RidePowerUps, TheMagnetPullsNutsOutOfTheCartsReachIntoTheTally) {
    ride([&] {
        addPowerUps(-1, -1, 0);
        // The magnet's catch volume on the cart, reaching the place above it that the nuts
        // are drawn to.
        shownMagnet->setTag("Magnet");
        // The cart's ground ray takes trigger volumes too, so on an ordinary layer this sphere
        // around the cart could be met as if it were ground.
        shownMagnet->setLayer(engine::Physics::kIgnoreRaycastLayer);
        // Kinematic, so that gravity and contacts do not carry the volume away from the cart.
        shownMagnet->addComponent<engine::Rigidbody>().setIsKinematic(true);
        auto& reach = shownMagnet->addComponent<engine::SphereCollider>();
        reach.isTrigger = true;
        reach.radius = 8;
        magnet->distanceMagnetism = 60;
        // The pull comes from the scene's own values, so the test judges the strength the game is
        // played with.
        magnet->speedObj = loadPlaySceneValues(world).powerUps.magnetPullStep;
    });
    props("obstacle", 100, 400);
    // A row of nuts high over the track, beyond the pickup.
    auto nutsAt = [&](float x0) {
        // Five nuts, 10 apart: a row started at 40 reaches to 80.
        for (int i = 0; i < 5; ++i) {
            auto& go = world.createObject("pref_Nut");
            go.transform().setPosition({x0 + 10 * static_cast<float>(i), 30, 0});
            auto& volume = go.addComponent<engine::SphereCollider>();
            volume.isTrigger = true;
            volume.radius = 0.5f;
            auto& nut = go.addComponent<CoinPickup>();
            nut.setMagnetismAndNuts(nuts, magnet);
            nut.activeNuts(true);
        }
    };
    nutsAt(40);
    run(60);
    EXPECT_TRUE(nuts->paid.empty()) << "too high for the cart alone";

    // A nut the cart has passed only arrives if the shipped pull outpaces the cruise.
    EXPECT_GT(magnet->speedObj * 60 / static_cast<float>(magnet->timeMoveObjects), data->minSpeed());
    dueNow(DataGame::PT_MAGNETISM);
    ASSERT_TRUE(runUntil([&] { return magnetOn(); }, 600));
    // The row is laid only once the magnet is on, 150 to 190 ahead. That is beyond the magnet's
    // distance of 60, so the cart has to ride towards the nuts before they are drawn in.
    nutsAt(x() + 150);
    // Stops 0.2 s before the magnet runs out, or after 6 s if that is sooner: an effect of 5 s is
    // ridden for 4.8 s.
    runSeconds(std::min(effectSeconds(DataGame::PT_MAGNETISM) - 0.2f, 6.0f));
    // Exactly five payments of one nut's value are expected, so a single nut from the first row
    // would make six and fail.
    EXPECT_EQ(nuts->paid, std::vector<int>(5, data->nutsValue())) << "the row ahead, not the row passed before";
}
