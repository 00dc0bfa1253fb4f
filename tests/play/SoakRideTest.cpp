// A long bot ride holds what it needs and no more: pools fill early and then serve, terrain
// and props are released behind the view, so the live objects stop growing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/play/HintsSeen.h"

namespace {

// Minutes of every nut and combo on the log would cost more than the ride.
struct QuietLog {
    QuietLog() { engine::log::setQuiet(true); }
    ~QuietLog() { engine::log::setQuiet(false); }
};


HeadlessRide botRide(const TempFolder& data, int minutes) {
    QuietLog quiet;
    everyHintSeen(data);
    CommandLine cl = CommandLine::parse({"--headless", "--autoplay", "--dev", "--seed", "6", "--seconds",
                                         std::to_string(minutes * 60), "--data-dir", data.path().string()});
    EXPECT_EQ(cl.error, "");
    return runHeadlessRide(cl, "PlayScene");
}

}  // namespace

TEST(SoakRide, LiveObjectsStayFlatOverMinutesOfRiding) {
    TempFolder data;
    HeadlessRide r = botRide(data, 6);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const Summary& s = r.summary;
    ASSERT_EQ(s.samples.size(), 6u);
    for (std::size_t i = 0; i < s.samples.size(); ++i) EXPECT_EQ(s.samples[i].minute, static_cast<int>(i) + 1);
    const Summary::Sample& early = s.samples[1];  // minute 2: the pools have mostly filled
    const Summary::Sample& late = s.samples[5];   // minute 6
    // Flat counts say nothing if the cart has stopped: it must cover real ground meanwhile.
    ASSERT_GT(late.distance - early.distance, 3000) << "the cart no longer rides";
    // Pools grow to what the busiest stretch of track needs and what is in view varies, so
    // the counts wander by a few dozen; a leak of props or terrain adds hundreds a minute.
    EXPECT_NEAR(late.objects, early.objects, 48);
    EXPECT_NEAR(late.components, early.components, 130);
    EXPECT_GE(s.liveObjectsMax, late.objects);
    EXPECT_GE(s.liveComponentsMax, late.components);
    EXPECT_GT(s.physicsBodies, 0);
    EXPECT_GT(s.physicsColliders, s.physicsBodies);
#if defined(__linux__)
    ASSERT_GT(early.rssKb, 0);
    EXPECT_GE(s.rssKbMax, s.rssKb);
#endif
}

TEST(SoakRide, TheSummaryListsTheLiveFiguresAndTheSamples) {
    TempFolder data;
    HeadlessRide r = botRide(data, 1);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    nlohmann::json j = nlohmann::json::parse(r.summary.toJson());
    for (const char* key : {"liveObjects", "liveObjectsMax", "liveComponents", "liveComponentsMax", "physicsBodies",
                            "physicsColliders", "particles", "rssKb", "rssKbMax", "samples"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["liveObjects"], r.summary.liveObjects);
    EXPECT_GT(j["liveObjects"].get<long>(), 0);
    ASSERT_EQ(j["samples"].size(), 1u);
    const auto& first = j["samples"][0];
    EXPECT_EQ(first["minute"], 1);
    EXPECT_GT(first["objects"].get<long>(), 0);
    EXPECT_GT(first["distance"].get<int>(), 0);
#if defined(__linux__)
    EXPECT_GT(first["rssKb"].get<long>(), 0);
#else
    EXPECT_TRUE(first["rssKb"].is_null());
#endif
}
