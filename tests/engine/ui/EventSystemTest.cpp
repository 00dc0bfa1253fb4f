/*
 * Drives the UI event system with synthetic pointer events and checks which widget reacts. The
 * tests place elements in canvas units around the centre of the canvas, and screenAt turns such a
 * point into the screen position the event system takes. A raycast picks the topmost graphic
 * there, and a press and a release that agree on a button invoke its onClick, where listeners
 * write to state the test then reads. Selectable state and tint follow the same events, so several
 * tests also run a frame and read the colours in the draw list. Pointer ids keep simultaneous
 * presses apart.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

// The order and number of entries in clicks are the evidence in most tests: a click that went to
// the wrong button, or was delivered twice, shows up as a different list.
class PointerRouting : public uitest::UiFixture {
protected:
    std::vector<std::string> clicks;

    // The image is what a raycast can hit and the Button on the same object is what reacts. The
    // name is captured by value because the listener outlives the reference passed in. It is a
    // code listener, so removeAllListeners drops it too.
    Button& button(const std::string& name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        auto& img = imageElement(name, pos, size, parent);
        auto& b = img.gameObject().addComponent<Button>();
        b.onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
};

TEST_F(PointerRouting, TheTopMostWidgetUnderThePointerTakesTheClick) {
    button("Under", {0, 0}, {200, 200});
    button("Over", {100, 0}, {200, 200});  // later sibling: drawn on top
    // Under spans x from -100 to 100 and Over from 0 to 200, so 50 lies in both, -90 only in Under
    // and 500 in neither. Three clicks therefore leave two names.
    click(screenAt({50, 0}));   // both overlap here
    click(screenAt({-90, 0}));  // only Under
    click(screenAt({500, 0}));  // nothing
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));

    // A canvas of a higher sorting order is on top of every element of a lower one.
    auto& popup = world.createObject("Popup");
    popup.addComponent<Canvas>().sortingOrder = 10;
    button("PopupButton", {0, 0}, {50, 50}, &popup);
    canvasObject->getComponent<Canvas>()->sortingOrder = 0;
    click(screenAt({0, 0}));
    EXPECT_EQ(clicks.back(), "PopupButton");
    // PopupButton is the only child of Popup, so child 0 is the object the raycast must return.
    EXPECT_EQ(events->raycast(screenAt({0, 0})), &popup.transform().getChild(0)->gameObject());
}

TEST_F(PointerRouting, WhatDoesNotCatchThePointerLetsItThrough) {
    button("Play", {0, 0}, {200, 200});
    auto& cover = imageElement("Cover", {0, 0}, {400, 400});
    struct Case {
        std::string what;
        std::function<void()> setUp;
        bool reachesButton;
    };
    // The lambdas only capture cover by reference here; each one runs later, in the loop, after
    // the cover has been reset.
    const std::vector<Case> cases = {
        {"a raycast target on top blocks", [&] {}, false},
        {"not a raycast target", [&] { cover.raycastTarget = false; }, true},
        {"a disabled graphic", [&] { cover.setEnabled(false); }, true},
        {"an inactive object", [&] { cover.gameObject().setActive(false); }, true},
        {"a group that does not block raycasts",
         [&] { cover.gameObject().addComponent<CanvasGroup>().blocksRaycasts = false; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every change a case can make is undone first, including an added CanvasGroup, so a case
        // doesn't depend on the ones before it or on their order.
        cover.raycastTarget = true;
        cover.setEnabled(true);
        cover.gameObject().setActive(true);
        if (auto* g = cover.getComponent<CanvasGroup>()) world.destroy(*g);
        c.setUp();
        clicks.clear();
        click(screenAt({0, 0}));
        EXPECT_EQ(clicks.size(), c.reachesButton ? 1u : 0u);
        // This holds in every case, since either the cover or the button behind it catches the
        // pointer. It shows that a passed-over cover doesn't make the whole point count as empty.
        EXPECT_EQ(events->isPointerOverUi(screenAt({0, 0})), true);
    }
}

// Top lies wholly inside Below, so an empty click list proves two things at once: Top did not
// fire, and the click did not fall through to Below.
TEST_F(PointerRouting, ANonInteractableButtonIgnoresClicksAndStillCatchesThePointer) {
    button("Below", {0, 0}, {200, 200});
    auto& top = button("Top", {0, 0}, {100, 100});
    top.setInteractable(false);
    click(screenAt({0, 0}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(top.currentState(), Selectable::SelectionState::Disabled);

    top.setInteractable(true);
    // Top's own flag is true again, so only the group on the canvas object, an ancestor, can be
    // holding it back now. Setting the group's flag back is enough to make the same click work.
    auto& group = canvasObject->addComponent<CanvasGroup>();
    group.interactable = false;  // the whole canvas
    click(screenAt({0, 0}));
    top.press();  // nor from code
    EXPECT_TRUE(clicks.empty());
    group.interactable = true;
    click(screenAt({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));
}

// A spans x from -250 to -150 and B from 150 to 250, with a gap between them that the moves below
// pass through. The label sits at the centre of A, where the plain click lands.
TEST_F(PointerRouting, AClickNeedsTheDownAndTheUpOnTheSameWidget) {
    auto& a = button("A", {-200, 0}, {100, 100});
    button("B", {200, 0}, {100, 100});
    auto& label = element("Label", {0, 0}, {50, 20}, &a.gameObject()).gameObject().addComponent<Text>();
    label.setText("A");

    events->pointerDown(0, screenAt({-200, 0}));
    events->pointerUp(0, screenAt({200, 0}));  // released over B
    events->pointerDown(0, screenAt({200, 0}));
    events->pointerUp(0, screenAt({600, 0}));  // released over nothing
    EXPECT_TRUE(clicks.empty());

    // Wandering off and back is still a click when nothing takes a drag.
    events->pointerDown(0, screenAt({-200, 0}));
    events->pointerMove(0, screenAt({0, 0}));
    events->pointerMove(0, screenAt({-190, 10}));
    events->pointerUp(0, screenAt({-190, 10}));
    // The label catches the pointer; the click goes up to its button.
    click(screenAt({-200, 0}));
    // A cancelled touch never clicks.
    events->pointerDown(1, screenAt({200, 0}));
    // Cancelling forgets the press, so the release that follows on the same widget has nothing to
    // pair with and B stays out of the list.
    events->pointerCancel(1);
    events->pointerUp(1, screenAt({200, 0}));
    // One A comes from the press that wandered off and back, the other from the click on the
    // label.
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));
}

// The presses overlap: the second goes down before the first comes up. With one shared pressed
// widget, B would replace A and the first release would no longer match.
TEST_F(PointerRouting, TwoPointersAreTrackedApart) {
    button("A", {-200, 0}, {100, 100});
    button("B", {200, 0}, {100, 100});
    events->pointerDown(0, screenAt({-200, 0}));
    events->pointerDown(1, screenAt({200, 0}));
    events->pointerUp(0, screenAt({-200, 0}));
    events->pointerUp(1, screenAt({200, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PointerRouting, CodeListenersAreRemovedApartFromContentListeners) {
    auto& target = world.createObject("Receiver");
    auto& rec = target.addComponent<scenetest::Recorder>();
    auto& b = button("Play", {0, 0}, {100, 100});
    b.onClick.addPersistentListener(target, "ping");
    // The 7 is stored with the listener and handed to takeInt on each click, which is why lastInt
    // can be cleared later and come back as 7.
    b.onClick.addPersistentListener(target, "takeInt", Value(7));

    click(screenAt({0, 0}));
    EXPECT_EQ(rec.pings, 1);
    EXPECT_EQ(rec.lastInt, 7);
    EXPECT_EQ(clicks.size(), 1u);

    // Only code listeners are dropped. The two persistent ones stay, so the next click still
    // raises pings to 2 while clicks stays at one entry.
    b.onClick.removeAllListeners();
    EXPECT_EQ(b.onClick.listenerCount(), 0u);
    EXPECT_EQ(b.onClick.persistentListenerCount(), 2);
    int again = 0;
    auto id = b.onClick.addListener([&] { ++again; });
    click(screenAt({0, 0}));
    EXPECT_EQ(rec.pings, 2);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(clicks.size(), 1u);  // the first code listener is gone

    b.onClick.removeListener(id);
    // Persistent listeners are addressed by index in the order they were added: 0 is ping and 1 is
    // takeInt. Index 2 is out of range, so the call reports false.
    EXPECT_TRUE(b.onClick.setPersistentListenerEnabled(0, false));
    EXPECT_FALSE(b.onClick.setPersistentListenerEnabled(2, false));
    // Cleared so that reading 7 again proves takeInt ran on this click, while pings staying at 2
    // shows that ping was skipped.
    rec.lastInt = 0;
    click(screenAt({0, 0}));
    EXPECT_EQ(rec.pings, 2);
    EXPECT_EQ(rec.lastInt, 7);
    EXPECT_EQ(again, 1);
}

TEST_F(PointerRouting, AFailingListenerIsLoggedAndTheOthersStillRun) {
    auto& b = button("Play", {0, 0}, {100, 100});
    // It sits between the helper's listener and the counter, so the counter reaching 1 shows that
    // the exception didn't end the round of calls.
    b.onClick.addListener([] { throw std::runtime_error("broken screen"); });
    int after = 0;
    b.onClick.addListener([&] { ++after; });
    auto& gone = world.createObject("Gone");
    b.onClick.addPersistentListener(gone, "ping");
    // The target is destroyed before the click, so the persistent listener has to find out at
    // invoke time that its object is gone; that is logged as an error too.
    world.destroy(gone);
    log::ScopedCapture capture(false);
    click(screenAt({0, 0}));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(capture.contains(log::Level::Error, "broken screen"));
    EXPECT_TRUE(capture.contains(log::Level::Error, "no longer exists"));
}

TEST_F(PointerRouting, TheTintFollowsThePressAndTheInteractableFlag) {
    auto& b = button("Play", {0, 0}, {100, 100});
    Image& img = *b.getComponent<Image>();
    img.setColor({1, 0.5f, 1, 1});
    world.frame(1.0f / 60);
    EXPECT_EQ(img.tint(), b.colors.normalColor);
    events->pointerDown(0, screenAt({0, 0}));
    EXPECT_EQ(b.currentState(), Selectable::SelectionState::Pressed);
    world.frame(1.0f / 60);
    const auto& items = world.service<UiFrame>().drawList.items;
    ASSERT_EQ(items.size(), 1u);
    // The drawn green is the image's own 0.5 times the green of the pressed tint. The image's
    // colour itself isn't changed by the press.
    EXPECT_NEAR(items[0].color.g, 0.5f * b.colors.pressedColor.g, 1e-5f);  // colour times tint
    events->pointerUp(0, screenAt({0, 0}));
    // The state returns to Normal rather than Highlighted, as this pointer only pressed and never
    // hovered.
    EXPECT_EQ(b.currentState(), Selectable::SelectionState::Normal);
    b.setInteractable(false);
    // No frame runs between the flag and this check: the tint is set as soon as the button is
    // disabled.
    EXPECT_EQ(img.tint(), b.colors.disabledColor);
}

TEST_F(PointerRouting, AMouseThatHoversLightsWhatIsUnderItAndItsPressCarriesOn) {
    auto& play = button("Play", {0, 0}, {100, 100});
    auto& quit = button("Quit", {300, 0}, {100, 100});
    using State = Selectable::SelectionState;
    events->pointerHover(0, screenAt({0, 0}));
    EXPECT_EQ(play.currentState(), State::Highlighted);
    events->pointerHover(0, screenAt({300, 0}));
    EXPECT_EQ(play.currentState(), State::Normal);
    EXPECT_EQ(quit.currentState(), State::Highlighted);
    events->pointerHover(0, screenAt({600, 0}));  // over nothing
    EXPECT_EQ(quit.currentState(), State::Normal);

    events->pointerHover(0, screenAt({0, 0}));
    events->pointerDown(0, screenAt({0, 0}));
    EXPECT_EQ(play.currentState(), State::Pressed);
    // Pointer 0 still holds Play, so the hover may not light Quit until the release.
    events->pointerHover(0, screenAt({300, 0}));  // ignored while the button is held
    EXPECT_EQ(quit.currentState(), State::Normal);
    events->pointerUp(0, screenAt({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    events->pointerHover(0, screenAt({0, 0}));  // still there after the click
    EXPECT_EQ(play.currentState(), State::Highlighted);
    events->pointerHoverEnd(0);  // the mouse left the window
    EXPECT_EQ(play.currentState(), State::Normal);
}

// Catching a pointer and taking it are different things: the backdrop is hit by the raycast but
// has no component that handles a press, so its pointer counts as free, like the one over nothing.
// A release ends the taking.
TEST_F(PointerRouting, APressAWidgetTakesIsTakenAndOneBesideItIsNot) {
    button("Play", {0, 0}, {100, 100});
    imageElement("Backdrop", {0, 300}, {100, 100});  // catches the pointer, does nothing with it
    events->pointerDown(1, screenAt({0, 0}));
    events->pointerDown(2, screenAt({0, 300}));
    events->pointerDown(3, screenAt({600, 0}));
    EXPECT_TRUE(events->isPointerTaken(1));
    EXPECT_FALSE(events->isPointerTaken(2));
    EXPECT_FALSE(events->isPointerTaken(3));
    events->pointerUp(1, screenAt({0, 0}));
    EXPECT_FALSE(events->isPointerTaken(1));
}

TEST_F(PointerRouting, ADisabledWidgetThatGreysIsDrawnGreyAndComesBackInItsColour) {
    auto& b = button("Buy", {0, 0}, {100, 100});
    Image& img = *b.getComponent<Image>();
    img.setColor({1.0f, 0.65f, 0.15f, 1});
    b.colors.greyWhenDisabled = true;
    // With a white tint, multiplying changes nothing, so equal red, green and blue can only come
    // from the greying.
    b.colors.disabledColor = Color::white();
    b.setInteractable(false);
    world.frame(1.0f / 60);
    const auto& items = world.service<UiFrame>().drawList.items;
    ASSERT_FALSE(items.empty());
    EXPECT_FLOAT_EQ(items[0].color.r, items[0].color.g);
    EXPECT_FLOAT_EQ(items[0].color.g, items[0].color.b);
    EXPECT_GT(items[0].color.r, 0.5f) << "a grey that still reads, not a dark one";
    b.setInteractable(true);
    world.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(world.service<UiFrame>().drawList.items[0].color.g, 0.65f);
    // Without the setting the disabled look stays a tint of the colour.
    b.colors.greyWhenDisabled = false;
    // Now the tint multiplies the image's colour as usual: green is 0.65 times 0.5, which gives
    // 0.325.
    b.colors.disabledColor = {0.5f, 0.5f, 0.5f, 1};
    b.setInteractable(false);
    world.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(world.service<UiFrame>().drawList.items[0].color.g, 0.325f);
}

// A click delivered outside a frame (a test, a tool) whose handler loads a scene: the load
// waits until the click is delivered, so the button's other handler still finds it.
TEST_F(PointerRouting, ASceneLoadAskedForByAClickWaitsForTheClickToBeDelivered) {
    world.registerScene("Next", [](World&) {});
    auto& b = button("Play", {0, 0}, {100, 100});
    // This listener is added before the one that looks at the button. A load that ran at once
    // would destroy Play before the second listener was called.
    b.onClick.addListener([this] { world.loadScene("Next"); });
    std::string seenBy;
    // The Ref tests false once its object is destroyed, so the listener can report that case
    // instead of touching a dead button.
    Ref<GameObject> self(&b.gameObject());
    b.onClick.addListener([self, &seenBy] { seenBy = self ? self->name() : "a destroyed button"; });
    // Outside a frame there is no frame in progress that could hold the load back, so the wait has
    // to come from the click's delivery.
    ASSERT_FALSE(world.inFrame());
    click(screenAt({0, 0}));
    EXPECT_EQ(seenBy, "Play");
    EXPECT_EQ(world.activeScene().name(), "Next") << "loaded once the click was delivered";
    EXPECT_EQ(world.find("Play"), nullptr);
}

}  // namespace
