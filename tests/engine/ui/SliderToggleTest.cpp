/*
 * Exercises sliders and toggles through the event system, as a finger would, and through their
 * setters. The fixtures build widgets on the canvas from UiFixture and log change notifications in
 * `changes`, so a test can compare both the final state and the exact sequence of announcements.
 * Pointer positions are screen pixels; at 1920 x 1080 one canvas unit is one pixel and the centre
 * is (960, 540). Both kinds of listener take part: lambdas added in code, and persistent ones that
 * name a target object and a method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

class SliderDrag : public uitest::UiFixture {
protected:
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;

    void SetUp() override {
        UiFixture::SetUp();
        // 400 x 40 in the middle: its track runs from x = 760 to 1160 on screen.
        auto& root = imageElement("Volume", {0, 0}, {400, 40});
        auto& fillArea = element("Fill Area", {}, {}, &root.gameObject());
        fillArea.stretchToParent();
        fill = &element("Fill", {}, {}, &fillArea.gameObject());
        fill->stretchToParent();
        auto& handleArea = element("Handle Slide Area", {}, {}, &root.gameObject());
        handleArea.stretchToParent();
        handle = &element("Handle", {}, {20, 20}, &handleArea.gameObject());
        slider = &root.gameObject().addComponent<Slider>();
        // The slider moves these two by writing their anchors, so both must sit in areas stretched
        // over the whole track for an anchor of 0.8 to mean 80% of it.
        slider->fillRect.reset(fill);
        slider->handleRect.reset(handle);
        slider->onValueChanged.addListener([this](float v) { changes.push_back(v); });
    }
    // Screen point at a share of the track, at mid height: at(0.5f) is 760 + 200 = 960, the screen
    // centre.
    Vector2 at(float fraction) { return {760 + 400 * fraction, 540}; }
};

TEST_F(SliderDrag, ThePointerSetsTheValueAlongTheTrackRoundedToWholeNumbers) {
    slider->setMaxValue(10);
    slider->setWholeNumbers(true);
    events->pointerDown(0, at(0.23f));
    EXPECT_FLOAT_EQ(slider->value(), 2);
    events->pointerMove(0, at(0.24f));  // still 2: no event
    events->pointerMove(0, at(0.78f));
    EXPECT_FLOAT_EQ(slider->value(), 8);
    EXPECT_NEAR(fill->anchorMax.x, 0.8f, 1e-6f);
    EXPECT_NEAR(handle->anchorMin.x, 0.8f, 1e-6f);
    // The slider keeps the pointer it was pressed with, so a move outside its rectangle still
    // counts and is clamped to the maximum.
    events->pointerMove(0, {2000, 900});  // far past the end, off the slider
    events->pointerUp(0, {2000, 900});
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(changes, (std::vector<float>{2, 8, 10}));
}

TEST_F(SliderDrag, ASliderFollowsTheFirstSmallMovementAndTellsContentItsValue) {
    auto& target = world.createObject("Options");
    auto& rec = target.addComponent<scenetest::Recorder>();
    slider->onValueChanged.addPersistentListener(target, "takeFloat");
    events->pointerDown(0, at(0.5f));
    // Four pixels on a 400 pixel track add 0.01, which makes 0.51.
    events->pointerMove(0, at(0.5f) + Vector2{4, 0});  // under the drag threshold
    EXPECT_NEAR(slider->value(), 0.51f, 1e-4f);
    EXPECT_NEAR(rec.lastFloat, 0.51f, 1e-4f);
    // The release is back at 0.5, yet the value stays 0.51 below: letting go does not set a value.
    events->pointerUp(0, at(0.5f));

    slider->setInteractable(false);
    events->pointerDown(0, at(0.9f));
    events->pointerUp(0, at(0.9f));
    EXPECT_NEAR(slider->value(), 0.51f, 1e-4f);
}

TEST_F(SliderDrag, CodeValuesAreClampedAndNotifyOnlyOnChange) {
    slider->setMinValue(-1);
    slider->setMaxValue(1);
    // Only the calls from here on count, whatever the range setters announced.
    changes.clear();
    slider->setValue(5);
    // The 5 before was already clamped to 1, so this sets the same value and adds no entry.
    slider->setValue(1);
    slider->setValueWithoutNotify(-3);
    EXPECT_FLOAT_EQ(slider->value(), -1);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0);
    // Three quarters of the range from -1 to 1: -1 + 0.75 * 2 = 0.5.
    slider->setNormalizedValue(0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_EQ(changes, (std::vector<float>{1, 0.5f}));
}

class Toggles : public uitest::UiFixture {
protected:
    std::vector<std::string> changes;

    Toggle& toggle(const std::string& name, float x, ToggleGroup* group) {
        auto& t = imageElement(name, {x, 0}, {100, 100}).gameObject().addComponent<Toggle>();
        t.setGroup(group);
        // The listener outlives this call, so it keeps its own copy of the name. It is added after
        // setGroup, so joining a group leaves no entry.
        t.onValueChanged.addListener([this, name](bool on) { changes.push_back(name + (on ? "+" : "-")); });
        return t;
    }
};

TEST_F(Toggles, AGroupKeepsOneOnAndMaySwitchOffOnlyWhenAllowed) {
    auto& group = world.createObject("Languages").addComponent<ToggleGroup>();
    auto& es = toggle("es", -200, &group);
    auto& en = toggle("en", 0, &group);
    auto& fr = toggle("fr", 200, &group);
    click(screenAt({-200, 0}));
    // Switching on the second toggle puts the first one off before announcing itself, hence "es-"
    // ahead of "en+" in the list below.
    click(screenAt({0, 0}));
    EXPECT_TRUE(en.isOn());
    EXPECT_FALSE(es.isOn());
    click(screenAt({0, 0}));  // the one that is on stays on
    EXPECT_TRUE(en.isOn());
    fr.setIsOn(true);         // from code too
    EXPECT_EQ(group.activeToggles(), (std::vector<Toggle*>{&fr}));
    EXPECT_EQ(changes, (std::vector<std::string>{"es+", "es-", "en+", "en-", "fr+"}));

    group.allowSwitchOff = true;
    click(screenAt({200, 0}));
    EXPECT_FALSE(group.anyTogglesOn());
    changes.clear();
    en.setIsOnWithoutNotify(true);
    // The argument false keeps the switching off silent, so `changes` stays empty.
    group.setAllTogglesOff(false);
    EXPECT_FALSE(en.isOn());
    EXPECT_TRUE(changes.empty());
}

TEST_F(Toggles, WithoutAGroupAClickFlipsAndTheCheckMarkFollows) {
    auto& t = toggle("Music", 0, nullptr);
    auto& check = imageElement("Check", {}, {50, 50}, &t.gameObject());
    // The check mark covers the point that is clicked; out of the raycast, it leaves the press to
    // the toggle's own image.
    check.raycastTarget = false;
    t.graphic.reset(&check);
    t.setIsOnWithoutNotify(false);
    EXPECT_FALSE(check.enabled());
    click(screenAt({0, 0}));
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(check.enabled());
    click(screenAt({0, 0}));
    EXPECT_FALSE(t.isOn());
    EXPECT_FALSE(check.enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Music+", "Music-"}));
}

TEST_F(Toggles, AContentListenerSwitchedOffByPositionIsSkipped) {
    // Marking the current language must not run the language-change handler (the second
    // listener) while the first still runs.
    auto& menu = world.createObject("Menu");
    auto& rec = menu.addComponent<scenetest::Recorder>();
    auto& t = toggle("en", 0, nullptr);
    t.onValueChanged.addPersistentListener(menu, "ping");
    t.onValueChanged.addPersistentListener(menu, "takeInt", Value(1));
    // Listeners are addressed by the order they were added: 1 is the takeInt one, and ping at 0
    // keeps running.
    ASSERT_TRUE(t.onValueChanged.setPersistentListenerEnabled(1, false));
    t.setIsOn(true);
    ASSERT_TRUE(t.onValueChanged.setPersistentListenerEnabled(1, true));
    EXPECT_EQ(rec.pings, 1);
    EXPECT_EQ(rec.lastInt, 0);
    // The listener gets its stored Value(1), not the toggle's state, so lastInt becomes 1 although
    // the toggle goes off.
    t.setIsOn(false);
    EXPECT_EQ(rec.lastInt, 1);
}

}  // namespace
