#pragma once
// The re-usable prop objects of a run, in the order they were first made. A placed prop
// takes the first free object cloned from the same prefab, or a new clone; released props
// wait deactivated for their next use. The cart and the power-up placement scan the same
// list.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class PropPool {
public:
    struct Entry {
        engine::Ref<engine::GameObject> Prop;
        // The name of the prefab it was cloned from.
        std::string PropType;
        // In use on the track.
        bool IsSpawned = false;
        // No nut arc has been laid over it yet.
        bool FreeToPutCoins = true;
        bool ForceNotOverlapping = false;
        // Stands on a nut arc.
        bool IsParabola = false;
    };

    // Nut pickups are switched on and off through this (their own behaviour registers them
    // with the magnet); unset, the object is only activated or deactivated.
    std::function<void(engine::GameObject& nut, bool enable)> activeNuts;

    std::vector<Entry> Entries;

    // Puts `prop` on the track at `position`: re-uses the first free entry of the same type,
    // else clones the prop there (the clone keeps its name) under `parent`. With
    // `matchAngle` and a non-zero angle the object's local Euler angles become
    // (0, 0, angle). The entry is marked spawned and free for coins.
    engine::GameObject& Add(const engine::GameObject& prop, engine::Vector3 position, float angle,
                            const std::string& type, bool matchAngle, bool forceNotOverlapping, bool isParabola,
                            engine::Transform* parent);
    // Takes the entry off the track: not spawned, deactivated.
    void Release(Entry& entry);
    // Releases every spawned entry whose prop lies left of x, and forgets entries whose
    // object is gone.
    void CleanupBefore(float x);
    std::size_t SpawnedCount() const;

    static constexpr const char* kNutName = "pref_Nut";
    static bool IsNut(const engine::GameObject& go) { return go.name() == kNutName; }
};
