#include "ride/RideCues.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"
#include "ride/ActorContent.h"
#include "ride/MovementCar.h"
#include "services/SSoundManager.h"

namespace {

constexpr float kRockFrequency = 3.2f;  // rocks a second
constexpr float kTwoPi = 6.2831853f;
// Kipu's dazed voices, taken in turn when the cart stalls.
constexpr TypeSound kStallVoices[] = {TS_KIPU_NORMAL1, TS_KIPU_NORMAL2, TS_KIPU_NORMAL3, TS_KIPU_NORMAL4};

const char* const kCueNames[RideCues::kCueCount] = {"badLanding", "sidewaysLanding", "crash", "stall", "mud"};

}  // namespace

void RideCues::start() {
    if (engine::Transform* m = model.get()) {
        rest_ = m->localRotation();
        restTaken_ = true;
    }
    if (engine::GameObject* d = dizzy.get()) d->setActive(false);
}

void RideCues::play(Cue cue) {
    const std::size_t i = index(cue);
    ++played_[i];
    const Look& look = looks[i];
    if (CameraShake* s = cameraShake.get()) s->shake(look.shake, look.shakeSeconds);
    // A weaker knock does not calm a stronger rocking still under way.
    const float rocking = rockLength_ > 0 ? rockAmplitude_ * rockLeft_ / rockLength_ : 0;
    if (look.rock > 0 && look.rockSeconds > 0 && look.rock >= rocking) {
        rockAmplitude_ = look.rock;
        rockLength_ = rockLeft_ = look.rockSeconds;
    }
    if (engine::ParticleSystem* stars = starBurst.get(); stars && look.stars > 0) stars->emit(look.stars);
    // The sideways landing, the crash and the mud make their own sound in the ride; only the
    // knocks that had none get one here.
    SSoundManager* sound = SSoundManager::GetInstance();
    switch (cue) {
        case Cue::BadLanding: sound->playSoundFX(TS_BADJUMP_POSITION); break;
        case Cue::Stall:
            // Kipu's dazed voices in turn: no random draw, so a cue leaves the ride's sequence alone.
            sound->playSoundFX(kStallVoices[static_cast<std::size_t>(stallVoice_)]);
            stallVoice_ = (stallVoice_ + 1) % static_cast<int>(std::size(kStallVoices));
            break;
        case Cue::SidewaysLanding:
        case Cue::Crash:
        case Cue::Mud: break;
    }
}

void RideCues::update() {
    if (engine::GameObject* d = dizzy.get()) {
        const MovementCar* car = getComponent<MovementCar>();
        const bool stalled = car && car->touchObjects;
        if (d->activeSelf() != stalled) d->setActive(stalled);
    }
    rock();
}

void RideCues::rock() {
    engine::Transform* m = model.get();
    if (!m || !restTaken_) return;
    if (rockLeft_ <= 0) {
        if (rockAngle_ != 0) {
            rockAngle_ = 0;
            m->setLocalRotation(rest_);
        }
        return;
    }
    rockLeft_ = std::max(0.0f, rockLeft_ - engine::Time::deltaTime());
    const float elapsed = rockLength_ - rockLeft_;
    const float fade = rockLeft_ / rockLength_;
    rockAngle_ = rockAmplitude_ * fade * std::sin(kTwoPi * kRockFrequency * elapsed);
    // Nose up and down with a little roll: the cart bounces on its wheels.
    m->setLocalRotation(rest_ * engine::Quaternion::Euler(rockAngle_, 0, 0.4f * rockAngle_));
}

namespace {

struct CuesContent {
    RideCues* c;
    template <class V> void fields(V& v) {
        for (int i = 0; i < RideCues::kCueCount; ++i) v(kCueNames[i], c->looks[static_cast<std::size_t>(i)]);
    }
};

}  // namespace

bool RideCues::loadContent(std::string_view text) { return overlayActorContent(CuesContent{this}, text, "cue content"); }

bool RideCues::loadContentFromResource(std::string_view path) {
    return loadActorContent(path, "RideCues", [this](std::string_view text) { return loadContent(text); });
}
