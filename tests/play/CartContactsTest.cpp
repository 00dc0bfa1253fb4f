// What the cart meets on the track: obstacles that stall it or lose a rider, riders and keys,
// and the aliens that end the run.
#include "engine/scene/Time.h"
#include "engine/platform/Storage.h"
#include "engine/ui/Text.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "ride/DemoScene.h"
#include "ride/UIGameVariables.h"
#include "ride/ManagerCharacterRunning.h"
#include "ride/MovementCharacterRunning.h"
#include "ride/UITutorial.h"
#include "ride/MovementAliens.h"
#include "ride/Objects.h"
#include "ride/PropPlacer.h"
#include "ride/PropPlacerPool.h"
#include "ride/Settings.h"
#include "ride/TerrainDisplayer.h"
#include "services/SSoundManager.h"
#include "tests/play/CartScene.h"

using cart_test::CartScene;
using engine::Vector3;

namespace {

// The fixture for contacts. Props are boxes with their tag as the second argument, placed ahead on
// x. A test then runs frames until a flag on the cart shows that the contact has happened.
class CartContacts : public CartScene {
protected:
    // Flat ground and a cart riding it without the start turbo.
    void ride() {
        ground();
        makeCart();
        // The start turbo is on after the first frame, so that frame has to run before the turbo
        // can be ended.
        run(1);
        endStartTurbo();
    }
    // An obstacle standing on the track at x.
    Objects& obstacle(float x, float length = 1) {
        // The position is the box's centre. At y 1 and 2 tall it spans heights 0 to 2 and so
        // stands on the flat ground. With the default length, an obstacle at x 20 covers 19.5 to
        // 20.5.
        auto& go = prop("pref_Trunk", "obstacle", {x, 1, 0}, {length, 2, 8});
        return go.addComponent<Objects>();
    }
    MovementCharacterRunning& runner(float x, playerRunning who) {
        auto& go = prop("Runner", "character", {x, 1, 0}, {1, 2, 8});
        auto& r = go.addComponent<MovementCharacterRunning>();
        r.player = who;
        r.velocityCharacter = 0;  // a rider standing still; the key carrier runs all the same
        return r;
    }
    // Compares the position of the cart's body, not its front or rear end, so a caller adds some
    // margin beyond the obstacle's far face.
    bool passed(float x) const { return body->transform().position().x > x; }
};

}  // namespace

TEST_F(CartContacts, ACrashWithNobodyToLoseStallsTheCartUntilItsTimeIsUp) {
    ride();
    Objects& trunk = obstacle(20);
    ASSERT_TRUE(runUntil([&] { return car->touchObjects; }, 60));
    EXPECT_TRUE(trunk.detectObject) << "smashed";
    EXPECT_TRUE(car->collisionObstacles);
    EXPECT_TRUE(car->isInvoking("acelerateCar"));
    run(10);
    // Ten frames at 0.7 each leave 0.7^10, about 0.028 of the speed, which is under the 0.05
    // limit. Eight frames would leave 0.058 and fail.
    EXPECT_LT(speed(), 0.05f * data->minSpeed()) << "30% of the speed lost every frame";
    EXPECT_FALSE(car->canJump);

    // One second later (timeTouchTrunk) the cart is off again at full speed, smashing for a second.
    ASSERT_FLOAT_EQ(car->timeTouchTrunk, 1);
    // Ten frames of the one-second stall are already used, so at 60 frames a second about 50
    // remain, and the limit of 60 leaves a small margin.
    ASSERT_TRUE(runUntil([&] { return !car->touchObjects; }, 60));
    EXPECT_FALSE(car->collisionObstacles);
    EXPECT_TRUE(car->breakObstacles);
    run(1);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
    // Together with the frame above this goes just past one second, the length of the smashing
    // time that began when the stall ended.
    runSeconds(1.05f);
    EXPECT_FALSE(car->breakObstacles);
}

