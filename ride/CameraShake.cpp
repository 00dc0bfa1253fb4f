#include "ride/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace {
// Two frequencies that never line up, so the jolt does not look like a swing; no random
// draws, so a shake leaves the ride's random sequence as it was.
constexpr float kFrequencyX = 23.0f;
constexpr float kFrequencyY = 17.0f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void CameraShake::shake(float amplitude, float seconds) {
    if (amplitude <= 0 || seconds <= 0) return;
    const float now = length_ > 0 ? amplitude_ * left_ / length_ : 0;
    if (now > amplitude) return;
    amplitude_ = amplitude;
    length_ = left_ = seconds;
    phase_ = 0;
}

void CameraShake::lateUpdate() {
    if (left_ <= 0) {
        if (offset_ != engine::Vector3::zero()) {
            offset_ = engine::Vector3::zero();
            transform().setLocalPosition(offset_);
        }
        return;
    }
    const float dt = engine::Time::deltaTime();
    left_ = std::max(0.0f, left_ - dt);
    phase_ += dt;
    const float fade = length_ > 0 ? left_ / length_ : 0;
    const float a = amplitude_ * fade * fade;
    offset_ = {a * std::sin(kTwoPi * kFrequencyX * phase_), a * std::sin(kTwoPi * kFrequencyY * phase_ + 1.3f), 0};
    transform().setLocalPosition(offset_);
}
