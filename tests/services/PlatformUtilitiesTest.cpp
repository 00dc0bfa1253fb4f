// The profiler and its log, the frame-rate counter, the photo key and the desktop stand-in of
// the phone-side activity.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "progress/SGamePackageSaveNew.h"
#include "services/FPS.h"
#include "services/SNativeMethods.h"
#include "services/SProfilerManager.h"
#include "services/Take_Screenshot.h"
#include "services/ToastMessage.h"
#include "services/UtilityKeys.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

// A file that cannot be opened gives an empty string just like an empty file, so tests that care
// about the difference also ask whether the file exists.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes each capture asked for during a frame when the frame ends, and remembers which
// canvases were drawn in that frame.
class FakeRenderer : public engine::Renderer {
public:
    // Only notes the path and reports success; no file exists yet when this returns. Whoever hides
    // the menus for a photo must keep them hidden until the frame has ended.
    bool capture(const std::string& path, int) override {
        pending.push_back(path);
        return true;
    }
    engine::FrameStats stats() const override { return {}; }
    const char* name() const override { return "fake"; }
    void endFrame() override {
        for (const std::string& p : pending) {
            std::ofstream(p) << "png";
            // Counted at the moment the file is written, so it tells what the photo would contain
            // and not what was visible when the key was pressed.
            canvasesInPhoto = engine::UiSystem::of(engine::World::current()).rootCanvases().size();
        }
        pending.clear();
    }
    std::vector<std::string> pending;
    // 99 means that no photo has been written. Starting at 0 would let the check for hidden menus
    // pass without any capture.
    std::size_t canvasesInPhoto = 99;
};

class PlatformUtilitiesTest : public ::testing::Test {
protected:
    // The storage folder is set before any service is asked for, so logs, preferences and photos
    // land in the temporary folder. The raw pointer is taken before the queue is handed over; the
    // input system owns it from then on.
    PlatformUtilitiesTest() {
        world.storage().setFolder(data.path());
        auto queue = std::make_unique<engine::QueueInputSource>();
        keys = queue.get();
        engine::InputSystem::of(world).setSource(std::move(queue));
    }
    // Key down and key up go into separate frames, so one press always advances the world by two
    // frames.
    void press(engine::KeyCode key) {
        keys->push(engine::InputEvent::keyDown(key));
        world.frame(1.0f / 60);
        keys->push(engine::InputEvent::keyUp(key));
        world.frame(1.0f / 60);
    }

    // Declared before the world and therefore destroyed after it, so the folder is still there
    // while the world shuts down.
    TempFolder data;
    engine::World world;
    engine::QueueInputSource* keys = nullptr;
};

TEST_F(PlatformUtilitiesTest, TheProfilerKeepsThePreviousLaunchesLog) {
    const auto log = data / "logProfiler.txt";
    const auto old = data / "logProfilerOLD.txt";
    {
        // Each block stands for one launch: its world, with the profiler in it, is gone before the
        // next one opens the same folder.
        engine::World first;
        first.storage().setFolder(data.path());
        SProfilerManager* p = SProfilerManager::GetInstance();
        EXPECT_TRUE(std::filesystem::exists(log)) << "a missing log: a new, empty one";
        EXPECT_FALSE(std::filesystem::exists(old));
        p->m_FpsResult = 29.5f;
        p->setScreenAndMethod(SN_PLAYSCREEN, "update");
        p->writeLog();
        // The expected number goes through localeFloatText, so the test does not depend on which
        // decimal sign the locale uses. Reading the file while the profiler is still alive shows
        // the flush.
        EXPECT_EQ(readAll(log), "FPS: " + localeFloatText(29.5f) + " Screen: PlayScene Method: update\n")
            << "each line is flushed at once";
    }
    {
        engine::World second;
        second.storage().setFolder(data.path());
        // Creating the profiler is what moves the former log to the old name and begins an empty
        // one; nothing has to be written first.
        SProfilerManager::GetInstance();
        EXPECT_EQ(readAll(old), "FPS: " + localeFloatText(29.5f) + " Screen: PlayScene Method: update\n");
        EXPECT_EQ(readAll(log), "");
    }
}

TEST_F(PlatformUtilitiesTest, TheOverlayComesWithF3AndLogsWhileOn) {
    world.frame(1.0f / 60);
    // The keys are heard only once this object exists, and asking for it must not create the
    // profiler along with it.
    UtilityKeys::GetInstance();
    world.frame(1.0f / 60);
    EXPECT_EQ(SProfilerManager::existing(), nullptr) << "no profiler (and no log) until asked for";
    press(engine::KeyCode::F3);
    SProfilerManager* p = SProfilerManager::existing();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->m_IsProfileEnable);
    // 130 frames at 60 a second are about 2.17 seconds, which gives two full seconds and so two
    // lines.
    for (int i = 0; i < 130; ++i) world.frame(1.0f / 60);
    EXPECT_NEAR(p->getCurrentFPS(), 60, 1);
    std::istringstream lines(readAll(data / "logProfiler.txt"));
    int count = 0;
    for (std::string line; std::getline(lines, line);) ++count;
    EXPECT_EQ(count, 2) << "one line a second";
    ASSERT_NE(world.find("ProfilerOverlay/Figures/Rate"), nullptr);
    EXPECT_EQ(world.find("ProfilerOverlay/Figures/Rate")->getComponent<engine::Text>()->text(), "60.00");
    press(engine::KeyCode::F3);
    // The second press switches the profiler off but keeps the object, which is why the pointer
    // can still be read.
    EXPECT_FALSE(p->m_IsProfileEnable);
    EXPECT_EQ(world.find("ProfilerOverlay"), nullptr) << "hidden";
}

