/*
 * Feeds pointer and directional input to an EventSystem and checks what reaches EventTrigger,
 * Button and Slider. The first fixture uses a 1280 x 720 screen, so pixels and canvas units differ
 * and a mix-up of the two shows in the numbers. The second lays buttons around the canvas centre,
 * records clicks by name and follows the selection as focus moves. The tests step no frames
 * themselves: results are read straight after the input calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Slider.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

class Triggers : public uitest::UiFixture {
protected:
    void SetUp() override { makeScreen(1280, 720); }  // 1.5 canvas units per pixel
};

TEST_F(Triggers, DragAndEndDragCarryThePointerInPixelsAndCanvasUnits) {
    auto& pad = imageElement("Pad", {0, 0}, {600, 600});
    auto& trigger = pad.gameObject().addComponent<EventTrigger>();
    struct Seen {
        std::string kind;
        Vector2 screen, canvasPos, canvasDelta;
    };
    std::vector<Seen> seen;
    // Makes a listener tagged with its event. It holds seen by reference, so seen must outlive the
    // input calls, and it copies kind as a bare pointer, which suits the string literals passed
    // here.
    auto record = [&](const char* kind) {
        return [&seen, kind](const PointerEvent& e) { seen.push_back({kind, e.position, e.canvasPosition, e.canvasDelta}); };
    };
    trigger.entry(PointerEventType::Drag).addListener(record("drag"));
    trigger.entry(PointerEventType::EndDrag).addListener(record("end"));
    auto& target = world.createObject("Garage");
    auto& rec = target.addComponent<scenetest::Recorder>();
    // The persistent listener names its method by string. It runs beside the code listener on
    // EndDrag and gets two Vector3 arguments, the screen position and then the canvas position,
    // both with z at 0.
    trigger.entry(PointerEventType::EndDrag).addPersistentListener(target, "takeArgs");

    events->pointerDown(0, {640, 360});
    events->pointerMove(0, {645, 360});  // under the threshold: no drag yet
    events->pointerMove(0, {740, 360});
    events->pointerMove(0, {760, 300});
    events->pointerUp(0, {760, 300});

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, "drag");
    EXPECT_TRUE(near(seen[0].screen, {740, 360}));
    // Screen y runs down and canvas y up: 740 x 1.5 = 1110 and (720 - 360) x 1.5 = 540.
    EXPECT_TRUE(near(seen[0].canvasPos, {1110, 540}));
    EXPECT_TRUE(near(seen[1].canvasPos, {1140, 630}));
    EXPECT_TRUE(near(seen[1].canvasDelta, {30, 90}));  // 20 right and 60 up the screen
    EXPECT_EQ(seen[2].kind, "end");
    EXPECT_TRUE(near(seen[2].screen, {760, 300}));
    ASSERT_EQ(rec.lastArgs.size(), 2u);
    EXPECT_EQ(std::get<Vector3>(rec.lastArgs[0]), (Vector3{760, 300, 0}));
    EXPECT_EQ(std::get<Vector3>(rec.lastArgs[1]), (Vector3{1140, 630, 0}));
}

TEST_F(Triggers, ATriggerTakesOnlyTheEventsItHasEntriesFor) {
    auto& outer = imageElement("Outer", {0, 0}, {600, 600});
    int outerDrags = 0, innerClicks = 0, innerDowns = 0;
    outer.gameObject().addComponent<EventTrigger>().entry(PointerEventType::BeginDrag).addListener(
        [&](const PointerEvent&) { ++outerDrags; });
    outer.gameObject().getComponent<EventTrigger>()->entry(PointerEventType::Drag);
    // Inner is 100 canvas units wide, about 67 pixels, so it spans roughly x = 607 to 673. The
    // press at 640 lands on it, while the move to 700 leaves it but stays over Outer. Inner has no
    // drag entries, so the drag goes to its parent although Inner took the press.
    auto& inner = imageElement("Inner", {0, 0}, {100, 100}, &outer.gameObject());
    auto& t = inner.gameObject().addComponent<EventTrigger>();
    t.entry(PointerEventType::PointerClick).addListener([&](const PointerEvent&) { ++innerClicks; });
    t.entry(PointerEventType::PointerDown).addListener([&](const PointerEvent&) { ++innerDowns; });

    events->pointerDown(0, {640, 360});
    events->pointerMove(0, {700, 360});
    events->pointerUp(0, {700, 360});
    click({640, 360});
    EXPECT_EQ(outerDrags, 1);
    EXPECT_EQ(innerDowns, 2);
    EXPECT_EQ(innerClicks, 1);  // the dragged press is no click
}

class Focus : public uitest::UiFixture {
protected:
    std::vector<std::string> clicks;
    Button& button(const std::string& name, Vector2 pos) {
        auto& b = imageElement(name, pos, {150, 80}).gameObject().addComponent<Button>();
        // name is captured by value because the listener outlives the reference parameter.
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::string selectedName() const { return events->selected() ? events->selected()->name() : "(none)"; }
};

TEST_F(Focus, MovesToTheNearestSelectableInTheDirectionAndSubmitClicksIt) {
    auto& tl = button("TL", {-200, 100});
    button("TR", {200, 100});
    button("BL", {-200, -100});
    button("BR", {200, -100});
    events->firstSelected.reset(&tl.gameObject());

    EXPECT_FALSE(events->submit());  // nothing selected yet
    EXPECT_TRUE(events->move(MoveDirection::Right));  // takes the first selected
    // The path starts at TL, not TR: with nothing selected, the move above was spent on taking
    // firstSelected.
    std::vector<std::string> path{selectedName()};
    for (MoveDirection d : {MoveDirection::Right, MoveDirection::Down, MoveDirection::Left, MoveDirection::Up}) {
        EXPECT_TRUE(events->move(d));
        path.push_back(selectedName());
    }
    EXPECT_EQ(path, (std::vector<std::string>{"TL", "TR", "BR", "BL", "TL"}));
    EXPECT_FALSE(events->move(MoveDirection::Up));  // nothing above: focus stays
    EXPECT_EQ(selectedName(), "TL");
    EXPECT_EQ(tl.currentState(), Selectable::SelectionState::Selected);
    EXPECT_TRUE(events->submit());
    EXPECT_EQ(clicks, (std::vector<std::string>{"TL"}));
}

TEST_F(Focus, SkipsWhatCannotBeUsedAndASliderKeepsItsOwnAxis) {
    auto& tl = button("TL", {-200, 100});
    button("TR", {200, 100}).setInteractable(false);
    auto& br = button("BR", {200, -100});
    auto& hidden = button("Hidden", {0, 100});
    hidden.gameObject().setActive(false);
    auto& volume = imageElement("Volume", {-200, -300}, {300, 40}).gameObject().addComponent<Slider>();
    volume.setMaxValue(10);
    volume.setWholeNumbers(true);
    volume.setValue(5);

    events->setSelected(&tl.gameObject());
    // Hidden and TR are level with TL but cannot be used, so the move settles for BR, 400 right
    // and 200 down.
    EXPECT_TRUE(events->move(MoveDirection::Right));
    EXPECT_EQ(selectedName(), "BR");
    EXPECT_TRUE(events->move(MoveDirection::Down));
    EXPECT_EQ(selectedName(), "Volume");
    EXPECT_TRUE(events->move(MoveDirection::Right));  // changes the value, keeps the focus
    EXPECT_TRUE(events->move(MoveDirection::Right));
    EXPECT_EQ(selectedName(), "Volume");
    // With whole numbers a move along the slider's axis is worth 1, so two of them take 5 to 7.
    EXPECT_FLOAT_EQ(volume.value(), 7);
    EXPECT_TRUE(events->move(MoveDirection::Up));
    EXPECT_NE(selectedName(), "Volume");
    br.setInteractable(false);
    events->setSelected(&br.gameObject());
    EXPECT_FALSE(events->submit());  // a disabled button takes no submit
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
