#pragma once
// Works a screen in a test as a player does: through the world's input, a frame at a time,
// with the touches reaching the UI as they do in the game (UiInputRouter).
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/UiInputRouter.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/UIKit.h"

class ScreenDriver {
public:
    // Sets the world up: a screen of `width` x `height`, in English, fed by this driver.
    explicit ScreenDriver(engine::World& world, int width = 1920, int height = 1080) : world_(world) {
        world.service<engine::Device>().setScreenSize(width, height);
        world.service<engine::Device>().setLanguage(engine::SystemLanguage::English);
        auto queue = std::make_unique<engine::QueueInputSource>();
        input_ = queue.get();
        engine::InputSystem::of(world).setSource(std::move(queue));
        world.addSystem(std::make_unique<UiInputRouter>());
    }

    engine::QueueInputSource& input() { return *input_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world_.frame(1.0f / 60);
    }
    // A key pressed for a frame and let go.
    void key(engine::KeyCode k) {
        input_->push(engine::InputEvent::keyDown(k));
        frames(1);
        input_->push(engine::InputEvent::keyUp(k));
        frames(1);
    }
    // A finger on the middle of the element at `path` below `root`, for a frame.
    void tap(engine::GameObject* root, const std::string& path) {
        auto* rect = UIKit::find<engine::RectTransform>(root, path);
        ASSERT_NE(rect, nullptr) << path;
        engine::Rect2D r = rect->screenRect();
        // The input counts y from the bottom of the screen.
        const float height = static_cast<float>(world_.service<engine::Device>().screenHeight());
        engine::Vector2 at{r.x + r.width / 2, height - (r.y + r.height / 2)};
        input_->push(engine::InputEvent::touchDown(kFinger, at));
        frames(1);
        input_->push(engine::InputEvent::touchUp(kFinger, at));
        frames(1);
    }
    static std::string text(engine::GameObject* root, const std::string& path) {
        auto* t = UIKit::find<engine::Text>(root, path);
        return t ? t->text() : "(none)";
    }

private:
    static constexpr int kFinger = 9;
    engine::World& world_;
    engine::QueueInputSource* input_ = nullptr;
};