TEST_F(PlatformUtilitiesTest, TheCounterAveragesHalfASecondScaledByTheTimeScale) {
    auto& go = world.createObject("Counter");
    auto& counter = go.addComponent<FPS>();
    counter.FPSText = go.addComponent<engine::Text>();
    // Thirty frames make half a second; one more makes sure that the period is closed and the text
    // written.
    for (int i = 0; i < 31; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(counter.FPSText->text(), "60.00");
    engine::Time::setTimeScale(0.5f);
    // 62 frames last a little over a second, so at least one whole period lies in slow motion. The
    // figure is the real rate times the time scale: 60 x 0.5 = 30.
    for (int i = 0; i < 62; ++i) world.frame(1.0f / 60);  // the last whole half second in slow motion
    EXPECT_EQ(counter.FPSText->text(), "30.00");
    // The time scale is static, so it is put back before the remaining checks and the tests that
    // follow.
    engine::Time::setTimeScale(1);

    counter.shows = FPS::Shows::RideSpeeds;
    // The speeds and the distance have decimals above one half to show that they are cut and not
    // rounded: 12.7 becomes 12 and 30.9 becomes 30.
    FPS::rideFigures() = [] { return FPS::RideFigures{12.7f, 11.2f, 30.9f, 14, 3}; };
    world.frame(1.0f / 60);
    EXPECT_EQ(counter.FPSText->text(), "Velocity Car 12\nVelocity Aliens 11\nDistance 30\nMAX 14");
    counter.shows = FPS::Shows::Level;
    world.frame(1.0f / 60);
    EXPECT_EQ(counter.FPSText->text(), "LevelScene 3");
}

TEST_F(PlatformUtilitiesTest, F12SavesAPhotoWithoutTheOverlaysNumberedAndCounted) {
    auto renderer = std::make_unique<FakeRenderer>();
    // The reference is taken before the renderer is moved into the world, which owns it
    // afterwards.
    FakeRenderer& r = *renderer;
    world.addSystem(std::move(renderer));
    UtilityKeys::GetInstance();
    auto& menu = world.createObject("Menu");
    menu.addComponent<engine::Canvas>();
    world.createObject("Main Camera").addComponent<engine::Camera>();  // the ride behind the menu
    world.frame(1.0f / 60);
    std::filesystem::create_directories(data / "Screenshots");
    // Occupies number 1 although no number has been stored yet, so the service must look at the
    // files as well and go on to 2.
    std::ofstream(data / "Screenshots" / "Screenshot_1.png") << "an older photo";

    press(engine::KeyCode::F12);
    // The press already ran the frame that takes the photo; this one leaves time for the canvases
    // to be switched on again.
    world.frame(1.0f / 60);
    EXPECT_EQ(r.canvasesInPhoto, 0u) << "the menus are not in the photo";
    EXPECT_EQ(readAll(data / "Screenshots" / "Screenshot_1.png"), "an older photo") << "never overwritten";
    EXPECT_TRUE(std::filesystem::exists(data / "Screenshots" / "Screenshot_2.png"));
    EXPECT_TRUE(menu.getComponent<engine::Canvas>()->enabled()) << "back the frame after";
    ToastMessage* toast = ToastMessage::ensure();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->showing());
    EXPECT_NE(toast->text().find("Screenshots/Screenshot_2.png"), std::string::npos) << toast->text();
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->getAchievementValue(TAKE_PHOTO), 1);
    // One photo counts towards both entries, the single one and the one for ten.
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->getAchievementValue(TAKE_PHOTOX10), 1);

    // The next number survives the process.
    engine::Preferences prefs(world.storage());
    // The stored value is the next number to use: after photo 2 it is 3.
    EXPECT_EQ(prefs.getInt(Take_Screenshot::kIndexKey), 3);
    // 200 frames are about 3.3 seconds, longer than the message stays.
    for (int i = 0; i < 200; ++i) world.frame(1.0f / 60);
    EXPECT_FALSE(toast->showing()) << "the confirmation goes by itself";
}

// No renderer is added here, so there is nothing to capture from. The player still gets a message,
// but the achievement must not move.
TEST_F(PlatformUtilitiesTest, WithoutAScreenThereIsNoPhotoAndNothingCounts) {
    UtilityKeys::GetInstance();
    world.frame(1.0f / 60);
    press(engine::KeyCode::F12);
    EXPECT_EQ(SGamePackageSaveNew::GetInstance()->getAchievementValue(TAKE_PHOTO), 0);
    ASSERT_NE(ToastMessage::ensure(), nullptr);
    EXPECT_TRUE(ToastMessage::ensure()->showing());
}

TEST_F(PlatformUtilitiesTest, ThePermissionAnswerComesAFrameLater) {
    SNativeMethods* native = SNativeMethods::GetInstance();
    EXPECT_EQ(native->gameObject().name(), "SNativeMethods");
    std::vector<bool> answers;
    SNativeMethods::PermissionRequestCallback().add([&](bool granted) { answers.push_back(granted); });
    native->requestPermission(SNativeMethods::WRITE_EXTERNAL_STORAGE_PERMISSION);
    // Nothing has arrived straight after the request, so callers cannot rely on an answer before
    // the next frame.
    EXPECT_TRUE(answers.empty());
    world.frame(1.0f / 60);
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The activity's answer arrives as a message to the object by name.
    world.find(SNativeMethods::KIPU_PERMISSION_GRANTER)
        ->sendMessage("permissionRequestCallbackInternal", {std::string(SNativeMethods::PERMISSION_DENIED)});
    // No frame runs in between: the message calls the callback directly, and the denial is added
    // as false after the earlier true.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
