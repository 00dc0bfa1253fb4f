/*
 * Exercises the alien group's pursuit of the cart, one physics step at a time. On a step the group
 * sets its speed by its state, gaining on the cart when far and keeping pace when near, is held
 * within a furthest distance behind and ahead, and is placed above the terrain. The same gap
 * drives the blinking warning, the cry and the escape hint. Contact ends the pursuit: the cart's
 * trigger handler calls carCollision, which stops the group and winds down its particles. A single
 * alien's gestures and the loading of tuning values are checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "ride/UITutorial.h"
#include "ride/AlienController.h"
#include "ride/MovementAliens.h"
#include "ride/UIWarningAlien.h"
#include "tests/ride/RunActorsFixture.h"

using engine::Vector3;

namespace {

// What the cart does when the aliens' volume touches it: it hands the catch to them.
class CatchRelay : public engine::Behaviour {
public:
    int caught = 0;
    void onTriggerEnter(engine::Collider& other) override {
        if (!other.gameObject().compareTag("Aliens")) return;
        ++caught;
        if (auto* aliens = other.gameObject().getComponent<MovementAliens>()) aliens->carCollision();
    }
};

class MovementAliensTest : public run_test::RunActorsTest {
public:
    engine::GameObject& floor = ground();
    engine::GameObject* car = nullptr;
    engine::GameObject* group = nullptr;
    MovementAliens* aliens = nullptr;
    engine::GameObject& hud = world.createObject("Warning");
    engine::Image& image = hud.addComponent<engine::Image>();
    UIWarningAlien& warning = hud.addComponent<UIWarningAlien>();

    MovementAliensTest() { warning.warningImage = image; }

    // The cart at x 0 moving at `speed`; the group `behind` units behind it, on the ground.
    void make(float speed, float behind, bool withVolume = false) {
        car = &cart({0, 1, 0}, {speed, 0, 0});
        group = &world.createObject("Aliens");
        group->setTag("Aliens");
        // A negative value puts the group ahead of the cart: -35 gives x 35. The 3 is the height
        // at which it rides over the ground.
        group->transform().setPosition({-behind, 3, 0});
        // Without a volume the group can run up to and past the cart without setting off a catch,
        // which the tests of speed and distance rely on.
        if (withVolume) {
            auto& volume = group->addComponent<engine::BoxCollider>();
            volume.size = {4, 4, 4};
            volume.isTrigger = true;
        }
        aliens = &group->addComponent<MovementAliens>();
        aliens->car = *car;
        aliens->warningScript = warning;
    }
    float carX() { return car->transform().position().x; }
    float groupX() { return group->transform().position().x; }
};

TEST_F(MovementAliensTest, ArrivingAddsIncSpeedEveryPhysicsStepUpToTheTopSpeed) {
    make(45, 150);
    aliens->incSpeed = 0.7f;
    steps(1);
    EXPECT_FLOAT_EQ(aliens->velocityAliens, 20.7f);
    steps(10);
    EXPECT_FLOAT_EQ(aliens->velocityAliens, 20 + 11 * 0.7f);
    // From 20 it takes 65 steps of 0.7 to pass 65, ending at 65.5, so 111 steps in all are enough
    // to show that it stops there.
    steps(100);
    // It stops at the first value at or above the ceiling: an overshoot of less than incSpeed.
    EXPECT_EQ(aliens->state, MovementAliens::AS_ARRIVING_CAR);
    EXPECT_GE(aliens->velocityAliens, 65);
    EXPECT_LT(aliens->velocityAliens, 65 + 0.7f);
}

TEST_F(MovementAliensTest, CloseUpTheyKeepJustUnderTheTopSpeedAndRiseOncePerSecond) {
    make(60, 6);
    steps(1);
    ASSERT_EQ(aliens->state, MovementAliens::AS_KEPPING_SPEED);
    EXPECT_EQ(aliens->velocityAliens, 60);  // maxVelocity - 5
    // A little over one second, so that the first rise of 0.5 has happened and the next has not;
    // the second wait ends at about 2.05 s.
    seconds(1.05f, step());
    EXPECT_EQ(aliens->velocityAliens, 60.5f);
    seconds(1, step());
    EXPECT_EQ(aliens->velocityAliens, 61);
    EXPECT_EQ(aliens->state, MovementAliens::AS_KEPPING_SPEED);
}

TEST_F(MovementAliensTest, DroppingOutOfReachArrivesAgainNoSlowerThanSixty) {
    make(80, 5);
    aliens->state = MovementAliens::AS_KEPPING_SPEED;
    // Slower than 60 and with the timer partly run down, so both resets on the change of state can
    // be seen. The cart pulls away at 80 - 46 = 34 units a second, which opens the gap.
    aliens->velocityAliens = 46;
    aliens->timerToUp = 0.3f;
    int s = 0;
    while (aliens->state == MovementAliens::AS_KEPPING_SPEED && s++ < 100) steps(1);
    ASSERT_EQ(aliens->state, MovementAliens::AS_ARRIVING_CAR);
    EXPECT_EQ(aliens->velocityAliens, 60);
    EXPECT_EQ(aliens->timerToUp, aliens->timeToUpVelocity);
    steps(1);
    EXPECT_EQ(aliens->velocityAliens, 60.5f);
}

TEST_F(MovementAliensTest, AFarCartPullsTheGroupToHalfTheDangerDistanceBehindInOneStep) {
    make(45, 400);
    steps(1);
    // Half of 300. The group is placed from the cart's position before this step moves it, hence
    // exactly 0 - 150.
    EXPECT_FLOAT_EQ(groupX(), 0 - 150);
}

TEST_F(MovementAliensTest, AGroupWithoutGroundBelowComesToTheCartsHeight) {
    // Sunk 600 under the ground, out of reach of its own ground ray.
    make(45, 100);
    group->transform().setPosition({-100, -600, 0});
    steps(1);
    EXPECT_NEAR(groupX(), -100, 2) << "it keeps its place along the track";
    EXPECT_NEAR(group->transform().position().y, car->transform().position().y, 0.5f);
    // The first step only brings the group up to the cart's height; hit is checked after a second
    // one, when the ray starts from there.
    steps(1);
    EXPECT_EQ(aliens->hit.gameObject(), &floor) << "its ground ray meets the ground again";
}

TEST_F(MovementAliensTest, TheGroupNeverGetsMoreThanTwentyAheadOfTheCart) {
    make(45, -35);
    steps(1);
    EXPECT_FLOAT_EQ(groupX(), 0 + 20);
}

TEST_F(MovementAliensTest, TheTopSpeedNeverFallsBelowSixtyFive) {
    make(45, 150);
    struct Case {
        int change;
        float after;
    };
    // The changes add up from 65, and what is cut off at the floor is not remembered: after -10 at
    // 65, +5 gives 70, not 60. Taking 20 from 75 would give 55 and is held at 65.
    const Case cases[] = {{10, 75}, {-10, 65}, {-10, 65}, {5, 70}, {10, 80}, {-5, 75}, {-20, 65}, {-5, 65}};
    for (const Case& c : cases) {
        aliens->setMaxVelocity(c.change);
        EXPECT_EQ(aliens->maxVelocity, c.after) << "change " << c.change;
        EXPECT_EQ(aliens->getMaxVelocity(), static_cast<int>(c.after));
    }
}

TEST_F(MovementAliensTest, WhileKeepingPaceTheyFollowTheJumpingCartsSpeed) {
    make(45, 150);
    aliens->velocityAliens = 50;
    aliens->changeVelocityAliensInCarJump(40);  // arriving: no effect
    EXPECT_EQ(aliens->velocityAliens, 50);

    aliens->state = MovementAliens::AS_KEPPING_SPEED;
    struct Case {
        float cartSpeed;
        float after;
    };
    // The group takes the cart's speed plus 1, with the cart's part capped at the top speed: 40
    // gives 41, 90 gives 65 + 1 = 66. Cart speeds of 30 and 25 change nothing, so 66 and 32 carry
    // over and the rows depend on their order.
    const Case cases[] = {{40, 41}, {90, 66}, {30, 66}, {31, 32}, {25, 32}};
    for (const Case& c : cases) {
        aliens->changeVelocityAliensInCarJump(c.cartSpeed);
        EXPECT_EQ(aliens->velocityAliens, c.after) << "cart at " << c.cartSpeed;
    }
}

TEST_F(MovementAliensTest, TheyRideThreeAboveTheTerrainOnlyAndTurnUpright) {
    make(45, 100);
    group->transform().setPosition({-100, 20, 0});
    // A prop between them and the ground is not terrain: the ray passes it.
    prop("crate", "obstacle", {-100, 10, 0}).getComponent<engine::BoxCollider>()->isTrigger = false;
    steps(1);
    EXPECT_FLOAT_EQ(group->transform().position().y, 3);
    EXPECT_EQ(aliens->hit.gameObject(), &floor);

    group->transform().setRotation(engine::Quaternion::Euler(0, 0, 30));
    steps(1);
    EXPECT_GT(group->transform().up().y, std::cos(30 * engine::Mathf::Deg2Rad) + 0.01f);
    EXPECT_LT(group->transform().up().y, 0.999f);  // a step turns only part of the way
    steps(60);
    EXPECT_NEAR(group->transform().up().y, 1, 1e-4f);
    EXPECT_NEAR(group->transform().position().y, 3, 1e-3f);
}

TEST_F(MovementAliensTest, WithinTheWarningDistanceTheHudBlinksAndTheCryPlaysOncePerApproach) {
    make(45, 40);
    // With no gain and the cart's own speed the gap holds near 40, so only the moves made by hand
    // below cross the warning distance.
    aliens->incSpeed = 0;
    aliens->velocityAliens = 45;
    steps(1);
    EXPECT_TRUE(warning.hasTween);
    EXPECT_TRUE(image.enabled());
    // The flag is true while the cry is still to be played: playing it clears the flag, and
    // falling back beyond the warning distance sets it again.
    EXPECT_FALSE(aliens->sfxAliens);
    EXPECT_TRUE(aliens->stopAliens);

    steps(5);  // still close: nothing new
    EXPECT_FALSE(aliens->sfxAliens);

    group->transform().setPosition({carX() - 60, 3, 0});
    steps(1);
    EXPECT_FALSE(warning.hasTween);
    EXPECT_FALSE(image.enabled());
    EXPECT_TRUE(aliens->sfxAliens);
    EXPECT_FALSE(aliens->stopAliens);

    group->transform().setPosition({carX() - 50, 3, 0});  // exactly at the warning distance
    steps(1);
    EXPECT_TRUE(warning.hasTween);
    EXPECT_TRUE(aliens->stopAliens);
}

TEST_F(MovementAliensTest, TheEscapeHintIsOpenedOnceAndOnlyWhereThereIsAPanel) {
    make(45, 40);
    save->tutorialState = 0;
    steps(1);
    // The bit must stay clear here, or the hint would count as shown and not open once a panel
    // exists.
    EXPECT_EQ(save->tutorialState & TutorialData::ESCAPA, 0);  // no panel in this scene

    world.createObject("Tutorial").addComponent<UITutorial>();
    steps(1);
    EXPECT_EQ(save->tutorialState, TutorialData::ESCAPA);
}

TEST_F(MovementAliensTest, WhenTheirVolumeTouchesTheCartTheyStopAndTheEffectsDieAway) {
    make(45, 30, true);
    controller(*car);
    auto& relay = car->addComponent<CatchRelay>();
    auto& effects = world.createObject("Particles", &group->transform());
    auto& fast = world.createObject("Alien01", &effects.transform()).addComponent<engine::ParticleSystem>();
    auto& slow = world.createObject("Alien02", &effects.transform()).addComponent<engine::ParticleSystem>();
    aliens->particles = effects;
    // Particles must be alive at the catch, or the loops over them below would check nothing.
    frames(30);
    ASSERT_GT(fast.particleCount(), 0);

    int s = 0;
    while (!relay.caught && s++ < 500) steps(1);
    ASSERT_EQ(relay.caught, 1);
    EXPECT_TRUE(aliens->isStop);
    EXPECT_FALSE(group->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(warning.hasTween);
    EXPECT_FALSE(aliens->stopAliens);
    EXPECT_FALSE(fast.isEmitting());
    EXPECT_FALSE(slow.isEmitting());
    // Alien01's particles keep a quarter of what they had left; the others die naturally.
    for (const engine::Particle& p : fast.particles())
        EXPECT_LE(p.remainingLifetime, 0.25f * p.startLifetime + 1e-4f);
    // One particle with more than a quarter of its life left shows that the cut spares Alien02.
    // The bound above needs no earlier reading, as a quarter of what was left is at most a quarter
    // of the whole life.
    bool longLived = false;
    for (const engine::Particle& p : slow.particles()) longLived |= p.remainingLifetime > 0.25f * p.startLifetime;
    EXPECT_TRUE(longLived);

    const float x = groupX();
    steps(20);
    EXPECT_EQ(groupX(), x);
    EXPECT_EQ(relay.caught, 1);
}

TEST_F(MovementAliensTest, AliensThatDoNotTakePartStayInactiveAndNeverCatchTheCart) {
    make(45, 20, true);
    aliens->followAliens = false;
    auto& relay = car->addComponent<CatchRelay>();
    steps(1);
    EXPECT_FALSE(group->activeSelf());
    EXPECT_TRUE(aliens->isStop);
    steps(200);
    EXPECT_EQ(groupX(), -20);
    EXPECT_EQ(relay.caught, 0);
}

TEST_F(MovementAliensTest, AWarningThatBlinksOnRealTimeAndHidesWhenStopped) {
    frames(1);
    EXPECT_FALSE(image.enabled());  // hidden from the start
    engine::Time::setTimeScale(0);
    warning.StartWarning();
    EXPECT_TRUE(image.enabled());
    // The image fades from 1 to 0 in 0.1 s and is half-way back at 0.15 s, hence 0.5. One more
    // frame reaches 1; had the second StartWarning restarted the fade from full, it would be at
    // 0.5 again.
    frames(3, 0.05f);  // one full swing of 0.1 s and half of the next
    EXPECT_NEAR(image.alpha(), 0.5f, 0.05f);
    warning.StartWarning();  // already blinking: nothing restarts
    frames(1, 0.05f);
    EXPECT_NEAR(image.alpha(), 1.0f, 0.05f);
    warning.StopWarning();
    EXPECT_FALSE(image.enabled());
    const float alpha = image.alpha();
    frames(4, 0.05f);
    EXPECT_EQ(image.alpha(), alpha);
    EXPECT_EQ(image.color().r, 1);
}

TEST(AlienControllerTest, ScaredOnAndOffThenEvilLaughOnAndOffEveryChange) {
    engine::World world;
    engine::log::ScopedCapture log(false);
    auto& alien = world.createObject("alien");
    auto& animator = alien.addComponent<engine::Animator>(engine::AnimatorController::fromJson(
        R"({"version": 1, "parameters": [{"name": "scared", "type": "bool"}, {"name": "evilLaugh", "type": "bool"}],
            "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})",
        "test"));
    auto& c = alien.addComponent<AlienController>();
    c.animatorAlien = animator;
    struct Step {
        bool scared, evilLaugh;
        int value;
    };
    // value tells which gesture is next, 0 for scared and 1 for the laugh, and flips when the
    // current one is switched off. The rows are checked 120 frames, or 2 s, apart with one change
    // between them; the fifth equals the first and closes the cycle.
    const Step cycle[] = {{true, false, 0}, {false, false, 1}, {false, true, 1}, {false, false, 0}, {true, false, 0}};
    world.frame(1.0f / 60);
    for (const Step& s : cycle) {
        for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
        EXPECT_EQ(animator.getBool("scared"), s.scared);
        EXPECT_EQ(animator.getBool("evilLaugh"), s.evilLaugh);
        EXPECT_EQ(c.value, s.value);
    }
    int started = 0;
    for (const auto& line : log.lines()) started += line.text == "Start alien";
    EXPECT_EQ(started, 1);
}

TEST(MovementAliensContent, ShippedValuesReadAndTheTopSpeedStaysAtLeastSixtyFive) {
    engine::World world;
    auto& aliens = world.createObject("Aliens").addComponent<MovementAliens>();
    ASSERT_TRUE(aliens.loadContentFromResource());
    EXPECT_GE(aliens.maxVelocity, 65);
    EXPECT_TRUE(aliens.followAliens);
    ASSERT_TRUE(aliens.loadContent(R"({"maxVelocity": 50})"));
    EXPECT_EQ(aliens.maxVelocity, 65);
    const float inc = aliens.incSpeed;
    // incSpeed and followAliens are well formed here, yet neither is taken over, because the bool
    // given for warningDistance makes the whole text fail.
    EXPECT_FALSE(aliens.loadContent(R"({"incSpeed": 2, "followAliens": false, "warningDistance": true})"));
    EXPECT_EQ(aliens.incSpeed, inc);
    EXPECT_TRUE(aliens.followAliens);
}

}  // namespace
