#pragma once
// Finding the parts of a screen's layout while wiring it: an object by its path below the
// layout's root, or one of its components; a part the layout lacks costs one error line that
// names the screen and the path, and comes back as nullptr.
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
class World;
}

// A menu screen's start: the long-lived services, the menus' frame rate, and the screen's
// layout (nullptr, with one line naming it, when it is missing or damaged).
engine::GameObject* loadScreenLayout(engine::World& world, const char* layout, const char* screen);

class LayoutParts {
public:
    LayoutParts(engine::GameObject& root, std::string screen) : root_(root), screen_(std::move(screen)) {}

    engine::GameObject* part(const std::string& path) const {
        engine::Transform* t = root_.transform().find(path);
        if (!t) {
            engine::log::error("{}: the layout has no {}", screen_, path);
            return nullptr;
        }
        return &t->gameObject();
    }
    template <class C> C* partOf(const std::string& path) const {
        engine::GameObject* go = part(path);
        return go ? go->getComponent<C>() : nullptr;
    }

private:
    engine::GameObject& root_;
    std::string screen_;
};
