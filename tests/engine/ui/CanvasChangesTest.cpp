// The canvas keeps its element tree, placements and draw list from frame to frame: whatever
// changes between two frames must show in the second exactly as a canvas that never saw the
// first would draw it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// A small screen with a bit of everything the canvas draws.
struct Screen {
    // Held by reference: the World owns the objects behind the pointers below and has to outlive
    // the Screen.
    World& world;
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;    // a canvas group over a title and a list
    GameObject* title = nullptr;    // a text with an outline
    GameObject* list = nullptr;     // masked, stretched with the panel
    GameObject* row = nullptr;      // an image in the list
    GameObject* hidden = nullptr;   // an inactive image
    GameObject* bare = nullptr;     // a child object without a RectTransform
    GameObject* bar = nullptr;      // a filled image
    GameObject* frame = nullptr;    // a sliced image
    GameObject* banner = nullptr;   // a second canvas, drawn over the first
    GameObject* badge = nullptr;    // an image on it

    // Builds the same tree each time it is called on a new World, which is what lets two screens
    // be compared item by item. No frame runs here, so a caller can still make changes before the
    // first drawing.
    explicit Screen(World& w) : world(w) {
        world.service<Device>().setScreenSize(1280, 720);
        canvas = &world.createObject("Canvas");
        canvas->addComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
        canvas->addComponent<Canvas>();
        panel = &element("Panel", canvas, {0, 40}, {900, 600});
        panel->addComponent<CanvasGroup>().alpha = 0.8f;
        title = &element("Title", panel, {0, 250}, {800, 80});
        auto& text = title->addComponent<Text>();
        text.setText("Quests");
        title->addComponent<Outline>();
        // With the anchors stretched to the panel's corners below, sizeDelta is added to the
        // panel's size: 900 - 200 = 700 wide and 600 - 300 = 300 high. The negative numbers make
        // sense only together with those anchors, which are set before a frame is drawn.
        list = &element("List", panel, {0, -50}, {-200, -300});  // the panel less a margin
        list->getComponent<RectTransform>()->anchorMin = {0, 0};
        list->getComponent<RectTransform>()->anchorMax = {1, 1};
        list->addComponent<RectMask2D>();
        row = &image("Row", list, {0, 120}, {650, 100}, "ui/row");
        hidden = &image("Hidden", panel, {300, 0}, {50, 50}, "ui/hidden");
        hidden->setActive(false);
        // Made directly and not through element(), which would give it a RectTransform.
        bare = &world.createObject("Bare", &panel->transform());
        bar = &image("Bar", canvas, {0, -320}, {600, 30}, "ui/bar");
        bar->getComponent<Image>()->type = Image::Type::Filled;
        bar->getComponent<Image>()->setFillAmount(0.5f);
        frame = &image("Frame", canvas, {-500, 300}, {200, 120}, "ui/frame");
        frame->getComponent<Image>()->type = Image::Type::Sliced;
        // A root of its own without a scaler, so the changes can touch one canvas, the other or
        // both in the same frame.
        banner = &world.createObject("Banner");
        banner->addComponent<Canvas>().sortingOrder = 1;
        badge = &image("Badge", banner, {100, 100}, {64, 64}, "ui/badge");
        image("Ribbon", banner, {0, 100}, {300, 64}, "ui/ribbon");
    }

    // The parent must not be null. The returned object belongs to the World.
    GameObject& element(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        auto& go = world.createObject(name, &parent->transform());
        auto& rt = go.addComponent<RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return go;
    }
    GameObject& image(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, const std::string& sprite) {
        GameObject& go = element(name, parent, pos, size);
        go.addComponent<Image>().setSprite(sprite);
        return go;
    }

    // Runs one frame and returns a copy of its draw list, so a list taken earlier stays as it was
    // while later frames change the service's own. Each call moves the World on by a sixtieth of a
    // second.
    std::vector<DrawItem2D> drawn() {
        world.frame(1.0f / 60);
        return world.service<UiFrame>().drawList.items;
    }
};

