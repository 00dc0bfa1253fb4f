#include "progress/permanentVariables.h"

#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"

permanentVariables* permanentVariables::GetInstance() {
    engine::World& w = engine::World::current();
    if (auto* p = w.instance<permanentVariables>()) return p;
    auto& go = w.createObject("permanentVariables");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<permanentVariables>();
    w.registerInstance(c);
    return &c;
}

// The record counts carts from one lower, so a currentCar of -1 becomes 0.
void permanentVariables::start() { m_CarType = SGamePackageSaveNew::GetInstance()->currentCar + 1; }

void permanentVariables::resetVariables() {
    m_IsGamePlayScreen = false;
    m_Distance = 0;
    m_Nuts = 0;
    m_RestartLevel = TRL_LESS10000;
}

void permanentVariables::restartLevel() {
    m_RestartLevel = m_Distance < 10000 ? TRL_LESS10000 : TRL_MORE10000;
}
