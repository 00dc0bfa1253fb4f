// The widget looks the UI kit is made of: sliced images, the focus ring and state tints, and
// focus layers (popups keep the focus, back goes to the top one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

// The canvas can be rebuilt on demand, so these tests read the drawn quads without running a
// frame.
class KitWidgets : public uitest::UiFixture {
protected:
    // The quads the canvas drew this frame for a sprite.
    std::vector<DrawItem2D> quadsOf(const std::string& sprite) {
        // Rebuilding first makes the list reflect the properties the test has just set. Filtering
        // by sprite then leaves out what other elements draw.
        canvas->rebuild();
        std::vector<DrawItem2D> out;
        for (const DrawItem2D& i : canvas->drawList().items)
            if (i.kind == DrawItem2D::Kind::Quad && i.sprite == sprite) out.push_back(i);
        return out;
    }
    Button& button(const std::string& name, Vector2 pos, GameObject* parent = nullptr) {
        auto& image = imageElement(name, pos, {200, 100}, parent);
        return image.gameObject().addComponent<Button>();
    }
};

TEST_F(KitWidgets, ASlicedImageKeepsItsCornersAndStretchesItsMiddle) {
    auto& image = imageElement("Panel", {0, 0}, {300, 100});
    image.setSprite("panel");
    image.type = Image::Type::Sliced;
    // sliceBorder is a share of the texture and sliceSize the size drawn on screen: a quarter of
    // the picture on each side becomes 40 units, whatever the size of the image.
    image.sliceBorder = {0.25f, 0.25f, 0.25f, 0.25f};
    image.sliceSize = {40, 40, 40, 40};
    auto quads = quadsOf("panel");
    // Three rows of three, so index 0 is the bottom-left corner, 4 the middle and 8 the top-right
    // corner. The image covers x 810 to 1110 and y 490 to 590, with y growing downwards; the
    // middle is 300 - 80 = 220 wide and 100 - 80 = 20 high. The texture's v runs the other way,
    // from 0 at the bottom.
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left corner first (rows from the bottom), 1920 x 1080 pixels for as many units.
    EXPECT_TRUE(near(quads[0].rect, {810, 550, 40, 40}));
    EXPECT_TRUE(near(quads[0].uv, {0, 0, 0.25f, 0.25f}));
    EXPECT_TRUE(near(quads[4].rect, {850, 530, 220, 20}));  // the middle
    EXPECT_TRUE(near(quads[4].uv, {0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_TRUE(near(quads[8].rect, {1070, 490, 40, 40}));
    EXPECT_TRUE(near(quads[8].uv, {0.75f, 0.75f, 0.25f, 0.25f}));
}

TEST_F(KitWidgets, BordersLargerThanTheImageShrinkTogether) {
    auto& image = imageElement("Pill", {0, 0}, {60, 100});
    image.setSprite("pill");
    image.type = Image::Type::Sliced;
    image.sliceSize = {40, 0, 40, 0};  // 80 wide of borders on 60: 30 each, no middle column
    auto quads = quadsOf("pill");
    // With no top or bottom border there is one row, and pieces without area are not drawn. That
    // leaves the left and right caps, which meet at x 960.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_TRUE(near(quads[0].rect, {930, 490, 30, 100}));
    EXPECT_TRUE(near(quads[1].rect, {960, 490, 30, 100}));
}

TEST_F(KitWidgets, TheFocusRingShowsOnlyOnTheFocusedWidget) {
    Button& a = button("A", {-300, 0});
    Button& b = button("B", {300, 0});
    auto& ringA = imageElement("Ring", {0, 0}, {220, 120}, &a.gameObject());
    auto& ringB = imageElement("Ring", {0, 0}, {220, 120}, &b.gameObject());
    a.focusGraphic.reset(&ringA);
    b.focusGraphic.reset(&ringB);
    a.setEnabled(false);  // the rings follow the state once the widgets (re)start
    a.setEnabled(true);
    b.setEnabled(false);
    b.setEnabled(true);
    EXPECT_FALSE(ringA.enabled());
    EXPECT_FALSE(ringB.enabled());

    events->firstSelected.reset(&a.gameObject());
    // The first move only places the focus, so the direction doesn't matter: A is selected, not
    // the widget to its right.
    ASSERT_TRUE(events->move(MoveDirection::Right));  // nothing focused: the first one takes it
    EXPECT_TRUE(ringA.enabled());
    ASSERT_TRUE(events->move(MoveDirection::Right));
    EXPECT_FALSE(ringA.enabled());
    EXPECT_TRUE(ringB.enabled());
}

// The tint reaches the label only because tintChildren is set. The ring is a child as well, but as
// the focus graphic it is left out and keeps its white tint.
TEST_F(KitWidgets, TintingChildrenDimsTheLabelOfADisabledButtonButNotItsRing) {
    Button& b = button("B", {0, 0});
    b.tintChildren = true;
    auto& label = element("Label", {0, 0}, {180, 80}, &b.gameObject()).gameObject().addComponent<Text>();
    auto& ring = imageElement("Ring", {0, 0}, {220, 120}, &b.gameObject());
    b.focusGraphic.reset(&ring);
    b.setInteractable(false);
    EXPECT_EQ(label.tint(), b.colors.disabledColor);
    EXPECT_EQ(b.getComponent<Image>()->tint(), b.colors.disabledColor);
    EXPECT_EQ(ring.tint(), Color::white());
    b.setInteractable(true);
    EXPECT_EQ(label.tint(), b.colors.normalColor);
}

TEST_F(KitWidgets, AWidgetDrawnAtNoSizeIsNeverFocused) {
    Button& shown = button("Shown", {0, 0});
    Button& closed = button("Closed", {0, 300});  // a closed popup: scaled to nothing
    // The object stays active and its button enabled; only the scale says that it is closed. It
    // lies straight above Shown, so Up would reach it if scale were ignored.
    closed.transform().setLocalScale({0, 0, 1});
    events->setSelected(&shown.gameObject());
    EXPECT_FALSE(events->move(MoveDirection::Up));
    EXPECT_EQ(events->selected(), &shown.gameObject());
}

// A screen with two buttons lies under a popup with two more. The screen's layer is pushed at the
// start and the popup's only when a test opens it. The back handlers only write down who was
// called; they close nothing, so the tests remove layers themselves.
class FocusLayers : public KitWidgets {
protected:
    GameObject* screen = nullptr;
    GameObject* popup = nullptr;
    Button* play = nullptr;
    Button* quit = nullptr;
    Button* yes = nullptr;
    Button* no = nullptr;
    std::vector<std::string> backs;

    void SetUp() override {
        KitWidgets::SetUp();
        screen = &element("Screen", {0, 0}, {1920, 1080}).gameObject();
        play = &button("Play", {0, 200}, screen);
        quit = &button("Quit", {0, -200}, screen);
        popup = &element("Popup", {0, 0}, {1000, 600}).gameObject();
        yes = &button("Yes", {-300, 0}, popup);
        no = &button("No", {300, 0}, popup);
        popup->setActive(false);
        EventSystem::LayerOptions s;
        // A layer that isn't modal doesn't confine the focus, so focusRoot is null while the
        // screen is the only layer in effect.
        s.modal = false;
        s.onBack = [this] { backs.push_back("screen"); };
        s.firstSelected = &play->gameObject();
        events->pushLayer(*screen, std::move(s));
    }
    // The popup is activated before its layer is pushed, because an inactive root doesn't count as
    // a layer that takes the keys. modal is left at its default, which confines the focus. The
    // caller keeps the id, as removeLayer needs it.
    EventSystem::LayerId openPopup() {
        popup->setActive(true);
        EventSystem::LayerOptions p;
        p.onBack = [this] { backs.push_back("popup"); };
        p.firstSelected = &no->gameObject();
        return events->pushLayer(*popup, std::move(p));
    }
};

TEST_F(FocusLayers, TheFocusStartsOnTheScreensFirstWidgetAndStaysInsideAnOpenPopup) {
    ASSERT_TRUE(events->selectDefault());
    EXPECT_EQ(events->selected(), &play->gameObject());
    auto id = openPopup();
    // A player on keys is taken into the popup at once, and cannot leave it.
    EXPECT_EQ(events->selected(), &no->gameObject());
    EXPECT_TRUE(events->move(MoveDirection::Left));
    EXPECT_EQ(events->selected(), &yes->gameObject());
    // Play lies above and Quit below the popup's buttons, so both moves would find a target if the
    // modal layer didn't limit the search.
    EXPECT_FALSE(events->move(MoveDirection::Up));
    EXPECT_FALSE(events->move(MoveDirection::Down));
    EXPECT_EQ(events->focusRoot(), popup);
    // Closed, the focus goes back where it was.
    events->removeLayer(id);
    popup->setActive(false);
    EXPECT_EQ(events->selected(), &play->gameObject());
    EXPECT_TRUE(events->move(MoveDirection::Down));
    EXPECT_EQ(events->selected(), &quit->gameObject());
}

TEST_F(FocusLayers, BackGoesToTheTopPopupAndThenToTheScreen) {
    auto id = openPopup();
    // With two layers open, one back reaches only the top one. The screen gets its turn after the
    // popup's layer is gone.
    EXPECT_TRUE(events->back());
    events->removeLayer(id);
    popup->setActive(false);
    EXPECT_TRUE(events->back());
    EXPECT_EQ(backs, (std::vector<std::string>{"popup", "screen"}));
}

TEST_F(FocusLayers, AHiddenOrDestroyedPopupNoLongerTakesTheKeys) {
    openPopup();
    popup->setActive(false);  // hidden without closing its layer
    // The popup's layer was never removed, yet its inactive root takes it out of play. Back
    // therefore goes to the screen's handler.
    EXPECT_EQ(events->focusRoot(), nullptr);
    EXPECT_TRUE(events->back());
    world.destroy(*screen);
    world.frame(0);
    EXPECT_FALSE(events->back());
    // Neither layer was closed through removeLayer: hiding one root and destroying the other was
    // enough for both to stop counting.
    EXPECT_FALSE(events->hasLayers());
    EXPECT_EQ(backs, (std::vector<std::string>{"screen"}));
}

// Nothing was selected when the popup opened, so opening it selects nothing either. The first move
// then takes the popup's own first widget, No, rather than the screen's.
TEST_F(FocusLayers, AMouseUserIsNotGivenAFocusByAPopup) {
    openPopup();
    EXPECT_EQ(events->selected(), nullptr);
    EXPECT_TRUE(events->move(MoveDirection::Right));  // the first key press starts it in the popup
    EXPECT_EQ(events->selected(), &no->gameObject());
}

}  // namespace
