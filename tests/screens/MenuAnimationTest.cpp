// The small controllers around the menus: the key-found interlude of a run, the credits, the
// two-position switch and the conversion of a canvas to proportional anchors.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/UiInputRouter.h"
#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/TutorialData.h"
#include "ride/DemoScene.h"
#include "ride/MovementCamera.h"
#include "scenes/SceneRegistry.h"
#include "screens/SDragComponent.h"
#include "screens/ScreenKeyLogic.h"
#include "screens/UICreditsAnimatorCtr.h"
#include "screens/anchors.h"
#include "services/SScenesManager.h"
#include "services/UIKit.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/services/ScreenDriver.h"

using engine::KeyCode;

namespace {

// Drives the menu controllers and checks what they leave in positions, scene names, time scale and
// save flags. Some tests build a bare world around one component, others register the game's
// scenes and let the built scene run. frames() steps the world at 60 frames a second, so 120 of
// them are two unscaled seconds. The switch and the anchor conversion share the DragSwitch
// fixture, which works on a 1920 by 1080 screen.
void frames(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
}

TEST(ScreenKeyLogic, TheInterludeFreezesTheRunAndOpensTheChestHintOnlyTheFirstTime) {
    engine::World world;
    auto& rig = world.createObject("Camera");
    auto& camera = rig.addComponent<MovementCamera>();
    camera.isUpdate = true;
    auto& screen = world.createObject("ScreenKey");
    // The object is off while the component is added and the camera wired, so switching it on
    // later starts the interlude with cameraMain already set.
    screen.setActive(false);
    auto& logic = screen.addComponent<ScreenKeyLogic>();
    logic.cameraMain = camera;
    SGamePackageSaveNew::GetInstance()->tutorialState = 1;

    screen.setActive(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FALSE(camera.isUpdate);
    // Stands in for the animation reaching its end, and must undo what activation did to the time
    // scale and the camera.
    logic.EndAnimation();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(camera.isUpdate);
    EXPECT_FALSE(screen.activeSelf());
    // The flag is added to the bits already there, so the 1 survives.
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->tutorialState, 1 | TutorialData::COFRES);

    SGamePackageSaveNew::GetInstance()->tutorialState = TutorialData::COFRES;  // seen already
    screen.setActive(true);
    logic.EndAnimation();
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->tutorialState, TutorialData::COFRES);
}

TEST(ScreenKeyLogic, ThePlaySceneShowsTheInterludeAndItsAnimationEndsIt) {
    TempFolder data;
    engine::World world;
    world.storage().setFolder(data.path());
    registerGameScenes(world);
    world.loadScene("PlayScene");
    frames(world, 2);
    DemoScene* scene = DemoScene::instance();
    ASSERT_NE(scene, nullptr);
    engine::GameObject* screen = scene->ScreenKey.get();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    screen->setActive(true);
    // One second in, the screen must still be up; after three in total it must be gone, so the
    // animation ends between 60 and 180 frames. It gets there only because it advances on time
    // that a scale of 0 does not stop.
    frames(world, 60);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);  // the run stands still, the animation goes on
    EXPECT_TRUE(screen->activeSelf());
    frames(world, 120);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(screen->activeSelf());
}

// --- credits ----------------------------------------------------------------------------------

