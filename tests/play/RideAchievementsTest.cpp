// A ride played by the bot reaches catalogue achievements through the ride's own events.
#include <gtest/gtest.h>

#include <memory>

#include "app/BotPlayer.h"
#include "app/BotView.h"
#include "app/Run.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "scenes/PlaySceneStats.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

// Lets a seeded bot ride the real play scene for at most ninety simulated seconds, then reads the
// achievement values out of the save. In each frame the bot observes the world and queues its
// input before the world advances by a sixtieth of a second, so that frame can already act on it.
TEST(RideAchievements, ABotRideCountsItsPosesJumpsAndDistance) {
    TempFolder data;
    engine::World world;
    world.storage().setFolder(data.path());
    world.setSeed(5);
    engine::AudioSystem::install(world, engine::AudioSystem::silentDevice(world));
    auto queue = std::make_unique<engine::QueueInputSource>();
    // The reference is taken before ownership moves to the input system; the queue itself stays
    // where it is on the heap, so the bot can go on filling it.
    engine::QueueInputSource& input = *queue;
    engine::InputSystem::of(world).setSource(std::move(queue));
    applyDevSetup();  // both riders: they board and the cart turns faster
    registerGameScenes(world);
    world.loadScene("PlayScene");
    auto& device = world.service<engine::Device>();
    BotPlayer bot(5, {static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())});
    for (int frame = 0; frame < 90 * 60; ++frame) {
        bot.step(BotView::observe(world), input);
        world.frame(1.0f / 60);
        // The ride may end early, so the distance expected below follows from how far the bot
        // really got: 480 m expects 0, 500 m expects 1.
        if (PlaySceneStats* stats = PlaySceneStats::instance(); stats && stats->aliensCaught()) break;
    }
    ASSERT_NE(PlaySceneStats::instance(), nullptr);
    const SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    EXPECT_EQ(save.getAchievementValue(STRIKE_POSE), 1);
    EXPECT_EQ(save.getAchievementValue(JUMP_BACKWARD), 1);
    EXPECT_EQ(save.getAchievementValue(DISTANCE_500), PlaySceneStats::instance()->distance() >= 500 ? 1 : 0);
    EXPECT_EQ(save.getAchievementValue(TAKE_PHOTO), 0) << "nobody took a photo";
}
