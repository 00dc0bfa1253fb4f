/*
 * Loads UI layouts from JSON, as a resource or as inline text, and checks the object tree, the
 * widget settings and the listeners that come out. The fixture supplies a 1920 x 1080 screen, an
 * event system and a Controller object that stands outside the layouts. Good layouts are inspected
 * by path and then driven with pointer input. Bad ones must give a null result, one error and an
 * unchanged object count. The last test clones a loaded layout and checks that its references
 * point into the clone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::near;

namespace {

class Layouts : public ::testing::Test {
protected:
    World world;
    scenetest::Recorder* controller = nullptr;
    EventSystem* events = nullptr;

    void SetUp() override {
        world.service<Device>().setScreenSize(1920, 1080);
        // The Controller is made before any layout is loaded, because a listener whose target
        // cannot be found makes the whole load fail. The world owns the object; the fixture keeps
        // a plain pointer to its Recorder.
        controller = &world.createObject("Controller").addComponent<scenetest::Recorder>("controller");
        events = &EventSystem::ensure(world);
    }
    // Gives null both when the path leads nowhere and when the object there has no T. Paths start
    // below root and leave out its own name, as in "Panel/Title".
    template <class T>
    T* at(GameObject& root, const std::string& path) {
        Transform* t = root.transform().find(path);
        return t ? t->gameObject().getComponent<T>() : nullptr;
    }
    // The result is in screen pixels, the space pointerDown expects. The path must lead to an
    // object with a RectTransform, since the pointer is used unchecked.
    Vector2 centreOf(GameObject& root, const std::string& path) {
        Rect2D r = at<RectTransform>(root, path)->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(Layouts, TheFixtureBuildsItsTreeWithRectanglesAndWidgets) {
    GameObject* root = loadLayoutResource(world, "ui/layouts/test_popup");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "PopupCanvas");
    EXPECT_EQ(root->getComponent<Canvas>()->sortingOrder, 2);
    EXPECT_FLOAT_EQ(root->getComponent<CanvasScaler>()->matchWidthOrHeight, 0.5f);
    EXPECT_FLOAT_EQ(at<CanvasGroup>(*root, "Panel")->alpha, 0.5f);

    auto* title = at<RectTransform>(*root, "Panel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(near(title->offsetMin(), {20, -100}));
    EXPECT_TRUE(near(title->offsetMax(), {-20, -20}));
    auto* text = at<Text>(*root, "Panel/Title");
    EXPECT_EQ(text->text(), "Options");
    EXPECT_EQ(text->font(), "title");
    EXPECT_EQ(text->alignment(), TextAlign::MiddleCenter);
    EXPECT_FALSE(text->raycastTarget);
    EXPECT_TRUE(near(at<Outline>(*root, "Panel/Title")->effectDistance, {2, -2}));

    auto* music = at<Slider>(*root, "Panel/Music");
    EXPECT_FLOAT_EQ(music->value(), 0.25f);
    EXPECT_EQ(music->fillRect.get(), at<RectTransform>(*root, "Panel/Music/Fill"));
    // The slider shows its value by moving the fill's right anchor, so a value of 0.25 puts
    // anchorMax.x at a quarter of the parent's width.
    EXPECT_NEAR(music->fillRect->anchorMax.x, 0.25f, 1e-6f);

    auto* es = at<Toggle>(*root, "Panel/Languages/es");
    auto* en = at<Toggle>(*root, "Panel/Languages/en");
    EXPECT_TRUE(en->isOn());
    EXPECT_FALSE(es->isOn());
    EXPECT_EQ(es->group()->toggles().size(), 2u);
    // The graphic is the toggle's on mark: es is off, so it is disabled, though the object itself
    // still exists.
    EXPECT_FALSE(es->graphic->enabled());

    auto* cars = at<ScrollList>(*root, "Panel/Cars");
    EXPECT_FALSE(cars->gameObject().activeSelf());
    // The list is inactive itself, yet its items are still counted and can still be reached by
    // path.
    EXPECT_EQ(cars->itemCount(), 3);
    EXPECT_TRUE(cars->getComponent<EventTrigger>()->hasEntry(PointerEventType::PointerClick));
    EXPECT_EQ(at<Image>(*root, "Panel/Cars/Content/Car2")->type, Image::Type::Filled);
    EXPECT_EQ(root->transform().parent(), nullptr);

    // The draw list is read after a frame has run, and its first item is the popup's background.
    world.frame(1.0f / 60);
    const auto& items = world.service<UiFrame>().drawList.items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].sprite, "popup_back");
    // The panel's CanvasGroup alpha of 0.5 multiplies the colour's alpha of 0.8, which gives 0.4
    // in the draw list.
    EXPECT_NEAR(items[0].color.a, 0.8f * 0.5f, 1e-3f);
}

TEST_F(Layouts, ContentListenersReachTheirTargetsInsideAndOutsideTheLayout) {
    GameObject* root = loadLayoutResource(world, "ui/layouts/test_popup");
    ASSERT_NE(root, nullptr);
    // This Recorder is added after loading, and the Close listener still reaches it. A listener
    // therefore binds to its target object at load and finds the component when it is called.
    auto& panel = root->transform().find("Panel")->gameObject().addComponent<scenetest::Recorder>("panel");

    Vector2 close = centreOf(*root, "Panel/Close");
    events->pointerDown(0, close);
    events->pointerUp(0, close);
    EXPECT_EQ(controller->lastInt, 1);
    EXPECT_EQ(panel.pings, 1);

    // Switching the language off en runs its first listener only: the second is switched off.
    Vector2 spanish = centreOf(*root, "Panel/Languages/es");
    events->pointerDown(0, spanish);
    events->pointerUp(0, spanish);
    EXPECT_TRUE(at<Toggle>(*root, "Panel/Languages/es")->isOn());
    EXPECT_EQ(controller->pings, 1);
    // The value is still the 1 left by the Close press, so the toggle has not written a new one.
    EXPECT_EQ(controller->lastInt, 1);

    Rect2D track = at<RectTransform>(*root, "Panel/Music")->screenRect();
    // A press on the track sets the value from its place along the width, so no drag is needed to
    // reach 0.75.
    Vector2 threeQuarters{track.x + track.width * 0.75f, track.y + track.height / 2};
    events->pointerDown(0, threeQuarters);
    events->pointerUp(0, threeQuarters);
    EXPECT_NEAR(controller->lastFloat, 0.75f, 1e-3f);
}

TEST_F(Layouts, ALayoutIsBuiltUnderTheGivenParent) {
    auto& holder = world.createObject("Holder");
    holder.addComponent<RectTransform>();
    // The empty "image" object still adds an Image with default settings. The last argument is the
    // label that error messages use for this layout.
    GameObject* root = loadLayout(world, R"({"name": "Badge", "rect": {"sizeDelta": [10, 20]}, "image": {}})",
                                  &holder.transform(), "badge");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().parent(), &holder.transform());
    EXPECT_TRUE(near(root->getComponent<RectTransform>()->sizeDelta, {10, 20}));
    EXPECT_NE(root->getComponent<Image>(), nullptr);
}

// One rejected input: what labels the trace, text is the layout source and message is a fragment
// that the logged error must contain.
struct BadLayout {
    std::string what;
    std::string text;
    std::string message;
};

// Wraps a leaf in depth parents, so depth 1 gives {"name": "n", "children": [{"name": "leaf"}]}.
// Every bracket is closed again, which leaves the depth as the sole reason for the loader to
// refuse the text.
std::string deeplyNested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

TEST_F(Layouts, ABadLayoutIsReportedAndNothingIsBuilt) {
    // Messages give the place as object names joined by '/', then the settings joined by '.', as
    // in A/C/D.text.fontSize. That separator is why a name may not contain a slash. The case with
    // good siblings matters for the object count: B and C are sound, and neither may remain after
    // D fails.
    const std::vector<BadLayout> cases = {
        {"not JSON", R"({"name": "A", )", "not valid JSON"},
        {"not an object", R"([1, 2])", "root: expected an object"},
        {"no name", R"({"children": []})", "\"name\" must be a non-empty string"},
        {"a name with a slash", R"({"name": "a/b"})", "must not contain '/'"},
        {"a misspelt key", R"({"name": "A", "imgae": {}})", "A: unknown key \"imgae\""},
        {"a misspelt widget setting", R"({"name": "A", "button": {"onclick": []}})", "A.button: unknown key \"onclick\""},
        {"a colour of the wrong type", R"({"name": "A", "image": {"color": "red"}})", "A.image.color"},
        {"a vector of the wrong size", R"({"name": "A", "rect": {"pivot": [0.5]}})", "A.rect.pivot: expected [x, y]"},
        {"an unknown alignment", R"({"name": "A", "text": {"alignment": "centre"}})", "expected one of"},
        {"children that are not a list", R"({"name": "A", "children": {}})", "A.children: expected an array"},
        {"a listener target that does not exist",
         R"({"name": "A", "button": {"onClick": [{"target": "Nowhere", "operation": "ping"}]}})", "no object \"Nowhere\""},
        {"a listener without an operation", R"({"name": "A", "button": {"onClick": [{"target": "."}]}})",
         "operation: missing"},
        {"a group that is not a toggle group", R"({"name": "A", "toggle": {"group": "."}})", "has no toggleGroup"},
        {"a reference to a missing child", R"({"name": "A", "slider": {"fillRect": "Fill"}})", "no object \"Fill\""},
        {"two selectables on one object", R"({"name": "A", "button": {}, "toggle": {}})", "only one of"},
        {"an error deep down after good siblings",
         R"({"name": "A", "children": [{"name": "B", "image": {}}, {"name": "C", "children": [{"name": "D", "text": {"fontSize": "big"}}]}]})",
         "A/C/D.text.fontSize: expected a number"},
        {"nesting too deep", deeplyNested(100), "nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t before = world.liveObjectCount();
        // A fresh capture for each case keeps the count of one error from including earlier cases.
        log::ScopedCapture capture(false);
        EXPECT_EQ(loadLayout(world, c.text, nullptr, "bad.json"), nullptr);
        // The count is compared with no frame in between, so a failed load may not leave objects
        // waiting for a later clean-up.
        EXPECT_EQ(world.liveObjectCount(), before);
        EXPECT_EQ(capture.count(log::Level::Error, "Layout bad.json"), 1u);
        // On failure the first logged line is printed; the size check keeps lines()[0] from being
        // read when nothing was logged.
        EXPECT_TRUE(capture.contains(log::Level::Error, c.message)) << (capture.size() ? capture.lines()[0].text : "");
    }
}

TEST_F(Layouts, AMissingLayoutResourceIsAnError) {
    log::ScopedCapture capture(false);
    EXPECT_EQ(loadLayoutResource(world, "ui/layouts/no_such_layout"), nullptr);
    EXPECT_TRUE(capture.contains(log::Level::Error, "Layout ui/layouts/no_such_layout not found"));
}

}  // namespace

namespace {

TEST_F(Layouts, AClonedLayoutKeepsItsContentWiringInsideTheCloneAndDropsCodeListeners) {
    // Paths in the content start at the layout's root, not at the object that holds them: "." in
    // Trash means Row, and Bar refers to its own child as "Bar/Fill".
    const char* row = R"({"name": "Row", "rect": {"sizeDelta": [200, 100]}, "children": [
        {"name": "Trash", "image": {}, "button": {"onClick": [{"target": ".", "operation": "ping"}]}},
        {"name": "Bar", "slider": {"fillRect": "Bar/Fill"}, "children": [{"name": "Fill"}]}]})";
    GameObject* source = loadLayout(world, row, nullptr, "row");
    ASSERT_NE(source, nullptr);
    int codeClicks = 0;
    source->transform().find("Trash")->gameObject().getComponent<Button>()->onClick.addListener([&] { ++codeClicks; });
    // The Recorder goes onto the source before cloning, so that the clone gets one of its own and
    // the two ping counts can be told apart.
    auto& sourceRec = source->addComponent<scenetest::Recorder>("source");

    GameObject& clone = world.instantiate(*source);
    auto& cloneRec = *clone.getComponent<scenetest::Recorder>();
    auto* button = clone.transform().find("Trash")->gameObject().getComponent<Button>();
    button->press();
    EXPECT_EQ(cloneRec.pings, 1);
    EXPECT_EQ(sourceRec.pings, 0);
    EXPECT_EQ(codeClicks, 0);
    // The reference must name the clone's own Fill. Had it kept pointing at the source, the cloned
    // slider would move the wrong bar.
    EXPECT_EQ(clone.transform().find("Bar")->gameObject().getComponent<Slider>()->fillRect.get(),
              clone.transform().find("Bar/Fill")->gameObject().getComponent<RectTransform>());
}

}  // namespace