TEST_F(CartContacts, TheDisplaySaysWhyTheCartStopped) {
    auto& hudObject = world.createObject("HUD_Game");
    auto& hud = hudObject.addComponent<UIGameVariables>();
    auto& caption = world.createObject("Mishap", &hudObject.transform()).addComponent<engine::Text>();
    // The caption is linked before the ride starts, so the check after ride() shows that the first
    // frame leaves it hidden and that the crash is what brings it up.
    hud.mishapText = caption;
    ride();
    EXPECT_FALSE(caption.gameObject().activeSelf());
    obstacle(20);
    ASSERT_TRUE(runUntil([&] { return car->touchObjects; }, 60));
    EXPECT_TRUE(caption.gameObject().activeSelf());
    EXPECT_EQ(caption.text(), Translation::GetInstance()->getString("runscreens_crash"));
    // The comparison above would also hold if a lookup without an entry gave back its own key, so
    // this rules that case out.
    EXPECT_NE(caption.text(), "runscreens_crash") << "a text of the translation table";
    runSeconds(1.5f);
    EXPECT_FALSE(caption.gameObject().activeSelf()) << "gone again";
}

// The crash is felt at once: the camera jolts, the cart's model rocks, stars burst from it and
// Kipu's dazed voice sounds; dizzy stars circle over the cart for as long as it is stalled.
TEST_F(CartContacts, ACrashAndItsStallAreSeenHeardAndFelt) {
    ride();
    SSoundManager* sound = SSoundManager::GetInstance();
    // 22050 samples at 22050 a second make one second of sound, long enough for the one-shot to be
    // still active when it is counted in the frame of the crash.
    sound->m_ListAudioClips.push_back(
        std::make_shared<engine::AudioClip>("normal01Kipu", std::vector<float>(22050, 0.1f), 1, 22050));
    obstacle(20);
    ASSERT_TRUE(runUntil([&] { return car->touchObjects; }, 60));
    // Exactly one each: a single contact sets off both cues, and neither repeats while the cart is
    // still inside the obstacle's box.
    EXPECT_EQ(cues->played(RideCues::Cue::Crash), 1);
    EXPECT_EQ(cues->played(RideCues::Cue::Stall), 1);
    EXPECT_EQ(sound->m_SourceFX->oneShotsActive(), 1) << "the dazed voice";
    run(2);
    EXPECT_TRUE(shake->shaking());
    EXPECT_GT(shake->offset().magnitude(), 0.0f);
    EXPECT_NE(cues->rockAngle(), 0.0f);
    EXPECT_NE(model->localRotation(), engine::Quaternion::identity());
    EXPECT_GT(stars->particleCount(), 0);
    EXPECT_TRUE(dizzy->activeSelf());

    ASSERT_TRUE(runUntil([&] { return !car->touchObjects; }, 90));
    run(1);
    EXPECT_FALSE(dizzy->activeSelf()) << "gone once the cart is under way";
    runSeconds(1);
    EXPECT_FALSE(shake->shaking());
    // Exact equality here and for the model below: the jolt and the rocking must put the rest pose
    // back, because a small remainder after each crash could add up over a ride.
    EXPECT_EQ(shake->offset(), engine::Vector3::zero()) << "the pivot back at its rest";
    EXPECT_EQ(model->localRotation(), engine::Quaternion::identity()) << "the model back at its rest";
}

