// The ride's touches and the display's buttons over it: a touch that a button takes is the
// button's alone, while one beside the buttons is still the cart's.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "ride/MovementCar.h"
#include "ride/UIGameAnimatorCtr.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/play/HintsSeen.h"
#include "tests/services/ScreenDriver.h"

namespace {

class RideTouches : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setQuiet(true);
        everyHintSeen(data);
        world.storage().setFolder(data.path());
        world.setSeed(1);
        registerGameScenes(world);
        world.loadScene("PlayScene");
        driver.frames(90);  // rolling along the ground, free to jump
        ASSERT_TRUE(car().canJump);
        ASSERT_FALSE(car().Ascendent);
    }
    void TearDown() override { engine::log::setQuiet(false); }
    MovementCar& car() { return *PlaySceneStats::instance()->car(); }

    TempFolder data;
    engine::World world;
    ScreenDriver driver{world, 1280, 720};
};

}  // namespace

TEST_F(RideTouches, APressOnThePauseButtonPausesWithoutAJump) {
    driver.tap(world.find("UI"), "HUD_Game/PauseBtn");
    EXPECT_TRUE(UIGameAnimatorCtr::instance()->isPaused());
    EXPECT_FALSE(car().Ascendent) << "the cart took off on the pause button's touch";
    EXPECT_FALSE(car().keyDownPressed);
}

TEST_F(RideTouches, ATouchBesideTheButtonsIsTheCartsJump) {
    driver.input().push(engine::InputEvent::touchDown(3, {640, 300}));
    driver.frames(1);
    EXPECT_TRUE(car().Ascendent);
    EXPECT_FALSE(engine::InputSystem::of(world).isClaimed(3));
    driver.input().push(engine::InputEvent::touchUp(3, {640, 300}));
    driver.frames(1);
    EXPECT_FALSE(UIGameAnimatorCtr::instance()->isPaused());
}
