/*
 * Turns a UI path into a touch at the element's centre and spreads the press over two frames.
 * tap() and key() push the down event at once and keep the matching up event in release_, which
 * turn() sends at the next frame.
 */
#include "app/ScreenPress.h"

#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

std::optional<engine::Vector2> pressPoint(engine::World& world, std::string_view path) {
    engine::GameObject* go = world.find(path);
    if (!go || !go->activeInHierarchy()) return std::nullopt;
    auto* rect = go->getComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const engine::Rect2D r = rect->screenRect();
    const float height = static_cast<float>(world.service<engine::Device>().screenHeight());
    // The rectangle's y runs down from the top and the input's runs up from the bottom. On a
    // screen 600 high, y = 100 and height 40 give 600 - 120 = 480.
    return engine::Vector2{r.x + r.width * 0.5f, height - (r.y + r.height * 0.5f)};
}

void ScreenPresser::turn(engine::QueueInputSource& queue) {
    for (engine::InputEvent& e : release_) queue.push(std::move(e));
    // Emptied so that no release is sent twice.
    release_.clear();
}

void ScreenPresser::tap(engine::QueueInputSource& queue, engine::Vector2 at) {
    queue.push(engine::InputEvent::touchDown(finger_, at));
    release_.push_back(engine::InputEvent::touchUp(finger_, at));
    ++presses_;
}

void ScreenPresser::key(engine::QueueInputSource& queue, engine::KeyCode key) {
    queue.push(engine::InputEvent::keyDown(key));
    release_.push_back(engine::InputEvent::keyUp(key));
    ++presses_;
}

bool ScreenPresser::press(engine::World& world, engine::QueueInputSource& queue, std::string_view path) {
    std::optional<engine::Vector2> at = pressPoint(world, path);
    if (!at) return false;
    tap(queue, *at);
    return true;
}
