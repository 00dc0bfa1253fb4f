#pragma once
// The renderer of the headless game: draws nothing, keeps nothing. It only empties the
// immediate-mode GUI list at the end of each frame, as a renderer does once it has drawn it
// (the UI system refills the canvas list itself every frame).
#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(World& world) : world_(world) {}
    void endFrame() override;
    bool capture(const std::string& path, int sizeFactor = 1) override;
    FrameStats stats() const override { return stats_; }
    const char* name() const override { return "null"; }

private:
    World& world_;
    FrameStats stats_;
};

}  // namespace engine
