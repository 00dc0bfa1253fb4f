/*
 * Adds up unscaled frame time, then deactivates its own object, ending the updates.
 */
#include "ride/KeyFoundNotice.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

void KeyFoundNotice::update() {
    shownFor_ += engine::Time::unscaledDeltaTime();
    if (shownFor_ >= showSeconds) gameObject().setActive(false);
}
