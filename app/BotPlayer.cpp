#include "app/BotPlayer.h"

#include <cmath>

#include "engine/input/QueueInputSource.h"

namespace {
constexpr int kFinger = 0;
constexpr int kHintFinger = 2;
// Without enough air left a pose swipe (press, swipe, release) cannot finish.
constexpr float kPoseAirTime = 0.25f;
// A spin that would end later than the landing by less than this is let go now.
constexpr float kReleaseMargin = 0.05f;
// Landing this soon: let go whatever the spin, if the cart faces straight.
constexpr float kLastMoment = 0.12f;
// Degrees a spin must pass for its landing to count as a turn rather than a wobble.
constexpr float kMinTurn = 160;
// A held press starts the spin this long after the take-off.
constexpr float kSpinStart = 0.2f;
}  // namespace

BotPlayer::BotPlayer(std::uint64_t seed, engine::Vector2 screenSize)
    : random_(seed ^ 0x9e3779b97f4a7c15ull), centre_(screenSize.x * 0.5f, screenSize.y * 0.5f), at_(centre_) {}

float BotPlayer::timeToLand(const BotView& v) {
    if (!std::isfinite(v.groundDistance)) return BotView::kNone;
    float h = v.groundDistance - v.restDistance;
    if (h <= 0) return 0;
    float vy = v.cartVelocity.y;
    float g = v.gravity > 0 ? v.gravity : 9.81f;
    return (vy + std::sqrt(vy * vy + 2 * g * h)) / g;
}

bool BotPlayer::facesStraight(float heading) {
    return heading < 30 || heading > 310 || (heading > 150 && heading < 200);
}

void BotPlayer::press(engine::QueueInputSource& queue) {
    at_ = centre_;
    queue.push(engine::InputEvent::touchDown(kFinger, at_));
    down_ = true;
    ++presses_;
}

void BotPlayer::release(engine::QueueInputSource& queue) {
    if (!down_) return;
    queue.push(engine::InputEvent::touchUp(kFinger, at_));
    down_ = false;
}

BotPlayer::Plan BotPlayer::drawPlan() {
    int r = random_.range(0, 100);
    if (r < 55) return Plan::Spin;
    if (r < 85) return Plan::Pose;
    return Plan::Plain;
}

bool BotPlayer::readHint(const BotView& v, engine::QueueInputSource& queue) {
    if (hintTapDown_) {
        queue.push(engine::InputEvent::touchUp(kHintFinger, centre_));
        hintTapDown_ = false;
    }
    if (!v.hintShown) return false;
    // The card is tapped with another finger: a press held from before it (a spin) stays
    // down, as the ride was left when the card came.
    if (v.hintReadable && v.hintReadFor >= hintReadSeconds) {
        queue.push(engine::InputEvent::touchDown(kHintFinger, centre_));
        hintTapDown_ = true;
        ++hintsClosed_;
    }
    return true;
}

void BotPlayer::step(const BotView& v, engine::QueueInputSource& queue) {
    if (readHint(v, queue)) return;
    if (!v.riding) {
        release(queue);
        plan_ = Plan::None;
        return;
    }
    // A stall ends after two presses and every press speeds up the crawl through mud: tap,
    // one frame down and one frame up, for as long as it lasts.
    if (v.stalled || v.inMud) {
        if (down_)
            release(queue);
        else
            press(queue);
        plan_ = Plan::None;
        return;
    }
    if (v.onGround())
        onGround(v, queue);
    else
        inAir(v, queue);
}

void BotPlayer::onGround(const BotView& v, engine::QueueInputSource& queue) {
    if (!wasOnGround_) {
        groundSince_ = v.time;
        wasOnGround_ = true;
    }
    // Back on the ground with the finger still down (a spin held to the end, a take-off that
    // did not happen): let go first, a new jump needs a new press.
    if (down_) {
        release(queue);
        plan_ = Plan::None;
        return;
    }
    plan_ = Plan::None;
    if (!v.canJump) return;
    float speed = std::fabs(v.cartVelocity.x);
    float lead = speed * jumpLead;
    bool hazard = (v.obstacleAhead > 0 && v.obstacleAhead < lead) || (v.mudAhead > 0 && v.mudAhead < lead);
    // A landing needs a few frames on the ground to be judged before the next take-off.
    bool settled = v.time - groundSince_ >= 0.15f;
    // A power-up is taken as a person would: one hanging high is jumped for, one within
    // reach of the riding cart is ridden through, without a trick jump over it.
    const bool pickupNear = v.pickupAhead > 0 && v.pickupAhead < speed * pickupWatch;
    const bool pickupHigh = v.pickupHeight > pickupReach;
    bool pickup = pickupNear && pickupHigh && v.pickupAhead < speed * pickupLead;
    if (pickupNear && !pickup) settled = false;  // no trick jump over it meanwhile
    if (hazard || pickup || (settled && v.time >= nextTrick_)) takeOff(v, queue);
}

void BotPlayer::takeOff(const BotView& v, engine::QueueInputSource& queue) {
    plan_ = drawPlan();
    poseStage_ = 0;
    int dir = random_.range(0, 4);
    const engine::Vector2 swipes[4] = {{0, swipeLength}, {0, -swipeLength}, {-swipeLength, 0}, {swipeLength, 0}};
    swipe_ = swipes[dir];
    nextTrick_ = v.time + random_.range(minTrickGap, maxTrickGap);
    press(queue);
    wasOnGround_ = false;
}

void BotPlayer::inAir(const BotView& v, engine::QueueInputSource& queue) {
    wasOnGround_ = false;
    float landing = timeToLand(v);
    switch (plan_) {
    case Plan::Spin:
        if (!down_) return;
        // Before the spin starts: a jump too short for half a turn stays a plain jump.
        if (!v.spinning && v.spinRate > 0 && landing < kSpinStart + 180.0f / v.spinRate) {
            release(queue);
            plan_ = Plan::Plain;
            return;
        }
        if (facesStraight(v.heading)) {
            bool turned = v.spun >= kMinTurn;
            float nextStraight = v.spinRate > 0 ? 180.0f / v.spinRate : BotView::kNone;
            if ((turned && landing < nextStraight + kReleaseMargin) || landing < kLastMoment) release(queue);
        }
        return;
    case Plan::Pose:
        // The swipe needs a press made in the air: let go of the take-off press, press again
        // well above the ground, swipe in the next frame, let go in the one after.
        if (poseStage_ == 0) {
            if (down_) {
                release(queue);
                return;
            }
            if (v.groundDistance > v.distanceFloor + 0.05f && landing > kPoseAirTime && v.canJump) {
                press(queue);
                poseStage_ = 1;
            }
        } else if (poseStage_ == 1) {
            at_ = centre_ + swipe_;
            queue.push(engine::InputEvent::touchMove(kFinger, at_));
            poseStage_ = 2;
        } else if (poseStage_ == 2) {
            release(queue);
            poseStage_ = 3;
        }
        return;
    case Plan::Plain:
    case Plan::None:
        release(queue);
        return;
    }
}