// Compares field by field without tolerance, as the same tree put through the same sums should
// give the same numbers. A field added to DrawItem2D has to be added here too, or a stale value in
// it would go unnoticed.
bool sameItem(const DrawItem2D& a, const DrawItem2D& b) {
    auto sameRect = [](const Rect2D& x, const Rect2D& y) {
        return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height;
    };
    return a.kind == b.kind && sameRect(a.rect, b.rect) && a.color == b.color && a.rotationDegrees == b.rotationDegrees &&
           a.sprite == b.sprite && sameRect(a.uv, b.uv) && a.text == b.text && a.font == b.font &&
           a.fontSize == b.fontSize && a.align == b.align && a.outline == b.outline &&
           a.outlineColor == b.outlineColor && a.outlineWidth == b.outlineWidth && a.fit == b.fit &&
           sameRect(a.clip, b.clip);
}

// Order counts, since items drawn later cover earlier ones: the same items in another order are a
// different picture. Checking the sizes first keeps the index within both lists.
bool sameList(const std::vector<DrawItem2D>& a, const std::vector<DrawItem2D>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameItem(a[i], b[i])) return false;
    return true;
}

// One edit to a screen, with a name for failure messages. It is run once on a screen already drawn
// and once on a new one, so it must depend on nothing but the Screen it is given.
struct Change {
    const char* what;
    std::function<void(Screen&)> make;
};

// Built once, on the first call. Relative edits are fine since both screens start alike: adding 30
// to the panel's x of 0 gives 30 on each. An edit has to alter the picture, as the test rejects
// one that does not.
const std::vector<Change>& changes() {
    static const std::vector<Change> all = {
        {"a text", [](Screen& s) { s.title->getComponent<Text>()->setText("Quests done"); }},
        {"a font size", [](Screen& s) { s.title->getComponent<Text>()->setFontSize(50); }},
        {"a parent's anchored position", [](Screen& s) { s.panel->getComponent<RectTransform>()->anchoredPosition.x += 30; }},
        {"a parent's size", [](Screen& s) { s.panel->getComponent<RectTransform>()->sizeDelta.y = 500; }},
        {"anchors", [](Screen& s) {
             // Stretches the row along the list's bottom edge. Its width becomes the list's 700
             // plus its sizeDelta of 650, so 1350, while the height stays 100 because both anchors
             // have the same y.
             auto* rt = s.row->getComponent<RectTransform>();
             rt->anchorMin = {0, 0};
             rt->anchorMax = {1, 0};
         }},
        {"a pivot", [](Screen& s) { s.bar->getComponent<RectTransform>()->pivot = {0, 0.5f}; }},
        {"a parent's scale", [](Screen& s) { s.panel->transform().setLocalScale({0.5f, 0.5f, 1}); }},
        {"a rotation", [](Screen& s) { s.frame->transform().setLocalEulerAngles({0, 0, 30}); }},
        {"a local position", [](Screen& s) { s.list->transform().setLocalPosition({0, -400, 0}); }},
        {"an element deactivated", [](Screen& s) { s.title->setActive(false); }},
        {"an element activated", [](Screen& s) { s.hidden->setActive(true); }},
        {"the sibling order", [](Screen& s) { s.bar->transform().setAsFirstSibling(); }},
        {"an element made", [](Screen& s) { s.image("New", s.list, {0, 0}, {100, 100}, "ui/new"); }},
        {"an element destroyed", [](Screen& s) { s.world.destroy(*s.row); }},
        {"an element moved to another parent", [](Screen& s) { s.row->transform().setParent(&s.canvas->transform(), false); }},
        {"a graphic added", [](Screen& s) { s.list->addComponent<Image>().setSprite("ui/list"); }},
        {"a graphic destroyed", [](Screen& s) { s.world.destroy(*s.row->getComponent<Image>()); }},
        {"a graphic disabled", [](Screen& s) { s.bar->getComponent<Image>()->setEnabled(false); }},
        {"a rect given to a bare child", [](Screen& s) {
             // The rect alone would draw nothing; the image gives it something to show, so that
             // the before and after lists differ.
             s.bare->addComponent<RectTransform>();
             s.bare->addComponent<Image>().setSprite("ui/bare");
         }},
        {"a colour", [](Screen& s) { s.row->getComponent<Image>()->setColor({1, 0, 0, 1}); }},
        {"a tint", [](Screen& s) { s.row->getComponent<Image>()->setTint({0.5f, 0.5f, 0.5f, 1}); }},
        {"a sprite", [](Screen& s) { s.row->getComponent<Image>()->setSprite("ui/row_lit"); }},
        {"a uv rectangle", [](Screen& s) { s.row->getComponent<Image>()->uvRect = {0.25f, 0, 0.5f, 1}; }},
        {"a fill amount", [](Screen& s) { s.bar->getComponent<Image>()->setFillAmount(0.75f); }},
        {"a fill origin", [](Screen& s) { s.bar->getComponent<Image>()->fillOrigin = 1; }},
        {"a slice size", [](Screen& s) { s.frame->getComponent<Image>()->sliceSize = {40, 40, 40, 40}; }},
        {"a canvas group's alpha", [](Screen& s) { s.panel->getComponent<CanvasGroup>()->alpha = 0.3f; }},
        {"a canvas group disabled", [](Screen& s) { s.panel->getComponent<CanvasGroup>()->setEnabled(false); }},
        {"a mask disabled", [](Screen& s) { s.list->getComponent<RectMask2D>()->setEnabled(false); }},
        {"an outline's colour", [](Screen& s) { s.title->getComponent<Outline>()->effectColor = {1, 1, 0, 1}; }},
        {"an outline disabled", [](Screen& s) { s.title->getComponent<Outline>()->setEnabled(false); }},
        {"an image on the second canvas", [](Screen& s) { s.badge->getComponent<RectTransform>()->anchoredPosition.y = 0; }},
        {"a text and an image on two canvases", [](Screen& s) {
             // Both canvases change between the same two frames, so noticing the first must not
             // stop the second from being brought up to date.
             s.title->getComponent<Text>()->setText("Quests done");
             s.badge->getComponent<Image>()->setSprite("ui/badge_lit");
         }},
        {"a canvas disabled", [](Screen& s) { s.banner->getComponent<Canvas>()->setEnabled(false); }},
        {"the sorting order", [](Screen& s) { s.banner->getComponent<Canvas>()->sortingOrder = -1; }},
        {"the screen size", [](Screen& s) { s.world.service<Device>().setScreenSize(1920, 1080); }},
        {"the scaler", [](Screen& s) { s.canvas->getComponent<CanvasScaler>()->referenceResolution = {1280, 720}; }},
    };
    return all;
}

