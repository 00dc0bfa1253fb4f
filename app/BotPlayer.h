#pragma once
// The bot of `--autoplay`: plays the ride through the same touches a person makes. Before
// each frame it looks at the ride (BotView) and pushes that frame's touch events into the
// input queue: a tap near the ground to jump, a held press to spin that it lets go of when
// the cart faces straight before the landing, a quick swipe in the air for a pose, taps
// through mud and two taps to end a stall. It aims to play well, not perfectly.
//
// Deterministic: no clock, and its choices come from its own generator seeded from the run's
// seed, so that the world's random stream is the same whether the bot or a replay plays.
#include <cstdint>

#include "app/BotView.h"
#include "engine/core/Random.h"
#include "engine/core/Vector2.h"

namespace engine {
class QueueInputSource;
}

class BotPlayer {
public:
    enum class Plan { None, Plain, Spin, Pose };

    // Seconds of ground before the next trick jump, drawn anew after each jump.
    float minTrickGap = 0.5f;
    float maxTrickGap = 1.8f;
    // An obstacle or puddle closer than this many seconds of travel is jumped over.
    float jumpLead = 0.3f;
    // Pickups within this many seconds of travel are aimed for; one hanging higher than
    // pickupReach over the ground is jumped for pickupLead seconds before the cart gets there.
    float pickupWatch = 1.2f;
    float pickupReach = 4.5f;
    float pickupLead = 0.25f;
    // Pixels of a pose swipe (the cart needs more than 100 along one axis).
    float swipeLength = 160;

    BotPlayer(std::uint64_t seed, engine::Vector2 screenSize);

    // Decides this frame's touches and pushes them into `queue`.
    void step(const BotView& view, engine::QueueInputSource& queue);

    // Lifts the finger if it is down (the bot stops playing).
    void letGo(engine::QueueInputSource& queue) { release(queue); }

    Plan plan() const { return plan_; }
    bool fingerDown() const { return down_; }
    int presses() const { return presses_; }

    // Seconds until the cart touches the ground, from its height above its resting
    // distance, its vertical speed and gravity.
    static float timeToLand(const BotView& view);
    // Headings from which a landing is judged straight, front or back, with a margin.
    static bool facesStraight(float heading);

private:
    void press(engine::QueueInputSource& queue);
    void release(engine::QueueInputSource& queue);
    void onGround(const BotView& view, engine::QueueInputSource& queue);
    void inAir(const BotView& view, engine::QueueInputSource& queue);
    void takeOff(const BotView& view, engine::QueueInputSource& queue);
    Plan drawPlan();

    engine::Random random_;
    engine::Vector2 centre_;
    bool down_ = false;
    engine::Vector2 at_;
    int presses_ = 0;

    Plan plan_ = Plan::None;
    int poseStage_ = 0;  // 0 wait, 1 pressed, 2 swiped, 3 done
    engine::Vector2 swipe_;
    float groundSince_ = 0;
    float nextTrick_ = 0;
    bool wasOnGround_ = true;
};
