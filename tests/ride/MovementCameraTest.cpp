/*
 * Runs a following camera in a small world, frame by frame, and compares where it ends up with
 * values worked out by hand. The rig carries the follow position, while the lens, its child, takes
 * the pull-back, the tilt and the slow-motion swoop as local offsets, so the two can be checked
 * apart. Most tests share one fixture whose cart moves at 45 along x and whose rising state is
 * switched by hand. A test sets a state, lets frames or seconds pass, then reads the transforms.
 * The menu and content tests build a bare world of their own instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "ride/MovementCamera.h"
#include "tests/ride/RunActorsFixture.h"

using engine::Vector3;

namespace {

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance. The checks
// do not stop at the first failure, so one bad position reports all its wrong axes.
void expectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class MovementCameraTest : public run_test::RunActorsTest {
public:
    // These references are initialised in the order they are declared, and that order matters: the
    // lens needs the rig as its parent, and both components need their objects to exist.
    engine::GameObject& car = cart({0, 1, 0}, {45, 0, 0});
    engine::GameObject& rig = world.createObject("CameraRig");
    engine::GameObject& lens = world.createObject("Main Camera", &rig.transform());
    engine::Camera& view = lens.addComponent<engine::Camera>();
    MovementCamera& camera = rig.addComponent<MovementCamera>();

    MovementCameraTest() {
        camera.target = car.transform();
        camera.movementCar = car;
        camera.cameraMain = view;
        // The camera gets a question to ask, not a copied value, so a change made through rising()
        // is seen the next time the camera asks.
        camera.carAscendent = [this] { return controller(car).Ascendent; };
    }
    void rising(bool on) { controller(car).Ascendent = on; }
    engine::Transform& cam() { return lens.transform(); }
};

TEST_F(MovementCameraTest, FollowsTheCartAtTheOffsetAndKeepsItsStartingDepth) {
    frames(30);
    ASSERT_TRUE(camera.isUpdate);
    Vector3 c = car.transform().position();
    // At 45 a second, 30 frames of 1/60 s carry the cart about 22.5. Without this guard a cart
    // that never moved could still satisfy the position check below.
    ASSERT_GT(c.x, 20);
    expectNear(rig.transform().position(), {c.x + 12, c.y + 4, -38}, 1e-4f);

    // A power-up that moves the offset moves the rig in x and y, never in depth.
    DataGame::PowerUpBase shift;
    shift.type = DataGame::PT_FIRST_CHARACTER;
    shift.timer = -1;
    // The 7 in z is the telling part: if depth followed the offset, the rig would stand at -31 and
    // not at -38. In x and y the sums are 12 + 1 = 13 and 4 + 0.5 = 4.5.
    shift.modifications.offSet = {1, 0.5f, 7};
    dataGame->activePowerUps.push_back(shift);
    frames(1);
    // The cart moved during that frame too, so its position has to be read again before comparing.
    c = car.transform().position();
    expectNear(rig.transform().position(), {c.x + 13, c.y + 4.5f, -38}, 1e-4f);
}

TEST_F(MovementCameraTest, PullsBackWhileTheCartRisesUntilTheZoomLimit) {
    frames(1);
    rising(true);
    // 95 is the first frame past the limit of 18: 0.002 x 94 x 95 = 17.86, but 0.002 x 95 x 96 =
    // 18.24.
    frames(95);
    // The step grows by 0.004 a frame: after n frames the camera has gone back 0.002 n (n + 1).
    const float back = 0.002f * 95 * 96;
    ASSERT_LE(cam().localPosition().z, -18.0f);
    // The last step is applied whole, so the camera rests at -18.24 and is not clamped to -18.
    // Sideways and down it moves by 18.24 / 1.5 = 12.16.
    expectNear(cam().localPosition(), {back / 1.5f, -back / 1.5f, -back}, 1e-3f);
    // The tilt grows evenly, unlike the distance: 20 x 0.3 / 60 = 0.1 degrees a frame, so 9.5
    // after 95 frames.
    EXPECT_NEAR(cam().localEulerAngles().x, 95 * 20 * 0.3f / 60, 1e-3f);
    EXPECT_GT(view.fieldOfView, 60);
    EXPECT_FALSE(camera.isInvoking("backPosition"));

    // Beyond the limit a rising cart changes nothing.
    const float fov = view.fieldOfView;
    frames(30);
    expectNear(cam().localPosition(), {back / 1.5f, -back / 1.5f, -back}, 1e-3f);
    EXPECT_EQ(view.fieldOfView, fov);
}

TEST_F(MovementCameraTest, TheFrameRateChangesNeitherHowFarNorHowFastItPullsBack) {
    // A window runs on the wall clock: slow, fast or uneven frames must pull back as far in the
    // same seconds as the steady 60 a second the pull-back was tuned at.
    struct Case {
        const char* name;
        std::vector<float> pattern;  // frame times, repeated
    };
    // The first entry must stay the steady 60 a second, because its result is the reference for
    // all the others. The uneven pattern alternates 0.04 s and 0.01 s.
    const Case cases[] = {
        {"60 a second", {1.0f / 60}},     {"20 a second", {1.0f / 20}},
        {"30 a second", {1.0f / 30}},     {"120 a second", {1.0f / 120}},
        {"240 a second", {1.0f / 240}},   {"uneven", {1.0f / 25, 1.0f / 100}},
    };
    frames(1);
    // Each run must begin from the same state, so the pose, the field of view and the growing step
    // are all reset. A velocityZoomOut left from the run before would make the next one start too
    // fast.
    auto rise = [&](const Case& c, float forSeconds) {
        cam().setLocalPosition({0, 0, 0});
        cam().setLocalEulerAngles({0, 0, 0});
        view.fieldOfView = 60;
        camera.velocityZoomOut = 0;
        rising(true);
        float elapsed = 0;
        // The small slack absorbs rounding in the summed frame times. At 240 a second, 192 frames
        // make 0.8 s, and a sum a hair below that would otherwise add a 193rd frame.
        for (std::size_t i = 0; elapsed < forSeconds - 1e-4f; ++i) {
            const float dt = c.pattern[i % c.pattern.size()];
            world.frame(dt);
            elapsed += dt;
        }
        rising(false);
        return cam().localPosition();
    };
    const Vector3 tuned = rise(cases[0], 0.8f);
    // The tilt is read from the live lens, so it must be taken before the loop calls rise() again
    // and resets it.
    const float tunedTilt = cam().localEulerAngles().x;
    ASSERT_LT(tuned.z, -4);
    ASSERT_GT(tuned.z, -18);  // still on its way back
    for (const Case& c : cases) {
        const Vector3 p = rise(c, 0.8f);
        // At 60 a second, 0.8 s is 48 frames and 0.002 x 48 x 49 = 4.7 back, so the slack is about
        // 0.28. The same absolute slack serves y and x.
        EXPECT_NEAR(p.z, tuned.z, 0.06f * -tuned.z) << c.name;
        EXPECT_NEAR(p.y, tuned.y, 0.06f * -tuned.z) << c.name;
        EXPECT_NEAR(p.x, tuned.x, 0.06f * -tuned.z) << c.name;
        // This has to come before the longer rise below, which starts by setting the angles back
        // to zero.
        EXPECT_NEAR(cam().localEulerAngles().x, tunedTilt, 0.05f) << c.name;
        // And it reaches the depth limit within the same time.
        EXPECT_LE(rise(c, 1.8f).z, -18) << c.name;
    }
}

TEST_F(MovementCameraTest, ComesBackHalfASecondAfterTheRiseToTheRidersRestingPlace) {
    frames(1);
    rising(true);
    frames(60);
    rising(false);
    // One frame on the ground is enough to schedule the return, but not to begin it.
    frames(1);
    EXPECT_TRUE(camera.isInvoking("backPosition"));
    EXPECT_FALSE(camera.back);
    const Vector3 pulled = cam().localPosition();
    seconds(0.45f);
    expectNear(cam().localPosition(), pulled, 1e-5f);  // waiting
    // 0.45 s and 0.1 s more pass the half second, so the return has begun. The step is back at
    // zero by then, which makes the next rise start slowly again.
    seconds(0.1f);
    EXPECT_TRUE(camera.back);
    EXPECT_EQ(camera.velocityZoomOut, 0);

    seconds(8);
    expectNear(cam().localPosition(), {0, 0, 0}, 1e-2f);
    expectNear(cam().localEulerAngles(), {0, 0, 0}, 1e-2f);
    EXPECT_NEAR(view.fieldOfView, 60, 1e-2f);

    // With one rider aboard the camera rests at (5, 0, -5).
    camera.changeZoom(1);
    // No new rise is needed: changing the rider count alone sends the resting camera to its new
    // place.
    seconds(8);
    expectNear(cam().localPosition(), {5, 0, -5}, 1e-2f);
}

TEST_F(MovementCameraTest, EachRiderSetsItsRestingDepthAndOtherCountsKeepIt) {
    struct Case {
        int riders;
        float depth;
    };
    // The order matters, since one camera goes through all the cases. 3 and -1 follow 2 and must
    // keep its -10, and 7 follows 0 and must keep its 0.
    const Case cases[] = {{1, -5}, {2, -10}, {3, -10}, {-1, -10}, {0, 0}, {7, 0}};
    for (const Case& c : cases) {
        camera.changeZoom(c.riders);
        EXPECT_EQ(camera.valueZoom, c.depth) << c.riders << " riders";
    }
}

TEST_F(MovementCameraTest, DuringSlowMotionAJumpNeitherPullsBackNorSchedulesTheReturn) {
    // The flag is set directly, without startBulletTimeCamera, so no swoop moves the lens. Outside
    // slow motion, 30 rising frames would pull it back 0.002 x 30 x 31 = 1.86.
    camera.bulletTime = true;
    rising(true);
    frames(30);
    expectNear(cam().localPosition(), {0, 0, 0}, 1e-6f);
    rising(false);
    frames(30);
    EXPECT_FALSE(camera.isInvoking("backPosition"));
    EXPECT_FALSE(camera.back);
    // The landing went by during slow motion without scheduling anything. Once slow motion stops,
    // one frame is enough for the return to be scheduled.
    camera.stopBulletTimeCamera();
    frames(1);
    EXPECT_TRUE(camera.isInvoking("backPosition"));
}

TEST_F(MovementCameraTest, SlowMotionSwoopsOutAndComesBackBeforeItEnds) {
    buy(-1, 0, -1);
    // The times below rest on these 4 seconds, so the test stops here if the power-up lasts any
    // other time.
    ASSERT_EQ(dataGame->AddPowerUpOfType(DataGame::PT_BULLET_TIME, 0), 4);
    frames(1);
    camera.startBulletTimeCamera(1);
    EXPECT_TRUE(camera.bulletTime);
    EXPECT_EQ(camera.restTime, 0.9f);
    seconds(1);
    expectNear(cam().localPosition(), {-18, 0, camera.ZoomBulletTime}, 1e-4f);
    // Back from 4 + 1 - 0.9 = 4.1 s on, over 0.9 s.
    seconds(3);
    expectNear(cam().localPosition(), {-18, 0, camera.ZoomBulletTime}, 1e-4f);
    // This brings the total to 5.1 s. The return runs from 4.1 s to 5.0 s, so it is over with 0.1
    // s to spare.
    seconds(1.1f);
    expectNear(cam().localPosition(), {0, 0, 0}, 1e-4f);
}

TEST_F(MovementCameraTest, TheSwoopRunsInScaledTime) {
    buy(-1, 0, -1);
    dataGame->AddPowerUpOfType(DataGame::PT_BULLET_TIME, 0);
    frames(1);
    engine::Time::setTimeScale(0.5f);
    camera.startBulletTimeCamera(0);
    seconds(0.9f);
    EXPECT_GT(cam().localPosition().x, -17.5f);  // half-way in game time
    // 1.9 s have now passed on the clock, which is 0.95 s of game time at half speed and just past
    // the 0.9 s of the swoop.
    seconds(1.0f);
    expectNear(cam().localPosition(), {-18, 0, camera.ZoomBulletTime}, 1e-4f);
}

TEST_F(MovementCameraTest, TheReturnStartsEarlierWithRidersAboard) {
    struct Case {
        int riders;
        float restTime;
    };
    // The rider count has to be set before the swoop starts, because the start picks restTime from
    // it. The value is there at once, with no frame in between, and does not follow the count
    // evenly: one rider gives the lowest.
    for (const Case c : {Case{0, 0.9f}, Case{1, 0.75f}, Case{2, 0.85f}}) {
        camera.changeZoom(c.riders);
        camera.startBulletTimeCamera(0);
        EXPECT_EQ(camera.restTime, c.restTime) << c.riders << " riders";
    }
}

TEST_F(MovementCameraTest, BackgroundsFollowTheRigAndScrollWithTheCartsSpeed) {
    auto& layer = world.createObject("Background1");
    // The layer's own x and y become its distance from the rig, while its depth of 50 stays as
    // placed.
    layer.transform().setPosition({5, -3, 50});
    auto& renderer = layer.addComponent<engine::MeshRenderer>();
    renderer.sharedMaterial = std::make_shared<engine::Material>("sky");
    camera.background1 = layer.transform();
    camera.background1Speed = 2;

    frames(10);
    const Vector3 r = rig.transform().position();
    expectNear(layer.transform().position(), {r.x + 5, r.y - 3, 50}, 1e-4f);
    // Each frame: time scale x speed 45 x 2 x 0.001.
    EXPECT_NEAR(camera.tilingXBackground1, 1 + 10 * 0.09f, 1e-3f);
    EXPECT_NEAR(renderer.sharedMaterial->mainTextureOffset.x, camera.tilingXBackground1, 1e-6f);
    EXPECT_EQ(renderer.sharedMaterial->mainTextureOffset.y, 1);
    // The changed name shows that the renderer now holds an instance and not the "sky" material it
    // was given.
    EXPECT_EQ(renderer.sharedMaterial->name, "sky (Instance)");

    // The time scale is a factor of each scroll step, so at zero the step is exactly zero and the
    // values can be compared for equality.
    engine::Time::setTimeScale(0);
    const float stopped = camera.tilingXBackground1;
    frames(10);
    EXPECT_EQ(camera.tilingXBackground1, stopped);
}

TEST_F(MovementCameraTest, GameOverGlidesToTheNewTargetAndStopsFollowing) {
    frames(10);
    // Taken before the target changes, because the glide keeps this height and counts its 20 of
    // depth from here.
    const Vector3 before = rig.transform().position();
    auto& tableau = world.createObject("GameOver");
    tableau.transform().setPosition({200, 0, 0});
    camera.changeTarget(tableau.transform());
    EXPECT_FALSE(camera.isUpdate);
    EXPECT_TRUE(camera.isCameraChange);
    EXPECT_EQ(camera.target.get(), &tableau.transform());
    seconds(2.7f);
    expectNear(rig.transform().position(), {205, before.y, before.z + 20}, 1e-3f);
}

// A rig resting nearer the track glides in only so far that the caught riders stay in front of
// it: by 20 it would reach the track's own depth and show the backdrop from inside the ground.
TEST_F(MovementCameraTest, GameOverStopsShortOfTheRidersWhenTheRigRestsNear) {
    // The rig moves in by 20 but stops 10 short of the riders, and it does not back away if it is
    // already nearer. From -20 with riders at 4, a full glide would end at 0, so it stops at 4 -
    // 10 = -6. From -8 with riders at 0, the stop would be -10, behind the rig, so it stays.
    const struct {
        float tableauZ, rigZ, endZ;
    } cases[] = {{0, -38, -18}, {0, -20, -10}, {0, -8, -8}, {4, -20, -6}};
    for (const auto& c : cases) {
        frames(2);
        // Following is switched off before the rig is placed, or the next frame could carry it
        // back to the cart.
        camera.isUpdate = false;
        rig.transform().setPosition({0, 7, c.rigZ});
        auto& tableau = world.createObject("GameOver");
        tableau.transform().setPosition({50, 0, c.tableauZ});
        camera.changeTarget(tableau.transform());
        seconds(2.7f);
        EXPECT_NEAR(rig.transform().position().z, c.endZ, 1e-3f) << "rig at " << c.rigZ << ", riders at " << c.tableauZ;
    }
}

TEST(MovementCameraMenu, InTheMainMenuTheCameraWaitsToBeSwitchedOn) {
    engine::World world;
    world.registerScene("Intro", [](engine::World&) {});
    // The scene is loaded before the camera exists, so the camera already finds itself in "Intro"
    // on its first frame.
    world.loadScene("Intro");
    auto& target = world.createObject("target");
    auto& camera = world.createObject("rig").addComponent<MovementCamera>();
    camera.target = target.transform();
    world.frame(1.0f / 60);
    EXPECT_FALSE(camera.isUpdate);
    target.transform().setPosition({30, 0, 0});
    world.frame(1.0f / 60);
    EXPECT_EQ(camera.transform().position().x, 0);
    camera.cameraUpdate(true);
    world.frame(1.0f / 60);
    // The rig jumps to the target in a single frame with no glide, which is why exact equality
    // holds.
    EXPECT_EQ(camera.transform().position().x, 30 + DataGame::GetInstance()->offset().x);
}

TEST(MovementCameraContent, ShippedValuesReadAndABadTextChangesNothing) {
    engine::World world;
    auto& camera = world.createObject("rig").addComponent<MovementCamera>();
    ASSERT_TRUE(camera.loadContentFromResource());
    EXPECT_LT(camera.ZoomBulletTime, 0);  // the swoop goes out, behind the resting place
    EXPECT_GT(camera.background1Speed, 0);
    const float zoom = camera.ZoomBulletTime;
    const float speed = camera.background1Speed;
    // The two valid numbers come before the bad text on purpose: a loader that stored values as it
    // read them would leave 3 and 9 behind.
    EXPECT_FALSE(camera.loadContent(R"({"ZoomBulletTime": 3, "background1Speed": 9, "background2Speed": "fast"})"));
    EXPECT_EQ(camera.ZoomBulletTime, zoom);
    EXPECT_EQ(camera.background1Speed, speed);
}

}  // namespace
