#pragma once
// A short message at the bottom of the screen, over every scene, that goes by itself after a
// few seconds of real time (layout "ui/layouts/toast"). A new message replaces the one shown.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ToastMessage : public engine::Behaviour {
public:
    static constexpr const char* kLayout = "ui/layouts/toast";

    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> panel;
    float remaining = 0;

    // The toast of the current world, made on first use; nullptr when its layout is missing.
    static ToastMessage* ensure();

    void show(const std::string& text, float seconds);
    bool showing() const { return remaining > 0; }
    const std::string& text() const;
    void update() override;
};
