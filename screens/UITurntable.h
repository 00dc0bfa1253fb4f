#pragma once
// The garage's turntable as a widget the keys reach: with the focus on it, Left and Right
// (or the d-pad) turn to the previous or next cart, Up and Down move the focus on.
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

class UIGarage;

class UITurntable : public engine::Selectable {
public:
    engine::Ref<UIGarage> garage;

    bool onMove(engine::MoveDirection direction) override;
};
