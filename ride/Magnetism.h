#pragma once
// The magnet power-up: while it is on, the nuts registered by their pickups that are near
// the cart's magnet, or that the cart has already passed, fly towards it a step at a time.
// The nuts are collected by the magnet's catch volume (tag "Magnet") or by the cart.
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class Magnetism : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> target;  // the magnet on the cart, set at cart set-up
    float distanceMagnetism = 0;             // pull radius around the anchor above the magnet
    float speedObj = 2;                      // step per pull, world units
    int timeMoveObjects = 2;                 // frames between pulls
    float minPosX = 0;                       // x of the target when the magnet started
    int countUpdate = 0;
    std::vector<engine::Ref<engine::GameObject>> nuts;  // registered by their pickups
    bool isMagnetismActive = false;

    Magnetism();

    void update() override;

    void startMagnetism();
    void stopMagnetism() { isMagnetismActive = false; }
    bool isMagnetActive() const { return isMagnetismActive; }
    // A nut joins the list once, however often its pickup registers it.
    void setNuts(engine::GameObject& obj);
    void deleteNuts(engine::GameObject& obj);
    // One pull of every registered nut that is in reach.
    void moveUpdate();
};
