#pragma once
// What every rider's controller does with its animation graph: the conductor's commands
// become the graph's parameters ("Jump", "Pose", "NumPose", "Front", "Back", "Crash").
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Behaviour.h"

class RiderController : public engine::Behaviour {
public:
    RiderController();

    // "Front" faces forwards; anything else backwards.
    void statusPosition(const std::string& position);
    void endTimePose();
    void setSpeed(float value);
    // The state the base layer is playing; empty without an animator.
    engine::AnimatorStateInfo getCurrentBase() const;

    // Sets its height over the cart from its entry of the "seats" section of the riders'
    // values (before its first frame, which takes that height as its seat); a malformed
    // text logs one warning and changes nothing.
    bool loadSeat(const std::string& jsonText);

protected:
    virtual engine::Animator* riderAnimator() const = 0;
    // Its entry in the seats section ("kipu", "wado", "tuli").
    virtual const char* seatName() const = 0;
    // Whether a speed may be given now.
    virtual bool takesSpeed() const { return true; }

    void setBool(const char* parameter, bool value) const;
    void setInteger(const char* parameter, int value) const;
    void startJump();
    void finishJump(const std::string& position);
    void strikePose(int numPose) const;
};
