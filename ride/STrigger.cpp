/*
 * Checks the entering collider's name against the marker's own type before raising m_Trigger with
 * its prefab type; other pairings do nothing.
 */
#include "ride/STrigger.h"

#include "engine/physics/Collider.h"

void STrigger::onTriggerEnter(engine::Collider& other) { colliderEntered(other.name()); }

void STrigger::colliderEntered(std::string_view colliderName) {
    if (colliderName == m_CollRight && m_CollType == Create)
        m_Trigger(Create, m_TypePrefab);
    else if (colliderName == m_CollLeft && m_CollType == Dissapear)
        m_Trigger(Dissapear, m_TypePrefab);
}
