/*
 * Passes Left and Right on as garage button presses and returns true; other directions, or no
 * garage, return false.
 */
#include "screens/UITurntable.h"

#include "screens/UIGarage.h"

bool UITurntable::onMove(engine::MoveDirection direction) {
    UIGarage* g = garage.get();
    if (!g) return false;
    if (direction == engine::MoveDirection::Left) {
        g->pressLeftButton();
        return true;
    }
    if (direction == engine::MoveDirection::Right) {
        g->pressRightButton();
        return true;
    }
    return false;
}
