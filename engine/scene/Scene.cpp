/*
 * Collects a scene's live objects that have no parent, in creation order, skipping those destroyed
 * but not yet swept.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/GameObject.h"

namespace engine {

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->isAlive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

}  // namespace engine
