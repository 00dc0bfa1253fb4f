#include "ride/RecordSignal.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/permanentVariables.h"

void RecordSignal::start() {
    const int record = SGamePackageSaveNew::GetInstance()->record_distance;
    // A continued run's track starts where the run had got to, not at metre 0: the sign
    // stands where the record lies on this track.
    const int carried = permanentVariables::GetInstance()->getDistance();
    engine::Transform& t = transform();
    t.setPosition({static_cast<float>(record - carried), kDropHeight, t.position().z});
    layerMask = engine::Physics::layerMask({"terrain"});
    gameObject().setActive(record > 0 && record > carried);
}

bool RecordSignal::settle() {
    engine::Transform& t = transform();
    const engine::Vector3 p = t.position();
    auto ground = engine::Physics::get().raycast({p.x, kDropHeight, p.z}, engine::Vector3::down(),
                                                 engine::Physics::kInfinity, layerMask);
    if (!ground) return false;
    hit = *ground;
    t.setPosition({p.x, hit.point.y, p.z});
    // Measured against the track's depth axis rather than the sign's own forward axis, which
    // the turn below changes: against its own axis the sign would turn a quarter at every step.
    engine::Vector3 along = engine::Vector3::Cross(-hit.normal, engine::Vector3::forward());
    if (along.y < 0) along = -along;
    t.setRotation(engine::Quaternion::LookRotation(along, hit.normal));
    return true;
}

void RecordSignal::fixedUpdate() { settle(); }
