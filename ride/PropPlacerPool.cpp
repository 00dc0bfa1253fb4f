/*
 * Keeps prop objects between uses, so a prop left behind is switched off and later moved to a new
 * place instead of being cloned again. Add looks for an idle entry of the same type and clones
 * only when there is none; Release and CleanupBefore make entries idle again. IsSpawned carries
 * this state, and nuts are also reported to activeNuts on both changes.
 */
#include "ride/PropPlacerPool.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

engine::GameObject& PropPool::Add(const engine::GameObject& prop, engine::Vector3 position, float angle,
                                  const std::string& type, bool matchAngle, bool forceNotOverlapping,
                                  bool isParabola, engine::Transform* parent) {
    Entry* entry = nullptr;
    for (Entry& e : Entries)
        if (e.PropType == type && !e.IsSpawned && e.Prop) {
            entry = &e;
            break;
        }
    if (entry) {
        engine::GameObject& go = *entry->Prop;
        go.transform().setPosition(position);
        entry->IsParabola = isParabola;
        go.setActive(true);
    } else {
        engine::GameObject& go = engine::World::current().instantiate(prop, position, std::nullopt, parent);
        // Growing the list may move it, so pointers to entries taken earlier do not outlast this
        // call.
        Entries.push_back({engine::Ref<engine::GameObject>(go), type, false, true, forceNotOverlapping, isParabola});
        entry = &Entries.back();
    }
    engine::GameObject& go = *entry->Prop;
    if (matchAngle && angle != 0) go.transform().setLocalEulerAngles({0, 0, angle});
    entry->IsSpawned = true;
    entry->FreeToPutCoins = true;
    if (IsNut(go) && activeNuts) activeNuts(go, true);
    return go;
}

void PropPool::Release(Entry& entry) {
    // Cleared before the null check, so an entry whose object is gone becomes idle too.
    entry.IsSpawned = false;
    engine::GameObject* go = entry.Prop.get();
    if (!go) return;
    if (IsNut(*go) && activeNuts) activeNuts(*go, false);
    go->setActive(false);
}

void PropPool::CleanupBefore(float x) {
    // Must come first: the loop below reads each spawned prop's position without a null check.
    std::erase_if(Entries, [](const Entry& e) { return !e.Prop; });
    for (Entry& e : Entries)
        if (e.IsSpawned && e.Prop->transform().position().x < x) Release(e);
}

std::size_t PropPool::SpawnedCount() const {
    return static_cast<std::size_t>(std::count_if(Entries.begin(), Entries.end(), [](const Entry& e) {
        return e.IsSpawned && e.Prop;
    }));
}
