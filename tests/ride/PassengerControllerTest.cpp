/*
 * Two sets of behaviour are covered: the extra passengers, who follow the cart, crash and
 * disappear, and the blink scripts, which show lid meshes according to joint scales. The passenger
 * tests share a prepared riders scene, change it through its riders object and advance frames
 * before reading positions and animator flags. The blink tests each build a small world by hand,
 * pose the joints and let a sampling interval pass before looking at the renderers.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "ride/scriptVisibility.h"
#include "ride/scriptVisibilityWado.h"
#include "tests/ride/RidersTestSupport.h"

using riderstest::frames;
using riderstest::RidersScene;
using riderstest::seconds;

namespace {

// The log capture is declared before the world, so it is already active while the world and scene
// are built and is destroyed after them.
class PassengerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s = RidersScene::build(world);
        frames(world, 1);
    }

    engine::Vector3 cartAt() const { return s.cart->transform().position(); }

    engine::log::ScopedCapture capture{false};
    engine::World world;
    RidersScene s;
};

TEST_F(PassengerControllerTest, ExtrasRideAtTheirSeatHeightAndTurnWithTheCart) {
    s.riders->showNewCharacter(PR_WADO, "Front");
    s.riders->showNewCharacter(PR_TULI, "Front");
    // The tilt tells two ways of seating apart. Offset along the cart's tilted up axis, a rider
    // 0.9 high would sit about 0.19 to the side and 0.02 lower, both outside the 1e-3 tolerance.
    // The offset must be straight up while the rotation still matches the cart's.
    s.cart->transform().setRotation(engine::Quaternion::Euler(0, 0, 12));
    frames(world, 30);
    EXPECT_FLOAT_EQ(s.wado->offsetY, 0.9f);
    EXPECT_FLOAT_EQ(s.tuli->offsetY, 1.0f);
    // The casts give both riders their shared base type, so one loop can check them.
    for (const PassengerController* rider : {static_cast<PassengerController*>(s.wado), static_cast<PassengerController*>(s.tuli)}) {
        const engine::Vector3 at = rider->transform().position();
        EXPECT_NEAR(at.x, cartAt().x, 1e-3);
        EXPECT_NEAR(at.z, cartAt().z, 1e-3);
        EXPECT_NEAR(at.y, cartAt().y + rider->offsetY, 1e-3);
        EXPECT_NEAR(engine::Quaternion::Angle(rider->transform().rotation(), s.cart->transform().rotation()), 0, 1e-2);
        EXPECT_NEAR(rider->pointFloor, 0, 0.01);  // the ground's top
    }
    EXPECT_GT(cartAt().x, 20);  // the cart did move
}

TEST_F(PassengerControllerTest, CrashedRiderLiesOnTheFloorThenDisappears) {
    s.riders->showNewCharacter(PR_WADO, "Front");
    frames(world, 5);
    // The rider is taken off the cart first and then told to crash. From that moment he stays
    // where he fell while the cart drives on.
    s.riders->removeCharacterInCar();
    s.riders->characteresCrahs();
    const float fellAt = s.wado->transform().position().x;
    EXPECT_FALSE(s.wado->followCar);
    EXPECT_NEAR(s.wado->transform().position().y, 0, 0.01);
    EXPECT_FALSE(s.wadoAnim->getBool("Front"));
    EXPECT_FALSE(s.wadoAnim->getBool("Back"));

    // The two waits bracket the moment of hiding: still active after 1.4 s, gone after 1.6 s. The
    // cart must by then be more than 50 units ahead of him.
    seconds(world, 1.4f);
    EXPECT_TRUE(s.wado->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.wado->transform().position().x, fellAt);  // left behind
    EXPECT_LT(fellAt, cartAt().x - 50);
    seconds(world, 0.2f);
    EXPECT_FALSE(s.wado->gameObject().activeSelf());
    EXPECT_FALSE(s.wado->statusVisible);
    EXPECT_FALSE(s.wadoAnim->getBool("Crash"));
}

TEST_F(PassengerControllerTest, TuliHidesHerselfAfterHerCrash) {
    s.riders->showNewCharacter(PR_TULI, "Back");
    frames(world, 2);
    s.riders->removeCharacterInCar();
    s.riders->characteresCrahs();
    EXPECT_TRUE(s.tuliAnim->getBool("Crash"));
    seconds(world, 1.6f);
    EXPECT_FALSE(s.tuli->gameObject().activeSelf());
    EXPECT_FALSE(s.tuli->followCar);
}

// The floor height comes from what lies under the rider, but only a hit on the floor may update
// it; any other hit, or none, keeps the last value.
TEST_F(PassengerControllerTest, OnlyTheFloorCountsAndAGapKeepsTheLastFloorHeight) {
    s.riders->showNewCharacter(PR_WADO, "Front");
    frames(world, 2);
    ASSERT_NEAR(s.wado->pointFloor, 0, 0.01);

    // A box that is not floor, right under the cart, then no ground at all.
    engine::GameObject& crate = world.createObject("Crate");
    crate.setTag("obstacle");
    // The box is long enough to stay under the moving cart. Its top is at 0.5 + 0.25 = 0.75, so a
    // rider who took it for floor would report 0.75 instead of 0.
    crate.addComponent<engine::BoxCollider>().size = engine::Vector3(100000, 0.5f, 50);
    crate.transform().setPosition(engine::Vector3(0, 0.5f, 0));
    frames(world, 2);
    EXPECT_EQ(s.wado->hit.gameObject(), &crate);
    EXPECT_NEAR(s.wado->pointFloor, 0, 0.01);
    crate.setActive(false);
    s.ground->setActive(false);
    // Raising the cart by 3 with nothing beneath it means the crash height of 0 can come only from
    // the remembered floor.
    s.cart->transform().setPosition(cartAt() + engine::Vector3(0, 3, 0));
    frames(world, 2);

    s.riders->removeCharacterInCar();
    s.riders->characteresCrahs();
    EXPECT_NEAR(s.wado->transform().position().y, 0, 0.01);
}

TEST_F(PassengerControllerTest, WadoSeatsOnlyWhileShown) {
    const int seated = s.wadoAnim->getInteger("CharacteresInCar");
    // The starting value must differ from 2, otherwise an ignored call could not be told from an
    // applied one.
    ASSERT_NE(seated, 2);
    s.wado->changePositionCar(2);
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), seated);
    s.riders->showNewCharacter(PR_WADO, "Front");
    s.wado->changePositionCar(2);
    EXPECT_EQ(s.wadoAnim->getInteger("CharacteresInCar"), 2);
}

// --- blink meshes -------------------------------------------------------------------------

engine::MeshRenderer& lid(engine::World& world, const char* name, engine::Transform& parent) {
    return world.createObject(name, &parent).addComponent<engine::MeshRenderer>();
}

TEST(PassengerBlinkTest, TheTitleCharactersLidFollowsItsIdleClip) {
    engine::World world;
    scriptVisibility* blink = nullptr;
    engine::MeshRenderer* upper = nullptr;
    world.build([&] {
        engine::GameObject& model = world.createObject("Kipu");
        EXPECT_TRUE(model.addComponent<engine::Animator>().loadController("anim/kipu"));
        engine::GameObject& joint = world.createObject("jointController", &model.transform());
        joint.transform().setLocalScale(engine::Vector3(0, 1, 1));  // the model's rest pose: lid open
        upper = &lid(world, "upperBlink", model.transform());
        blink = &model.addComponent<scriptVisibility>();
        blink->jointController = &joint;
        blink->upperBlinkController = &upper->gameObject();
    });
    // The idle clip closes the lid from 1.92 s to 2.0 s of each 2.4 s loop.
    int shownFrames = 0;
    bool shownBefore = false;
    // 150 frames are 2.5 s, enough for one closing of the lid. It falls at about frames 115 to
    // 120, so frames before 110 must show nothing. The bounds of 3 to 8 shown frames leave room
    // for the sampling to start and end a little late.
    for (int frame = 1; frame <= 150; ++frame) {
        world.frame(1.0f / 60);
        if (upper->enabled()) {
            ++shownFrames;
            if (frame < 110) shownBefore = true;
        }
    }
    EXPECT_FALSE(shownBefore);
    EXPECT_GE(shownFrames, 3);
    EXPECT_LE(shownFrames, 8);
    EXPECT_FALSE(upper->enabled());
    EXPECT_EQ(blink->jointScale, 0);
}

// The lid follows the joint's x scale, but only at sample times. After the first sample, 1/120 s
// is too short for another, so the new scale goes unnoticed; the further 1/30 s brings the next
// sample.
TEST(PassengerBlinkTest, SamplesThirtyTimesASecond) {
    engine::World world;
    engine::GameObject& joint = world.createObject("joint");
    joint.transform().setLocalScale(engine::Vector3(0, 1, 1));
    engine::GameObject& holder = world.createObject("lid");
    engine::MeshRenderer& upper = holder.addComponent<engine::MeshRenderer>();
    auto& blink = world.createObject("model").addComponent<scriptVisibility>();
    blink.jointController = &joint;
    blink.upperBlinkController = &holder;
    world.frame(1.0f / 60);
    EXPECT_FALSE(upper.enabled());
    joint.transform().setLocalScale(engine::Vector3(1, 1, 1));
    world.frame(1.0f / 120);  // before the next sample
    EXPECT_FALSE(upper.enabled());
    world.frame(1.0f / 30);
    EXPECT_TRUE(upper.enabled());
    EXPECT_EQ(blink.jointScale, 1);
}

TEST(PassengerBlinkTest, MissingReferenceIsNamedAndTheBlinkStaysOff) {
    engine::World world;
    engine::log::ScopedCapture capture(false);
    auto& blink = world.createObject("model").addComponent<scriptVisibility>();
    // Only the upper lid is left unset here, so the error must name that one and the component
    // must disable itself.
    blink.jointController = &world.createObject("joint");
    world.frame(1.0f / 60);
    EXPECT_TRUE(capture.contains("Error in Find upper blink"));
    EXPECT_FALSE(blink.enabled());

    // Joint 02 and the lid meshes are unset, yet only joint 02 may be reported: the check stops at
    // the first gap.
    auto& wado = world.createObject("wado").addComponent<scriptVisibilityWado>();
    wado.jointController01 = &world.createObject("j1");
    wado.jointController03 = &world.createObject("j3");
    world.frame(1.0f / 60);
    EXPECT_TRUE(capture.contains("Error in Find join 02"));
    EXPECT_FALSE(capture.contains("Error in Find close upper blink"));  // only the first missing one
    EXPECT_FALSE(wado.enabled());
}

TEST(PassengerBlinkTest, EachOfTheDucksLidsHasItsOwnChannel) {
    engine::World world;
    auto& wado = world.createObject("wado").addComponent<scriptVisibilityWado>();
    engine::GameObject& j1 = world.createObject("j1");
    engine::GameObject& j2 = world.createObject("j2");
    engine::GameObject& j3 = world.createObject("j3");
    wado.jointController01 = &j1;
    wado.jointController02 = &j2;
    wado.jointController03 = &j3;
    engine::Transform& root = wado.transform();
    engine::MeshRenderer& closeUpper = lid(world, "closeUpper", root);
    engine::MeshRenderer& semiUpper = lid(world, "semiUpper", root);
    engine::MeshRenderer& closeBottom = lid(world, "closeBottom", root);
    engine::MeshRenderer& semiBottom = lid(world, "semiBottom", root);
    engine::MeshRenderer& almostBottom = lid(world, "almostBottom", root);
    engine::MeshRenderer& closeTxt = lid(world, "closeTxt", root);
    wado.closeUpperBlinkController = &closeUpper.gameObject();
    wado.semiUpperBlinkController = &semiUpper.gameObject();
    wado.closeBottomBlinkController = &closeBottom.gameObject();
    wado.semiBottomBlinkController = &semiBottom.gameObject();
    wado.almostBottomBlinkController = &almostBottom.gameObject();
    wado.closeTxtBlinkController = &closeTxt.gameObject();

    // One row sets one axis of one joint to 1 and names the single mesh that must then show. Joint
    // 2 drives three meshes through z, y and x, joint 1 two through z and y, and joint 3 one
    // through x.
    struct Case {
        engine::GameObject* joint;
        engine::Vector3 scale;
        engine::MeshRenderer* shown;
    };
    const Case cases[] = {
        {&j2, {0, 0, 1}, &closeUpper}, {&j2, {0, 1, 0}, &semiUpper},    {&j1, {0, 0, 1}, &closeBottom},
        {&j2, {1, 0, 0}, &semiBottom}, {&j1, {0, 1, 0}, &almostBottom}, {&j3, {1, 0, 0}, &closeTxt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown->name());
        // Clearing the three joints first keeps the previous row's pose from showing a second
        // mesh.
        for (engine::GameObject* j : {&j1, &j2, &j3}) j->transform().setLocalScale(engine::Vector3(0, 0, 0));
        c.joint->transform().setLocalScale(c.scale);
        // A frame of 1/30 s is a full sampling interval, so each row is sampled before its check.
        world.frame(1.0f / 30);
        for (engine::MeshRenderer* r : {&closeUpper, &semiUpper, &closeBottom, &semiBottom, &almostBottom, &closeTxt})
            EXPECT_EQ(r->enabled(), r == c.shown) << r->name();
    }
}

}  // namespace