TEST_F(CartContacts, TwoTapsDuringAStallRampTheSpeedBackUp) {
    ride();
    // The length of the ramp in seconds, and the 2 that the elapsed time is divided by further
    // down.
    car->acelerationTimeCar = 2;
    obstacle(20);
    ASSERT_TRUE(runUntil([&] { return car->touchObjects; }, 60));
    tap();
    run(2);
    EXPECT_EQ(car->numTouchCollisionObstacle, 1);
    EXPECT_FALSE(car->acelerateCarTouchTrunk) << "one tap does nothing visible";
    tap();
    run(1);
    EXPECT_TRUE(car->acelerateCarTouchTrunk);
    EXPECT_FALSE(car->collisionObstacles);
    // The second tap cancels the timed end of the stall. From here the ramp decides when the stall
    // is over.
    EXPECT_FALSE(car->isInvoking("acelerateCar"));
    EXPECT_TRUE(car->breakObstacles);

    // Half way through the ramp: half the speed, less this frame's stall decay.
    const float start = car->recordTime;
    ASSERT_TRUE(runUntil([&] { return engine::Time::time() - start >= 1.0f; }, 120));
    const float elapsed = engine::Time::time() - start;
    // After one second of the two the ramp gives half of the minimum speed, and the stall's factor
    // of 0.7 brings that to about 0.35 of it. The measured time is used because the loop stops on
    // the first frame at or past one second.
    EXPECT_NEAR(speed(), 0.7f * data->minSpeed() * elapsed / 2, 0.5f);
    // The stall flag stays set through the whole ramp, which is why the 0.7 still applies above.
    // It clears only when the ramp ends.
    EXPECT_TRUE(car->touchObjects);
    ASSERT_TRUE(runUntil([&] { return !car->acelerateCarTouchTrunk; }, 90));
    EXPECT_FALSE(car->touchObjects);
    run(1);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
}

TEST_F(CartContacts, TheStartTurboSmashesObstaclesWithoutSlowingTheCart) {
    SGamePackageSaveNew::GetInstance()->startTurboLevel = 0;
    // A panel in testing mode: the hint is marked as due but never shown, so the ride goes on.
    world.createObject("Tutorial").addComponent<UITutorial>().TestingMode = true;
    // With all bits cleared, the COLISION bit checked at the end can only have been set during
    // this ride.
    SGamePackageSaveNew::GetInstance()->tutorialState = 0;
    ground();
    // The steps of ride() without its last one, since ending the turbo would turn the smash into a
    // stall.
    makeCart();
    run(1);
    ASSERT_TRUE(car->breakObstacles) << "the run starts in turbo";
    Objects& trunk = obstacle(20);
    // The trunk ends at x 20.5, so a cart past 22 has gone through it.
    ASSERT_TRUE(runUntil([&] { return passed(22); }, 60));
    EXPECT_TRUE(trunk.detectObject);
    EXPECT_FALSE(car->touchObjects);
    EXPECT_FALSE(car->isInvoking("acelerateCar"));
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
    EXPECT_TRUE(SGamePackageSaveNew::GetInstance()->tutorialState & TutorialData::COLISION);
}

TEST_F(CartContacts, ACartRisingIntoAnObstacleIsSetDownOnTheGroundAndRidesOnAfterTheStall) {
    ride();
    run(30);
    keyDown();
    run(1);
    keyUp();
    ASSERT_TRUE(runUntil([&] { return height() > 2; }, 30)) << "rising";
    ASSERT_TRUE(car->Ascendent);
    const float x = body->transform().position().x;
    // Centred at height 4 and 10 tall, the box spans -1 to 9, so the rising cart meets it whatever
    // its height. Its near face is 2.5 ahead of the cart's position.
    prop("pref_Trunk", "obstacle", {x + 3, 4, 0}, {1, 10, 8}).addComponent<Objects>();
    ASSERT_TRUE(runUntil([&] { return car->touchObjects; }, 30)) << "crashed";
    EXPECT_NEAR(height(), MovementCar::kStandHeight, 0.2f) << "standing on the ground, not in it";
    // The stall ends and the cart sets off along the ground, not down into it.
    ASSERT_TRUE(runUntil([&] { return !car->touchObjects; }, 90));
    runSeconds(0.5f);
    EXPECT_NEAR(height(), MovementCar::kStandHeight, 0.1f);
    // Nearly all of the speed has to lie along x. A cart heading down into the ground would keep
    // its speed but lose this share.
    EXPECT_GT(rb->velocity().x, 0.99f * data->minSpeed());
}

