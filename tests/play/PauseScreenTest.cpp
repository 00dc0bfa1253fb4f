// The pause button and the pause screen, worked by touches as a player works them: a touch
// that a button takes is the button's alone (one beside the buttons is still the cart's), and
// the pause screen's camera takes a photo of the ride under it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "ride/MovementCar.h"
#include "ride/UIGameAnimatorCtr.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "services/ToastMessage.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/play/HintsSeen.h"
#include "tests/services/ScreenDriver.h"

namespace {

// Writes what it is asked to capture as the frame ends.
class PhotoRenderer : public engine::Renderer {
public:
    bool capture(const std::string& path, int) override {
        pending_.push_back(path);
        return true;
    }
    engine::FrameStats stats() const override { return {}; }
    const char* name() const override { return "photo"; }
    void endFrame() override {
        for (const std::string& p : pending_) std::ofstream(p) << "png";
        pending_.clear();
    }

private:
    std::vector<std::string> pending_;
};

class PauseScreen : public ::testing::Test {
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

TEST_F(PauseScreen, APressOnThePauseButtonPausesWithoutAJump) {
    driver.tap(world.find("UI"), "HUD_Game/PauseBtn");
    EXPECT_TRUE(UIGameAnimatorCtr::instance()->isPaused());
    EXPECT_FALSE(car().Ascendent) << "the cart took off on the pause button's touch";
    EXPECT_FALSE(car().keyDownPressed);
}

TEST_F(PauseScreen, ATouchBesideTheButtonsIsTheCartsJump) {
    driver.input().push(engine::InputEvent::touchDown(3, {640, 300}));
    driver.frames(1);
    EXPECT_TRUE(car().Ascendent);
    EXPECT_FALSE(engine::InputSystem::of(world).isClaimed(3));
    driver.input().push(engine::InputEvent::touchUp(3, {640, 300}));
    driver.frames(1);
    EXPECT_FALSE(UIGameAnimatorCtr::instance()->isPaused());
}

TEST_F(PauseScreen, TheCameraTakesAPhotoOfTheRideAndSaysSo) {
    world.addSystem(std::make_unique<PhotoRenderer>());
    driver.tap(world.find("UI"), "HUD_Game/PauseBtn");
    ASSERT_TRUE(UIGameAnimatorCtr::instance()->isPaused());
    driver.frames(40);  // the pause screen has come in
    driver.tap(world.find("UI"), "HUD_Pause/Panel/Photo");
    driver.frames(2);
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Screenshots" / "Screenshot_1.png"));
    ToastMessage* toast = ToastMessage::ensure();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->showing());
    EXPECT_NE(toast->text().find("Screenshot_1.png"), std::string::npos) << toast->text();
    EXPECT_TRUE(UIGameAnimatorCtr::instance()->isPaused()) << "the photo leaves the game paused";
}