TEST(Credits, TheCreditsRollAndBackReturnsToTheMenu) {
    TempFolder data;
    engine::World world;
    ScreenDriver driver(world, 1280, 720);
    world.storage().setFolder(data.path());
    registerGameScenes(world);
    // Intro goes on first, which gives Escape a scene to come back to.
    SScenesManager::GetInstance()->PushScene(SN_INTRO);
    frames(world, 2);
    SScenesManager::GetInstance()->PushScene(SN_CREDITS);
    frames(world, 3);
    ASSERT_EQ(SScenesManager::GetInstance()->getCurrentScene(), "Credits");
    engine::GameObject* canvas = engine::GameObject::Find("UI/Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getComponent<engine::Animator>()->currentStateName(0), "logo_credit");
    // Two seconds from here the roll must be over 50 units higher, more than 25 a second on
    // average.
    const float rollStart = UIKit::child(canvas, "Viewport/Roll")->transform().localPosition().y;
    frames(world, 120);
    EXPECT_GT(UIKit::child(canvas, "Viewport/Roll")->transform().localPosition().y, rollStart + 50);  // it rolls
    driver.key(KeyCode::Escape);
    EXPECT_EQ(SScenesManager::GetInstance()->getCurrentScene(), "Intro");
    EXPECT_NE(engine::GameObject::Find("UI/Canvas/Play"), nullptr);
}

// --- the two-position switch ---------------------------------------------------------------------

class DragSwitch : public uitest::UiFixture {
protected:
    SDragComponent* drag = nullptr;
    engine::GameObject* knob = nullptr;
    // The positions are set before the component is added, and its two references before the first
    // frame, because the end stops follow from where knob and track stand: 960 - 150 = 810 and,
    // mirrored, 960 + 150 = 1110.
    void SetUp() override {
        makeScreen(1920, 1080);
        auto& track = imageElement("Track", {0, 0}, {400, 80});
        knob = &imageElement("Knob", {-150, 0}, {80, 80}, &track.gameObject()).gameObject();
        // World x: the track's centre at 960, the knob 150 to its left.
        track.transform().setPosition({960, 540, 0});
        // Placed after the track, since the knob is its child and a later move of the track would
        // carry it along.
        knob->transform().setPosition({810, 540, 0});
        drag = &track.gameObject().addComponent<SDragComponent>();
        drag->m_BackgroundToDrag = &track.gameObject();
        drag->m_ObjectToDrag = knob;
        world.frame(1.0f / 60);
    }
    float knobX() { return knob->transform().position().x; }
};

TEST_F(DragSwitch, TheKnobFollowsThePointerBetweenItsEndsAndSnapsToOneWhenLetGo) {
    EXPECT_FLOAT_EQ(drag->m_LimitDraggableObject[0], 810);
    EXPECT_FLOAT_EQ(drag->m_LimitDraggableObject[1], 1110);
    drag->onDrag(1000);
    EXPECT_FLOAT_EQ(knobX(), 1000);
    // A pointer outside the limits is ignored, not clamped, so the knob does not jump to 1110.
    drag->onDrag(1200);  // past the end: it stays
    EXPECT_FLOAT_EQ(knobX(), 1000);
    drag->onDrag(810);  // the left end itself is outside the open interval
    EXPECT_FLOAT_EQ(knobX(), 1000);
    // The release point decides the side, not the knob: 900 is left of the centre at 960, though
    // the knob still stands at 1000.
    drag->onEndDrag(900);
    EXPECT_FLOAT_EQ(knobX(), 810);
    drag->onEndDrag(960);  // exactly over the centre: the right end
    EXPECT_FLOAT_EQ(knobX(), 1110);
}

// --- proportional anchors -----------------------------------------------------------------------

TEST_F(DragSwitch, AConvertedCanvasKeepsEveryElementInPlaceAndScalesWithTheScreen) {
    auto& panel = element("Panel", {200, -100}, {800, 400});
    // Anchored and pivoted at the top right of a parent that is converted too, so its place must
    // survive both changes.
    auto& corner = element("Corner", {0, 0}, {100, 50}, &panel.gameObject());
    corner.anchorMin = corner.anchorMax = {1, 1};
    corner.pivot = {1, 1};
    corner.anchoredPosition = {-20, -10};
    auto& moved = element("Moved", {-100, 50}, {120, 60}, &panel.gameObject());
    moved.transform().setLocalPosition({30, -20, 0});  // slid by a tween
    // Taken before convert() rewrites the anchors, as the reference for the in-place check and the
    // half-size check.
    const engine::Rect2D before[] = {panel.screenRect(), corner.screenRect(), moved.screenRect()};

    auto& conv = canvasObject->addComponent<anchors>();
    conv.m_Canvas = canvasObject;
    conv.convert();
    const engine::Rect2D after[] = {panel.screenRect(), corner.screenRect(), moved.screenRect()};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(uitest::near(after[i], before[i], 0.05f)) << i;
    // The left edge is 960 + 200 less half the width of 800, so 760 of 1920 or about 0.396; the
    // lower edge is 240 of 1080, about 0.222.
    EXPECT_TRUE(uitest::near(panel.anchorMin, {(960 + 200 - 400) / 1920.0f, (540 - 100 - 200) / 1080.0f}, 1e-4f));
    // No size is left beyond the anchors, so the panel is purely a share of its parent.
    EXPECT_TRUE(uitest::near(panel.sizeDelta, {0, 0}));

    // Half the screen: everything half the size, in the same place relative to it.
    world.service<engine::Device>().setScreenSize(960, 540);
    // In this mode the scaler does not follow the screen size, so the halving has to come from the
    // anchors: x 760 becomes 380 and the width 800 becomes 400.
    canvasObject->getComponent<engine::CanvasScaler>()->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    engine::Rect2D half = panel.screenRect();
    EXPECT_TRUE(uitest::near(half, {before[0].x / 2, before[0].y / 2, before[0].width / 2, before[0].height / 2}, 0.05f));
}

}  // namespace
