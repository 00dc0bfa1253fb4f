// The ride on the frame times a window has on a busy machine, slow, fast or uneven: the bot
// rides as it does in a window, and the camera must keep the jumping cart and the ground it
// will land on in the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "app/ScreenBot.h"
#include "app/UiInputRouter.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "ride/FramingMeter.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/play/HintsSeen.h"

namespace {

struct QuietLog {
    QuietLog() { engine::log::setQuiet(true); }
    ~QuietLog() { engine::log::setQuiet(false); }
};

// `seconds` of a bot ride from the play scene, each frame as long as the next entry of
// `pattern` (repeated); what the framing meter measured.
FramingMeter::Figures ride(const std::vector<float>& pattern, std::uint64_t seed, float seconds) {
    QuietLog quiet;
    TempFolder data;
    everyHintSeen(data);
    CommandLine cl = CommandLine::parse(
        {"--headless", "--autoplay", "--seed", std::to_string(seed), "--data-dir", data.path().string()});
    engine::World world;
    EXPECT_TRUE(configureWorld(world, cl));
    std::string error;
    std::optional<RideInput> input = prepareRide(world, cl, nullptr, error);
    EXPECT_TRUE(input && input->queue) << error;
    if (!input || !input->queue) return {};
    world.addSystem(std::make_unique<UiInputRouter>());
    registerGameScenes(world);
    auto& device = world.service<engine::Device>();
    ScreenBot bot(seed, {static_cast<float>(device.screenWidth()), static_cast<float>(device.screenHeight())}, false);
    world.sceneLoaded.add([&](const std::string& name) { bot.entered(name); });
    world.loadScene("PlayScene");
    float t = 0;
    for (std::size_t i = 0; t < seconds; ++i) {
        const float dt = pattern[i % pattern.size()];
        bot.step(world, *input->queue);
        world.frame(dt);
        t += dt;
    }
    const FramingMeter* meter = world.findObjectOfType<FramingMeter>();
    return meter ? meter->figures() : FramingMeter::Figures{};
}

}  // namespace

TEST(UnevenFramesRide, TheCartAndTheGroundBelowItStayInThePictureAtAnyFrameRate) {
    struct Case {
        const char* name;
        std::vector<float> pattern;
    };
    const Case cases[] = {
        {"60 a second", {1.0f / 60}},
        {"20 a second", {1.0f / 20}},
        {"27 a second, uneven", {0.05f, 0.03f, 0.03f}},
        {"144 a second", {1.0f / 144}},
        {"hitches", {1.0f / 100, 1.0f / 100, 0.07f}},
    };
    for (std::uint64_t seed : {3u, 5u}) {
        for (const Case& c : cases) {
            const FramingMeter::Figures f = ride(c.pattern, seed, 120);
            const std::string what = c.name + std::string(", seed ") + std::to_string(seed);
            ASSERT_GT(f.jumps, 30) << what << ": the ride jumps";
            EXPECT_GE(f.groundInViewShare(), 0.998) << what;
            EXPECT_LE(f.jumpsGroundLost, 1) << what;
            EXPECT_GE(static_cast<double>(f.cartInView) / static_cast<double>(f.jumpFrames), 0.99) << what;
        }
    }
}
