#pragma once
// The logo shown at launch: the title "Kipu" springs in, holds a moment and raises
// AnimationEnded, which the launch scene waits for. A tap, a click or any key skips the rest.
// It runs on real time, so nothing that scales game time can hold it.
#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

class LogoAnimation : public engine::Behaviour {
public:
    engine::CallbackList<> AnimationEnded;

    engine::Ref<engine::GameObject> logo;  // scaled in
    engine::Ref<engine::CanvasGroup> fade;  // faded in and, at the end, out
    float duration = 1.8f;   // seconds from the first frame to the end
    float popSeconds = 0.6f; // the spring of the title
    float fadeSeconds = 0.3f;
    float skipAfter = 0.15f; // input earlier than this is left over from before the launch

    LogoAnimation();

    // The logo of the scene now shown; nullptr when there is none.
    static LogoAnimation* instance();

    void awake() override;
    void update() override;
    // Raises AnimationEnded, once; the animation calls it when it finishes.
    void LogoAnimationEnded();

    float elapsed() const { return elapsed_; }
    bool ended() const { return ended_; }

private:
    void pose(float t);

    float elapsed_ = 0;
    bool ended_ = false;
};
