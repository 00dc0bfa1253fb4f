/*
 * Drives six lid meshes from the scale channels of three joints, using the sampling and switching
 * helpers of scriptVisibility. start checks that all nine references are set and turns the
 * component off if one is not; update reads the three scales together and switches each lid from
 * its own channel.
 */
#include "ride/scriptVisibilityWado.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "ride/scriptVisibility.h"

void scriptVisibilityWado::start() {
    // The table holds pointers to the members, and its order decides which message is logged: the
    // loop stops at the first missing reference.
    const std::pair<const engine::Ref<engine::GameObject>*, const char*> required[] = {
        {&jointController01, "Error in Find join 01"},
        {&jointController02, "Error in Find join 02"},
        {&jointController03, "Error in Find join 03"},
        {&closeUpperBlinkController, "Error in Find close upper blink"},
        {&semiUpperBlinkController, "Error in Find semi upper blink"},
        {&closeBottomBlinkController, "Error in Find close bottom blink"},
        {&semiBottomBlinkController, "Error in Find semi bottom blink"},
        {&almostBottomBlinkController, "Error in Find almost bottom blink"},
        {&closeTxtBlinkController, "Error in Find close txt blink"},
    };
    for (const auto& [ref, message] : required) {
        if (*ref) continue;
        engine::log::info("{}", message);
        setEnabled(false);
        return;
    }
}

void scriptVisibilityWado::update() {
    if (!scriptVisibility::sampleDue(timer, frameRate)) return;
    // start checks the joints only once, so they are tested again before being dereferenced. The
    // lids need no such test, because showWhenOn skips a null object.
    if (!jointController01 || !jointController02 || !jointController03) return;
    const engine::Vector3 joint01 = jointController01->transform().localScale();
    const engine::Vector3 joint02 = jointController02->transform().localScale();
    const engine::Vector3 joint03 = jointController03->transform().localScale();
    // Each lid follows its own channel, independently of the others. A joint02 scale of (0, 1, 0)
    // shows the semi upper lid and hides the close upper and semi bottom ones.
    scriptVisibility::showWhenOn(closeUpperBlinkController.get(), joint02.z);
    scriptVisibility::showWhenOn(semiUpperBlinkController.get(), joint02.y);
    scriptVisibility::showWhenOn(closeBottomBlinkController.get(), joint01.z);
    scriptVisibility::showWhenOn(semiBottomBlinkController.get(), joint02.x);
    scriptVisibility::showWhenOn(almostBottomBlinkController.get(), joint01.y);
    scriptVisibility::showWhenOn(closeTxtBlinkController.get(), joint03.x);
}
