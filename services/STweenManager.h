#pragma once
// The game's ready-made tweens (move, scale, fade). Each can end with a call by operation
// name, with an argument list, on an object of the caller's choosing.
//
// The tweens run in scaled time. Scaling uses the tween package's default curve
// ("easeOutExpo"); fades are linear.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Value.h"

class STweenManager : public engine::Behaviour {
public:
    enum EaseType : int {
        ET_QUAD_IN = 0,
        ET_QUAD_OUT = 1,
        ET_QUAD_IN_OUT = 2,
        ET_CUBIC_IN = 3,
        ET_CUBIC_OUT = 4,
        ET_CUBIC_IN_OUT = 5,
        ET_QUART_IN = 6,
        ET_QUART_OUT = 7,
        ET_QUART_IN_OUT = 8,
        ET_QUINT_IN = 9,
        ET_QUINT_OUT = 10,
        ET_QUINT_IN_OUT = 11,
        ET_SINE_IN_ = 12,
        ET_SINE_OUT = 13,
        ET_SINE_IN_OUT = 14,
        ET_EXPO_IN = 15,
        ET_EXPO_OUT = 16,
        ET_EXPO_IN_OUT = 17,
        ET_CIRC_IN = 18,
        ET_CIRC_OUT = 19,
        ET_CIRC_IN_OUT = 20,
        ET_LINEAR = 21,
        ET_SPRING = 22,
        ET_BOUNCE_IN = 23,
        ET_BOUNCE_OUT = 24,
        ET_BOUNCE_IN_OUT = 25,
        ET_BACK_IN = 26,
        ET_BACK_OUT = 27,
        ET_BACK_IN_OUT = 28,
        ET_ELASTIC_IN = 29,
        ET_ELASTIC_OUT = 30,
        ET_ELASTIC_IN_OUT = 31,
        ET_PUNCH = 32,
    };

    // The curve each EaseType selects, indexed by its value.
    static constexpr std::array<std::string_view, 33> NamesEase = engine::kEaseCurveNames;

    // What a tween's end asks onComplete to deliver.
    struct Parameters {
        std::string method;
        int id = 0;  // identity of the tweened object
        engine::Args parameters;
    };

    // Created on first use on an object "STweenManager" that survives scene changes.
    static STweenManager* GetInstance();

    // Tweened object's identity -> the object that receives its completion call.
    engine::OrderedMap<int, engine::Ref<engine::GameObject>> m_ObjParent;

    // Moves gmo to pos (in its parent's space when isLocalPosition) over `time` after
    // `delay`. With a non-empty `path`, pos is appended to that list and the move follows
    // its points in order.
    void tweenMoveTo(engine::GameObject* gmo, engine::Vector3 pos, float time, float delay, EaseType ease,
                     bool isLocalPosition, engine::GameObject* parent = nullptr, const std::string& method = "",
                     const engine::Args& parameters = {}, std::vector<engine::Vector3>* path = nullptr);
    void tweenScaleTo(engine::GameObject* gmo, engine::Vector3 scale, float time, float delay,
                      engine::GameObject* parent = nullptr, const std::string& method = "",
                      const engine::Args& parameters = {});
    // Sets the alpha of gmo's image and text (whichever it has) from `from` to `to`,
    // keeping their red, green and blue.
    void tweenFadeTo(engine::GameObject* gmo, float from, float to, float time, engine::GameObject* parent = nullptr,
                     const std::string& method = "", const engine::Args& parameters = {});

    // Takes the receiver stored for param.id and calls param.method on it with
    // param.parameters; without a stored receiver nothing is called.
    void onComplete(const Parameters& param);

private:
    // Stores `parent` for gmo unless one is stored already; returns what the tween's end
    // runs (nothing without a method).
    std::function<void()> registerCompletion(engine::GameObject& gmo, engine::GameObject* parent,
                                             const std::string& method, const engine::Args& parameters);
};
