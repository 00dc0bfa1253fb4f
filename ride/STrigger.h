#pragma once
// A marker on the track that raises a create or disappear event when one of the cart's two
// edge colliders passes it: the right edge for a create marker, the left edge for a
// disappear marker. What the event does is up to its listeners.
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"

class STrigger : public engine::Behaviour {
public:
    enum CollisionType : int { Create = 0, Dissapear = 1 };
    enum TypePrefabCreate : int { TPC_TERRAIN = 0, TPC_PARALLAX = 1, TPC_PARALLAX2 = 2 };
    using MyTrigger = engine::CallbackList<CollisionType, TypePrefabCreate>;

    static constexpr std::string_view m_CollRight = "ColliderRight";
    static constexpr std::string_view m_CollLeft = "ColliderLeft";

    CollisionType m_CollType = Create;
    MyTrigger m_Trigger;
    TypePrefabCreate m_TypePrefab = TPC_TERRAIN;

    CollisionType getType() const { return m_CollType; }
    void setTypePrefab(TypePrefabCreate type) { m_TypePrefab = type; }

    // A collider named `colliderName` entered the marker's volume.
    void colliderEntered(std::string_view colliderName);

    void onTriggerEnter(engine::Collider& other) override;
};