TEST_F(CartContacts, ALongFallSmashesWhatTheCartLandsOn) {
    ride();
    // A plain hop comes down within 0.7 s: this one goes high enough for a long fall.
    data->baseData.forceJump.y = 2600;
    keyDown();
    run(1);
    keyUp();
    ASSERT_TRUE(runUntil([&] { return !car->Ascendent; }, 200)) << "past the top";
    // Still off at the top of the jump, so the flag seen after the fall comes from the fall
    // itself.
    EXPECT_FALSE(car->breakObstacles);
    // Low enough to miss the flying cart until it is nearly down.
    const float top = body->transform().position().x;
    // The box is 200 long, so it starts 34 beyond the top of the jump and ends at 234. It covers
    // heights 0 to 0.1.
    auto& low = prop("pref_Rock", "obstacle", {top + 134, 0.05f, 0}, {200, 0.1f, 8});
    Objects& rock = low.addComponent<Objects>();
    // Just over the 0.7 s that makes a fall a long one.
    runSeconds(0.75f);
    ASSERT_TRUE(car->animationParticles) << "still falling";
    EXPECT_TRUE(car->breakObstacles);
    ASSERT_TRUE(runUntil([&] { return rock.detectObject; }, 200));
    EXPECT_FALSE(car->touchObjects) << "smashed, not stalled";
    ASSERT_TRUE(runUntil([&] { return !car->breakObstacles; }, 60)) << "half a second after landing";
}

TEST_F(CartContacts, AnObstacleAlreadySmashedOnlyReschedulesTheEndOfTheStall) {
    ride();
    Objects& trunk = obstacle(20);
    trunk.detectObject = true;
    // The handler is called directly: the cart is still far short of x 20, so the result comes
    // from this call and not from a physics contact.
    car->onTriggerEnter(*trunk.gameObject().getComponent<engine::BoxCollider>());
    EXPECT_FALSE(car->touchObjects);
    EXPECT_FALSE(car->collisionObstacles);
    EXPECT_TRUE(car->isInvoking("acelerateCar"));
}

TEST_F(CartContacts, ARiderBoardsAndAnObstacleThrowsHimOut) {
    SGamePackageSaveNew::GetInstance()->startTurboLevel = 0;
    auto& aliens = world.createObject("Aliens").addComponent<MovementAliens>();
    aliens.followAliens = false;
    aliens.maxVelocity = 80;
    ground();
    makeCart();
    // Linked before the first frame, in which the turbo raises the limit from 80 to 90. Later a
    // rider on board makes it 85, and losing him takes it back to 80.
    car->aliensAnimation = &aliens;
    run(1);
    EXPECT_EQ(aliens.maxVelocity, 90) << "the start turbo";
    endStartTurbo();
    EXPECT_EQ(aliens.maxVelocity, 80);

    runner(15, PR_WADO);
    ASSERT_TRUE(runUntil([&] { return car->numCharactersInCar == 1; }, 60));
    EXPECT_TRUE(data->isPowerUpActive(DataGame::PT_FIRST_CHARACTER));
    // This count is one above the riders in the cart: 2 with one aboard, 1 with none.
    EXPECT_EQ(combos->numberCharacters, 2);
    EXPECT_EQ(aliens.maxVelocity, 85);
    EXPECT_TRUE(achieve->isActiveState("withWado"));
    EXPECT_EQ(counter("getWado"), 1);

    // Names the rider to be thrown out, which is why the loss is counted under loseWado.
    riders->characterOutCar = PR_WADO;
    obstacle(40);
    ASSERT_TRUE(runUntil([&] { return car->numCharactersInCar == 0; }, 60));
    EXPECT_FALSE(data->isPowerUpActive(DataGame::PT_FIRST_CHARACTER));
    EXPECT_EQ(combos->numberCharacters, 1);
    EXPECT_EQ(aliens.maxVelocity, 80);
    EXPECT_FALSE(achieve->isActiveState("withWado"));
    EXPECT_EQ(counter("loseWado"), 1);
    EXPECT_FALSE(car->touchObjects) << "losing a rider does not stall the cart";
    run(2);
    EXPECT_NEAR(speed(), data->minSpeed(), 1e-3f);
}

