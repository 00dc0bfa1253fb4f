#pragma once
// What the player sees, hears and feels at a knock: a bad landing, a crash into an obstacle,
// a stall and a drive into mud each jolt the camera, rock the cart's model, burst stars from
// the cart and, where the ride makes no sound of its own for it, play one. While the cart is
// stalled, dizzy stars circle over it. The cart (on the same object) calls play() at the
// moment it happens; how strong each cue is, is content (content/effects/cues.json).
#include <array>
#include <string_view>

#include "engine/core/Quaternion.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "ride/CameraShake.h"

class RideCues : public engine::Behaviour {
public:
    enum class Cue { BadLanding, SidewaysLanding, Crash, Stall, Mud };
    static constexpr int kCueCount = 5;

    // One cue's strength.
    struct Look {
        float shake = 0;          // world units the camera jolts at most
        float shakeSeconds = 0;
        float rock = 0;           // degrees the cart's model rocks at most
        float rockSeconds = 0;
        int stars = 0;            // stars burst from the cart
        template <class V> void fields(V& v) {
            v("shake", shake);
            v("shakeSeconds", shakeSeconds);
            v("rock", rock);
            v("rockSeconds", rockSeconds);
            v("stars", stars);
        }
    };
    std::array<Look, kCueCount> looks{};

    engine::Ref<CameraShake> cameraShake;
    engine::Ref<engine::Transform> model;           // the cart's model, rocked about its rest
    engine::Ref<engine::ParticleSystem> starBurst;  // bursts at the cart
    engine::Ref<engine::GameObject> dizzy;          // shown while the cart (on the same object) is stalled

    void play(Cue cue);
    // How many times a cue played in this ride.
    int played(Cue cue) const { return played_[index(cue)]; }
    // How far the model is rocked from its rest now, in degrees.
    float rockAngle() const { return rockAngle_; }

    void start() override;
    void update() override;

    static constexpr const char* kContentResource = "effects/cues";
    bool loadContent(std::string_view text);
    bool loadContentFromResource(std::string_view path = kContentResource);

    static std::size_t index(Cue cue) { return static_cast<std::size_t>(cue); }

private:
    void rock();

    std::array<int, kCueCount> played_{};
    engine::Quaternion rest_ = engine::Quaternion::identity();
    bool restTaken_ = false;
    float rockAmplitude_ = 0;
    float rockLength_ = 0;
    float rockLeft_ = 0;
    float rockAngle_ = 0;
    int stallVoice_ = 0;
};