// For each change, compares a canvas that had already been drawn with one that had the change from
// the start. What the first keeps between frames must not show in its result.
TEST(CanvasChanges, EveryChangeShowsInTheNextFrameAsAFreshCanvasDrawsIt) {
    for (const Change& change : changes()) {
        // Adds the change's name to failures in this round of the loop.
        SCOPED_TRACE(change.what);
        std::vector<DrawItem2D> before, after, fresh;
        {
            World world;
            Screen screen(world);
            // Drawn twice before the change: the first frame builds what the canvas keeps, and the
            // second is taken as the list before, when that kept state is already in use.
            screen.drawn();
            before = screen.drawn();
            change.make(screen);
            after = screen.drawn();
        }
        {
            World world;
            Screen screen(world);
            // Here the change comes before the first frame, so no earlier placement or draw list
            // exists that could be reused.
            change.make(screen);
            fresh = screen.drawn();
        }
        // Guards the next check: a change ignored by both canvases would leave after and fresh
        // equal and pass without testing anything.
        EXPECT_FALSE(sameList(before, after)) << "the change makes no difference to what is drawn";
        EXPECT_TRUE(sameList(after, fresh));
    }
}

// The other side of the test above: a canvas that rebuilt everything each frame would pass that
// one but fail here, because drawVersion has to stay put while nothing changes.
TEST(CanvasChanges, AFrameThatChangesNothingKeepsTheDrawList) {
    World world;
    Screen screen(world);
    const std::vector<DrawItem2D> first = screen.drawn();
    Canvas& canvas = *screen.canvas->getComponent<Canvas>();
    // Read after a frame, so that it belongs to the finished list in first.
    const std::uint64_t version = canvas.drawVersion();
    // Values written again as they were count as no change.
    screen.panel->getComponent<RectTransform>()->anchoredPosition = {0, 40};
    screen.title->getComponent<Text>()->setText("Quests");
    // The call to drawn() runs the frame in which the rewritten values are looked at, so it has to
    // come before the version is compared.
    EXPECT_TRUE(sameList(screen.drawn(), first));
    EXPECT_EQ(canvas.drawVersion(), version);
    screen.title->getComponent<Text>()->setText("Quests!");
    // Run for its frame alone; the list is not needed. The new text has to reach the canvas before
    // its version can be expected to move, which also shows that the version is not simply
    // constant.
    screen.drawn();
    EXPECT_NE(canvas.drawVersion(), version);
}

}  // namespace
