/*
 * Turns arrow and Enter presses into moves and submits on the current event system. start() hands
 * it `first` as the starting point, and update() does so again on frames when nothing is selected.
 */
#include "screens/ScreenFocus.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

ScreenFocus* ScreenFocus::current() { return engine::World::current().findObjectOfType<ScreenFocus>(); }

void ScreenFocus::start() {
    if (engine::EventSystem* events = engine::EventSystem::current()) events->firstSelected = first;
}

void ScreenFocus::update() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return;
    using engine::Input;
    using K = engine::KeyCode;
    // Comes before the key checks, so a move made in this same frame already has its starting
    // point.
    if (!events->selected() && first) events->firstSelected = first;
    if (sideKeys && Input::getKeyDown(K::LeftArrow)) events->move(engine::MoveDirection::Left);
    if (sideKeys && Input::getKeyDown(K::RightArrow)) events->move(engine::MoveDirection::Right);
    if (Input::getKeyDown(K::UpArrow)) events->move(engine::MoveDirection::Up);
    if (Input::getKeyDown(K::DownArrow)) events->move(engine::MoveDirection::Down);
    if (Input::getKeyDown(K::Return) || Input::getKeyDown(K::KeypadEnter)) events->submit();
}
