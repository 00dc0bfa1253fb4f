#pragma once
// A screen scene as the game builds it, in a fresh world with its own data folder and a wall
// clock the test sets, worked as a player works it: presses at a button's place on screen,
// keys through the input queue.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Storage.h"
#include "engine/platform/WallClock.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "scenes/SceneRegistry.h"
#include "tests/engine/platform/TempFolder.h"

namespace screentest {

// Runs what the test hands it during the next frame, as input arrives in a running game.
class FrameHands : public engine::Behaviour {
public:
    std::vector<std::function<void()>> pending;
    void update() override {
        auto now = std::move(pending);
        pending.clear();
        for (auto& f : now) f();
    }
};

class ScreenFixture : public ::testing::Test {
protected:
    ScreenFixture() {
        world.storage().setFolder(data.path());
        engine::AudioSystem::install(world, engine::AudioSystem::silentDevice(world));
        auto queue = std::make_unique<engine::QueueInputSource>();
        keys = queue.get();
        engine::InputSystem::of(world).setSource(std::move(queue));
        clock().set(*engine::DateTime::fromParts(2026, 3, 14, 10, 0, 0));
        registerGameScenes(world);
        // No first-time hint card freezes a screen under a test about something else.
        save().tutorialState = ~0;
        auto& go = world.createObject("TestHands");
        world.dontDestroyOnLoad(go);
        hands = &go.addComponent<FrameHands>();
        hands->setExecutionOrder(-1000);
    }

    engine::WallClock& clock() { return world.service<engine::WallClock>(); }
    SGamePackageSaveNew& save() { return *SGamePackageSaveNew::GetInstance(); }

    void open(const std::string& scene) {
        world.loadScene(scene);
        run(0.1f);
    }
    void run(float seconds, float step = 1.0f / 30) {
        for (float t = 0; t < seconds; t += step) world.frame(step);
    }
    // Moves the wall clock and lets the screen see it.
    void wait(engine::TimeSpan span) {
        clock().advance(span);
        run(1.1f);
    }

    engine::GameObject* find(const std::string& path) const { return world.find(path); }
    bool shown(const std::string& path) const { return find(path) != nullptr; }
    std::string textOf(const std::string& path) const {
        engine::GameObject* go = find(path);
        auto* t = go ? go->getComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("<no text at ") + path + ">";
    }
    // A press and release at the middle of the object's rectangle, as a finger would.
    ::testing::AssertionResult press(const std::string& path) {
        engine::GameObject* go = find(path);
        if (!go) return ::testing::AssertionFailure() << path << " is not shown";
        auto* rect = go->getComponent<engine::RectTransform>();
        if (!rect) return ::testing::AssertionFailure() << path << " has no rectangle";
        const engine::Rect2D r = rect->screenRect();
        const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        hands->pending.push_back([this, at] {
            engine::EventSystem& events = engine::EventSystem::ensure(world);
            events.pointerDown(0, at);
            events.pointerUp(0, at);
        });
        run(0.1f);
        return ::testing::AssertionSuccess();
    }
    void key(engine::KeyCode k) {
        keys->push(engine::InputEvent::keyDown(k));
        world.frame(1.0f / 30);
        keys->push(engine::InputEvent::keyUp(k));
        world.frame(1.0f / 30);
    }

    TempFolder data;
    engine::World world;
    engine::QueueInputSource* keys = nullptr;
    FrameHands* hands = nullptr;
};

}  // namespace screentest
