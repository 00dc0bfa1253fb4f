// The bot's touches for the situations of a ride.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BotPlayer.h"
#include "engine/input/QueueInputSource.h"

namespace {

using engine::InputEventType;

// The plain starting view: 45 units per second forward and the ground at 1.1, the distance at
// which the cart rests. Each test changes only the fields its situation needs.
BotView riding() {
    BotView v;
    v.riding = true;
    v.cartVelocity = {45, 0, 0};
    v.groundDistance = 1.1f;
    v.gravity = 10;
    return v;
}

BotView airborne(float groundDistance, float vy, float heading, float spun) {
    BotView v = riding();
    v.groundDistance = groundDistance;
    v.cartVelocity.y = vy;
    v.heading = heading;
    v.spun = spun;
    v.spinning = true;
    return v;
}

// One frame of the bot; the events it pushed, as short words.
std::vector<std::string> step(BotPlayer& bot, const BotView& v) {
    // A new queue for each call, so the result holds this frame's events alone and an empty list
    // means the bot did nothing.
    engine::QueueInputSource q;
    bot.step(v, q);
    std::vector<std::string> out;
    for (const auto& e : q.pollEvents(0)) {
        switch (e.type) {
        case InputEventType::TouchDown: out.push_back("down"); break;
        case InputEventType::TouchMove: out.push_back("move"); break;
        case InputEventType::TouchUp: out.push_back("up"); break;
        default: out.push_back("other"); break;
        }
    }
    return out;
}

using Events = std::vector<std::string>;

}  // namespace

TEST(BotPlayer, TapsThroughAStallAndThroughMudOneFrameDownOneFrameUp) {
    for (bool mud : {false, true}) {
        // A new bot for each pass, so that presses() counts from zero.
        BotPlayer bot(1, {1280, 720});
        BotView v = riding();
        (mud ? v.inMud : v.stalled) = true;
        EXPECT_EQ(step(bot, v), Events{"down"});
        EXPECT_EQ(step(bot, v), Events{"up"});
        EXPECT_EQ(step(bot, v), Events{"down"}) << "a second press: two end a stall";
        EXPECT_EQ(step(bot, v), Events{"up"});
        EXPECT_EQ(bot.presses(), 2);
    }
}

TEST(BotPlayer, JumpsAnObstacleCloseAheadAndLetsGoWhenTheRideEnds) {
    BotPlayer bot(1, {1280, 720});
    BotView v = riding();
    v.time = 0.01f;  // too soon after the start for a trick
    // 200 units at 45 per second are over 4 s away.
    v.obstacleAhead = 200;
    EXPECT_EQ(step(bot, v), Events{}) << "far away";
    v.obstacleAhead = 10;  // 45 u/s: less than 0.3 s away
    EXPECT_EQ(step(bot, v), Events{"down"});
    // The ride ends while the finger is still down. The bot must release it once, and then has
    // nothing left to send.
    BotView over = v;
    over.riding = false;
    EXPECT_EQ(step(bot, over), Events{"up"});
    EXPECT_EQ(step(bot, over), Events{});
}

