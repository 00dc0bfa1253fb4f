#pragma once
// A screen, a canvas and elements for the UI tests, and near-equality for the 2D types.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/platform/Device.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Rect2D& r) {
    return os << "[x " << r.x << " y " << r.y << " w " << r.width << " h " << r.height << "]";
}
}  // namespace engine

namespace uitest {

inline ::testing::AssertionResult near(engine::Vector2 a, engine::Vector2 b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

inline ::testing::AssertionResult near(const engine::Rect2D& a, const engine::Rect2D& b, float tol = 1e-3f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.width - b.width) <= tol &&
        std::fabs(a.height - b.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " is not within " << tol << " of " << b;
}

// A world with a screen of the given size, one canvas scaled to 1920 x 1080 and an event system.
class UiFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;

    void SetUp() override { makeScreen(1920, 1080); }

    void makeScreen(int width, int height, float match = 0) {
        world.service<engine::Device>().setScreenSize(width, height);
        canvasObject = &world.createObject("Canvas");
        auto& scaler = canvasObject->addComponent<engine::CanvasScaler>();
        scaler.matchWidthOrHeight = match;
        canvas = &canvasObject->addComponent<engine::Canvas>();
        events = &engine::EventSystem::ensure(world);
    }

    // A child element with centred anchors at `pos` (canvas units from the parent's pivot).
    engine::RectTransform& element(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                                   engine::GameObject* parent = nullptr) {
        auto& go = world.createObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = go.addComponent<engine::RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
    // The same with an image, a raycast target.
    engine::Image& imageElement(const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                                engine::GameObject* parent = nullptr) {
        return element(name, pos, size, parent).gameObject().addComponent<engine::Image>();
    }

    // Canvas units (from the centre, y up) to screen pixels, for a 1920 x 1080 canvas.
    engine::Vector2 screenAt(engine::Vector2 fromCentre) const {
        return canvas->canvasToScreen(canvas->size() * 0.5f + fromCentre);
    }
    void click(engine::Vector2 screen, int id = 0) {
        events->pointerDown(id, screen);
        events->pointerUp(id, screen);
    }
};

}  // namespace uitest
