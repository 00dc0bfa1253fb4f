#pragma once
// Shows a model's upper eyelid mesh while the animated joint's x scale is 1: the animation
// uses that scale as an on/off channel, sampled `frameRate` times a second.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class scriptVisibility : public engine::Behaviour {
public:
    int frameRate = 30;
    engine::Ref<engine::GameObject> jointController;
    engine::Ref<engine::GameObject> upperBlinkController;  // has the lid's renderer
    int jointScale = 0;
    float timer = 0;

    void start() override;
    void update() override;

    // Counts `timer` down by the frame time; true (and the timer rewound to one sample
    // period) when a sample is due.
    static bool sampleDue(float& timer, int frameRate);
    // Shows the renderer of `object` exactly when the truncated channel value is not 0.
    static void showWhenOn(engine::GameObject* object, float channel);
};