// Both pickup cases at 10 units are 10 / 45 = 0.22 s away, inside the 0.25 s; they differ only in
// height, where 6 needs a jump and 3 does not. At 40 units the pickup is 0.89 s away and only
// holds back the trick.
TEST(BotPlayer, GoesForAPowerUpByJumpingForAHighOneAndRidingThroughALowOne) {
    struct Case {
        const char* what;
        float ahead, height;
        Events events;
    };
    // 45 u/s: jumped for 0.25 s (about 11 units) before a pickup out of reach on the ground;
    // a trick that is due waits while a pickup is coming.
    const Case cases[] = {
        {"a high one, still far", 40, 6, {}},
        {"a high one, close", 10, 6, {"down"}},
        {"a low one, close: ridden through", 10, 3, {}},
        {"none coming: the trick that is due", BotView::kNone, 0, {"down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotPlayer bot(1, {1280, 720});
        BotView v = riding();
        v.time = 10;  // a trick is due
        v.pickupAhead = c.ahead;
        v.pickupHeight = c.height;
        EXPECT_EQ(step(bot, v), c.events);
    }
}

// An obstacle at 5 units and a trick that is due would each call for a press; canJump overrules
// both.
TEST(BotPlayer, WithoutAJumpPossibleItDoesNotPress) {
    BotPlayer bot(1, {1280, 720});
    BotView v = riding();
    v.canJump = false;
    v.obstacleAhead = 5;
    v.time = 10;
    EXPECT_EQ(step(bot, v), Events{});
}

// Runs take-offs until the bot draws the wanted plan.
BotPlayer botWithPlan(BotPlayer::Plan plan) {
    // Seeds are tried upwards from 0 and the first match is returned, so a test gets the same bot
    // on every run. The loop ends only when a seed draws the plan, so ask only for plans that a
    // take-off can draw.
    for (std::uint64_t seed = 0;; ++seed) {
        BotPlayer bot(seed, {1280, 720});
        BotView v = riding();
        v.time = 5;
        // This step presses for the take-off, so the returned bot already has its finger down.
        step(bot, v);
        if (bot.plan() == plan) return bot;
    }
}

// At 2.2 above the ground and falling at 3, the cart is 1.1 above its resting height and lands in
// about 0.26 s, time for some 50 degrees at a spin rate of 200. At 8 and rising at 2 it has about
// 1.4 s, or 280 degrees, so another half turn fits.
TEST(BotPlayer, HoldsASpinUntilTheCartFacesStraightJustBeforeTheLanding) {
    struct Case {
        float groundDistance, vy, heading, spun;
        bool letGo;
        const char* why;
    };
    const std::vector<Case> cases = {
        {8, 2, 90, 90, false, "sideways: keep turning"},
        {8, 2, 180, 180, false, "straight, but there is air for another half turn"},
        {2.2f, -3, 180, 180, true, "straight after half a turn, landing before the next"},
        {2.2f, -3, 10, 360, true, "straight after a whole turn"},
        {2.2f, -3, 250, 250, false, "sideways, landing soon: a straight heading may still come"},
        {1.15f, -3, 5, 5, true, "about to land with no turn made"},
        {2.2f, -3, 20, 20, false, "straight but hardly turned, with air left"},
    };
    for (const Case& c : cases) {
        BotPlayer bot = botWithPlan(BotPlayer::Plan::Spin);
        // The take-off press must still be held, or the bot would have no finger to lift in the
        // cases that expect "up".
        ASSERT_TRUE(bot.fingerDown());
        BotView v = airborne(c.groundDistance, c.vy, c.heading, c.spun);
        v.spinRate = 200;
        Events e = step(bot, v);
        EXPECT_EQ(e, c.letGo ? Events{"up"} : Events{}) << c.why;
    }
}

// From 2.5 the flight lasts about 0.77 s; less the 0.2 s before the spin starts, that is 0.57 s or
// 113 degrees, short of 180. From 12 it lasts about 1.7 s, enough for almost 300 degrees.
TEST(BotPlayer, LetsGoBeforeTheSpinStartsWhenTheJumpIsTooShortForHalfATurn) {
    for (float height : {2.5f, 12.0f}) {
        BotPlayer bot = botWithPlan(BotPlayer::Plan::Spin);
        BotView v = airborne(height, 2, 0, 0);
        v.rising = true;
        v.spinning = false;  // the spin starts 0.2 s after the take-off if still pressed
        v.spinRate = 200;
        const bool shortJump = height < 5;
        EXPECT_EQ(step(bot, v), shortJump ? Events{"up"} : Events{}) << "height " << height;
        // Giving up the spin also changes the plan, so the rest of this jump counts as a plain
        // one.
        EXPECT_EQ(bot.plan(), shortJump ? BotPlayer::Plan::Plain : BotPlayer::Plan::Spin);
    }
}

TEST(BotPlayer, StrikesAPoseWithAFreshPressInTheAirThenASwipe) {
    BotPlayer bot = botWithPlan(BotPlayer::Plan::Pose);
    BotView low = airborne(1.9f, 5, 0, 0);
    low.rising = true;
    EXPECT_EQ(step(bot, low), Events{"up"}) << "the take-off press ends first";
    EXPECT_EQ(step(bot, low), Events{}) << "too near the ground: a press here would take off again";
    BotView high = airborne(6, 3, 0, 0);
    // The pose is spread over three frames, press, swipe and release, with one event in each.
    EXPECT_EQ(step(bot, high), Events{"down"});
    EXPECT_EQ(step(bot, high), Events{"move"});
    EXPECT_EQ(step(bot, high), Events{"up"});
    EXPECT_EQ(step(bot, high), Events{}) << "one pose per jump";
}

TEST(BotPlayer, TheSameSeedMakesTheSameChoices) {
    auto run = [](std::uint64_t seed) {
        BotPlayer bot(seed, {1280, 720});
        std::vector<std::string> all;
        // Ten seconds at 60 frames a second. In each second the cart is off the ground in frames
        // 21 to 49 and rising up to frame 34.
        for (int f = 0; f < 600; ++f) {
            BotView v = riding();
            v.time = f / 60.0f;
            // A little hop every second: the bot decides on each take-off.
            if (f % 60 > 20 && f % 60 < 50) {
                v.groundDistance = 5;
                v.rising = f % 60 < 35;
            }
            // The frame number goes into the entry, so the same events at other times count as a
            // difference.
            for (auto& e : step(bot, v)) all.push_back(std::to_string(f) + e);
        }
        return all;
    };
    EXPECT_EQ(run(4), run(4));
    EXPECT_NE(run(4), run(5));
}

TEST(BotPlayer, TimeToLandFollowsTheFall) {
    BotView v = riding();
    v.gravity = 10;
    v.groundDistance = 1.1f + 5;  // 5 above the resting height
    v.cartVelocity.y = 0;
    EXPECT_NEAR(BotPlayer::timeToLand(v), 1.0f, 1e-4f);
    v.cartVelocity.y = 10;  // up 5 more, then 10 down
    // The rise takes 10 / 10 = 1 s and adds 10 * 10 / 20 = 5 units; the fall of 10 units takes
    // sqrt(2) = 1.41 s, so 2.41 s in all.
    EXPECT_NEAR(BotPlayer::timeToLand(v), (10 + std::sqrt(200.0f)) / 10, 1e-4f);
    // With no ground below there is no landing time, and kNone is passed on instead of a number
    // worked out from it.
    v.groundDistance = BotView::kNone;
    EXPECT_EQ(BotPlayer::timeToLand(v), BotView::kNone);
}
