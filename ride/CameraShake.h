#pragma once
// A short shake of the camera, for a knock the player should feel. It lives on a pivot between
// the camera rig and the camera, and jolts only that pivot: the camera's own place, tilt and
// view (pulled back in a jump, swooping in slow motion) stay the rig's business. The shake runs
// on game time, so a paused game holds it, and fades out over its length.
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

class CameraShake : public engine::Behaviour {
public:
    // Shakes by up to `amplitude` world units for `seconds`; a weaker shake than the one
    // running does not cut it short.
    void shake(float amplitude, float seconds);
    bool shaking() const { return left_ > 0; }
    // How far the pivot stands from its resting place now.
    engine::Vector3 offset() const { return offset_; }

    void lateUpdate() override;

private:
    float amplitude_ = 0;
    float length_ = 0;
    float left_ = 0;
    float phase_ = 0;
    engine::Vector3 offset_;
};
