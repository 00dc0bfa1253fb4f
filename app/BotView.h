#pragma once
// What the bot sees of the ride before a frame: the cart, the ground below it and what lies
// ahead on the track. Filled from the game state; the bot only reads it and acts through
// input.
#include <limits>

#include "engine/core/Vector3.h"

namespace engine {
class World;
}

struct BotView {
    static constexpr float kNone = std::numeric_limits<float>::infinity();

    bool riding = false;  // a cart is in the scene and the aliens have not caught it
    float time = 0;       // scaled seconds of the ride
    float deltaTime = 1.0f / 60;

    engine::Vector3 cartPosition;
    engine::Vector3 cartVelocity;
    float groundDistance = kNone;  // along the cart's down direction; kNone over nothing
    float distanceFloor = 2;       // below this a press takes off
    float restDistance = 1.1f;     // ground distance of a cart standing on the ground
    float gravity = 9.81f;         // downward acceleration of the world
    float spinRate = 200;          // degrees per second while the press is held in the air

    bool rising = false;    // in the rising half of a jump
    bool spinning = false;  // turning about its vertical axis
    float heading = 0;      // the cart body's yaw, degrees in [0, 360): 0 front, 180 back
    float spun = 0;         // degrees turned in this jump
    bool canJump = true;
    bool stalled = false;   // after a crash; presses are counted, two end the stall
    bool inMud = false;     // crawling through a puddle; each press speeds it up
    bool onRope = false;

    // Distance along x to the nearest thing of each kind ahead of the cart (kNone: none).
    float obstacleAhead = kNone;
    float mudAhead = kNone;
    float rampAhead = kNone;
    // The nearest power-up pickup ahead along x (kNone: none) and its height over the ground
    // under the cart.
    float pickupAhead = kNone;
    float pickupHeight = 0;

    // A hint card is up (the ride is frozen for it); it takes a close once it has slid in,
    // and has been readable for this many real seconds.
    bool hintShown = false;
    bool hintReadable = false;
    float hintReadFor = 0;

    // The ride of the world as it stands after the last frame; not riding when the scene
    // has no cart.
    static BotView observe(engine::World& world);

    bool onGround() const { return !rising && groundDistance < distanceFloor; }
};