TEST_F(CartContacts, AKeyOnTheTrackIsCollectedWithoutBoarding) {
    auto& runners = world.createObject("Runners").addComponent<ManagerCharacterRunning>();
    runners.isKeyActive = true;
    auto& scene = world.createObject("DemoScene").addComponent<DemoScene>();
    auto& keyScreen = world.createObject("ScreenKey");
    keyScreen.setActive(false);
    scene.ScreenKey = &keyScreen;
    ride();
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    // Copied as numbers, because collecting the key changes the save object in place.
    const int keys = save->keys, chance = save->keyProbability;
    runner(15, PR_KEY);
    // The carrier runs on ahead of the cart, so the catch gets up to 300 frames, five seconds,
    // where a standing rider gets 60.
    ASSERT_TRUE(runUntil([&] { return keyScreen.activeSelf(); }, 300)) << "caught up with the carrier";
    EXPECT_EQ(save->keys, keys + 1);
    EXPECT_EQ(save->keyProbability, chance - 50);
    {
        engine::World later;  // a process that ends now keeps the key
        later.storage().setFolder(world.storage().folder());
        // The instance is fetched again after loading from the shared folder, not through save, so
        // the count comes from what was written when the key was collected.
        SSaveLoad::load();
        EXPECT_EQ(SGamePackageSaveNew::GetInstance()->keys, keys + 1);
    }
    EXPECT_FALSE(runners.isKeyActive);
    EXPECT_EQ(car->numCharactersInCar, 0);
    EXPECT_EQ(combos->numberCharacters, 1);
}

TEST_F(CartContacts, TheAliensTouchEndsTheRun) {
    auto& scene = world.createObject("DemoScene").addComponent<DemoScene>();
    // The track holds a puddle in use and one waiting in the pool.
    Settings settings;
    auto& trackObject = world.createObject("Terrain");
    trackObject.setActive(false);
    auto& track = trackObject.addComponent<TerrainDisplayer>();
    track.propPlacer = PropPlacer::Create(settings, world.random());
    track.propPlacer->pool = std::make_shared<PropPool>();
    auto& puddle = world.createObject("pref_Mud");
    auto& rock = world.createObject("pref_Rock");
    // Both entries start with the same flag and differ in object and name, so the checks below
    // show that the run's end picks out the mud alone.
    track.propPlacer->pool->Entries = {{&puddle, "pref_Mud", true}, {&rock, "pref_Rock", true}};

    ride();
    car->terrain = &track;
    // The handover takes place during ride(), so the DemoScene has to exist before it.
    ASSERT_EQ(scene.car.get(), body) << "the cart hands itself to the run-end flow";
    // The group waits ahead, standing still: the cart runs into it.
    auto& group = prop("Aliens", "Aliens", {20, 1, 0}, {1, 8, 8});
    auto& aliens = group.addComponent<MovementAliens>();
    // With both speeds at zero the group stays at x 20, and the contact depends on the cart's
    // motion alone.
    aliens.velocityAliens = 0;
    aliens.incSpeed = 0;
    ASSERT_TRUE(runUntil([&] { return car->isGameOver; }, 60));
    EXPECT_TRUE(aliens.isStop) << "the aliens were told they caught the cart";
    EXPECT_EQ(scene.gameOverCalls, 1);
    // A kinematic body is no longer moved by forces or gravity, so the cart stays at the spot
    // recorded below.
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(puddle.activeSelf());
    EXPECT_FALSE(track.propPlacer->pool->Entries[0].IsSpawned);
    EXPECT_TRUE(rock.activeSelf()) << "only the mud vanishes";
    const Vector3 caught = body->transform().position();
    run(10);
    EXPECT_LT(Vector3::Distance(body->transform().position(), caught), 0.01f) << "frozen where it was caught";
    keyDown();
    run(1);
    EXPECT_FALSE(car->Ascendent) << "no take-off after the run";
}
