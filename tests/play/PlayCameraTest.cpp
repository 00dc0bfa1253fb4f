// The chase camera of the play scene follows the cart it was handed: a jump pulls it back and
// tilts it down while the cart rises, and it comes back to its resting place after.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Storage.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "ride/MovementCamera.h"
#include "ride/MovementCar.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class PlayCamera : public ::testing::Test {
protected:
    TempFolder data;
    engine::World world;
    engine::ScriptedInputSource* input = nullptr;

    void SetUp() override {
        world.storage().setFolder(data.path());
        auto source = std::make_unique<engine::ScriptedInputSource>();
        input = source.get();
        engine::InputSystem::of(world).setSource(std::move(source));
        // No hint card may freeze the ride under the test.
        SGamePackageSaveNew::GetInstance()->tutorialState = ~0;
        registerGameScenes(world);
        world.loadScene("PlayScene");
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    MovementCar& car() { return *world.findObjectOfType<MovementCar>(); }
    MovementCamera& chase() { return *world.findObjectOfType<MovementCamera>(); }
    engine::Transform& lens() { return chase().cameraMain->transform(); }
};

}  // namespace

TEST_F(PlayCamera, AJumpPullsTheCameraBackWhileTheCartRisesAndItComesBackAfter) {
    // The start turbo over and the cart riding the ground, with the camera at rest.
    run(240);
    ASSERT_FALSE(car().backFloor);
    ASSERT_LT(lens().localPosition().magnitude(), 0.5f);
    ASSERT_EQ(lens().localEulerAngles().x, 0);

    input->press(engine::InputSystem::of(world).frameIndex(), engine::KeyCode::Space);
    run(1);
    ASSERT_TRUE(car().Ascendent);
    int rising = 0;
    while (car().Ascendent && rising < 240) {
        run(1);
        ++rising;
    }
    ASSERT_GT(rising, 10);
    // Back, to the right and down by the growing step, and tilted further down.
    const engine::Vector3 pulled = lens().localPosition();
    EXPECT_LT(pulled.z, -0.002f * static_cast<float>(rising * rising) / 2);
    EXPECT_GT(pulled.x, 0);
    EXPECT_LT(pulled.y, 0);
    EXPECT_GT(lens().localEulerAngles().x, 0.5f);
    EXPECT_GT(chase().cameraMain->fieldOfView, 60);

    // Landed and a few seconds on, it rests where it started.
    run(300);
    EXPECT_LT(lens().localPosition().magnitude(), 0.5f);
}
