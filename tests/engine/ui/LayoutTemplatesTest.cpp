// Templates and game keys in layouts: the kit's widgets are templates, used by name with short
// keys of their own.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// A text's own templates, so that the content's kit plays no part.
constexpr const char* kTemplates = R"({ "templates": {
  "button": {
    "params": { "label": "Text.text.text", "color": ".image.color", "onClick": ".button.onClick" },
    "rect": { "sizeDelta": [400, 120] },
    "image": { "sprite": "ui/kit/button", "type": "sliced", "border": 0.3, "borderSize": 36, "color": "#ffa726" },
    "button": { "focusGraphic": "./Focus", "tintChildren": true },
    "children": [
      { "name": "Focus", "rect": { "stretch": true }, "image": { "sprite": "ring", "enabled": false } },
      { "name": "Text", "rect": { "stretch": true }, "text": { "fontSize": 40, "fit": true } }
    ] },
  "greenButton": { "use": "button", "image": { "color": "#00ff00" } },
  "loopA": { "use": "loopB" },
  "loopB": { "use": "loopA" },
  "shadowing": { "params": { "text": ".text.text" }, "text": {} }
} })";

// Each test gets a world of its own with the templates already registered. The recorder sits on an
// object called Controller because layouts name their listener targets by object name.
class Templates : public ::testing::Test {
protected:
    World world;
    scenetest::Recorder* controller = nullptr;

    void SetUp() override {
        world.service<Device>().setScreenSize(1920, 1080);
        controller = &world.createObject("Controller").addComponent<scenetest::Recorder>("controller");
        // A failure here stops the test before its body, so later failures can't be blamed on
        // templates that never loaded.
        ASSERT_TRUE(LayoutTemplates::of(world).load(kTemplates, "test templates"));
    }
    GameObject* load(const std::string& text) { return loadLayout(world, text, nullptr, "test"); }
    template <class T>
    T* at(GameObject& root, const std::string& path) {
        // The path is relative to the root and goes through child names, as in Play/Text. A
        // missing object and a missing component both give null.
        Transform* t = root.transform().find(path);
        return t ? t->gameObject().getComponent<T>() : nullptr;
    }
};

// Three layers are merged: button, then greenButton, which uses it, then the node itself; the
// later one wins key by key. Parameters are short names for paths: label stands for
// Text.text.text, so "Play" ends up as the text of the child called Text.
TEST_F(Templates, AWidgetIsItsTemplateWithTheNodesOwnKeysLaidOver) {
    GameObject* root = load(R"({ "name": "Root", "canvas": {}, "children": [
        { "name": "Play", "use": "greenButton", "label": "Play", "rect": { "anchoredPosition": [0, -80] },
          "onClick": [ { "target": "Controller", "operation": "ping" } ],
          "children": [ { "name": "Text", "text": { "fontSize": 50 } }, { "name": "Badge", "image": {} } ] } ] })");
    ASSERT_NE(root, nullptr);
    auto* image = at<Image>(*root, "Play");
    ASSERT_NE(image, nullptr);
    // The type comes from button, two layers down. greenButton replaces only the colour inside
    // image, so the other image keys survive.
    EXPECT_EQ(image->type, Image::Type::Sliced);
    EXPECT_EQ(image->color(), (Color{0, 1, 0, 1}));                          // the inner template's colour
    EXPECT_EQ(at<RectTransform>(*root, "Play")->sizeDelta, Vector2(400, 120));  // the outer template's size
    EXPECT_EQ(at<RectTransform>(*root, "Play")->anchoredPosition, Vector2(0, -80));
    auto* text = at<Text>(*root, "Play/Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Play");        // from the parameter
    EXPECT_FLOAT_EQ(text->fontSize(), 50);  // the node's child merged into the template's
    // The node's child gives only a font size, so the template's fit setting is still there after
    // the merge.
    EXPECT_TRUE(text->bestFit());
    ASSERT_NE(at<Image>(*root, "Play/Badge"), nullptr);  // a child of the node's own, after
    // Children are matched by name: Text merges into the template's Text, while Badge matches none
    // and is appended. Focus is 0, Text 1 and Badge 2.
    EXPECT_EQ(root->transform().find("Play")->getChild(2)->gameObject().name(), "Badge");

    auto* button = at<Button>(*root, "Play");
    EXPECT_TRUE(button->tintChildren);
    EXPECT_EQ(button->focusGraphic.get(), at<Image>(*root, "Play/Focus"));  // "./Focus" is its own child
    // Pressing from code runs the listener list that the onClick parameter put into the button, so
    // the ping proves that the target was found by name.
    button->press();
    EXPECT_EQ(controller->pings, 1);
}

// Both copies hold children called Focus and Text, so a shared child or a path looked up from the
// wrong place would show here as the wrong label or the wrong ring.
TEST_F(Templates, TwoUsesOfATemplateEachGetTheirOwnChildren) {
    GameObject* root = load(R"({ "name": "Root", "canvas": {}, "children": [
        { "name": "A", "use": "button", "label": "One" }, { "name": "B", "use": "button", "label": "Two" } ] })");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(at<Text>(*root, "A/Text")->text(), "One");
    EXPECT_EQ(at<Text>(*root, "B/Text")->text(), "Two");
    EXPECT_EQ(at<Button>(*root, "B")->focusGraphic.get(), at<Image>(*root, "B/Focus"));
}

TEST_F(Templates, MistakesInTemplatesAreReportedWithThePlaceAndBuildNothing) {
    struct Case {
        const char* layout;
        const char* message;
    };
    // loopA and loopB use each other, so only a limit on nesting ends the expansion. The shadowing
    // template calls a parameter text, which is already a key of nodes and so would be ambiguous.
    const Case cases[] = {
        {R"({ "name": "R", "children": [ { "name": "X", "use": "nothing" } ] })", "R/X.use: no template \"nothing\""},
        {R"({ "name": "R", "children": [ { "name": "X", "use": "loopA" } ] })", "too deeply"},
        {R"({ "name": "R", "use": "shadowing" })", "names a parameter \"text\" as a key of nodes"},
        {R"({ "name": "R", "use": "button", "labl": "typo" })", "unknown key \"labl\""},
        {R"({ "name": "R", "image": { "type": "sliced", "border": [1, 2] } })", "R.image.border"},
        {R"({ "name": "R", "button": { "focusGraphic": "./Nowhere" } })", "no object \"./Nowhere\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // A null result alone would not reveal objects left behind by a half-built layout;
        // comparing the live count does.
        std::size_t before = world.liveObjectCount();
        log::ScopedCapture capture(false);
        EXPECT_EQ(load(c.layout), nullptr);
        EXPECT_EQ(world.liveObjectCount(), before);
        // One mistake gives exactly one message, with no follow-up errors.
        EXPECT_EQ(capture.size(), 1u);
        EXPECT_TRUE(capture.contains(log::Level::Error, c.message)) << (capture.size() ? capture.lines()[0].text : "");
    }
}

TEST_F(Templates, GameKeysAreCheckedBeforeAnythingIsBuiltAndThenApplied) {
    std::vector<std::string> seen;
    // The handler is called twice for a good layout: first with a null object, only to check the
    // value, and then with the built object to apply it. The value arrives as JSON text, so a
    // string still has its quotes.
    LayoutExtensions::of(world).add("note", [&](GameObject* o, const std::string& value, std::string& error) {
        if (value == "\"bad\"") {
            error = "not a good note";
            return false;
        }
        seen.push_back((o ? o->name() : std::string("(checking)")) + "=" + value);
        return true;
    });
    // Names the loader itself understands can't be taken over, and add reports that with false.
    EXPECT_FALSE(LayoutExtensions::of(world).add("image", nullptr));  // the loader's own key

    ASSERT_NE(load(R"({ "name": "R", "children": [ { "name": "A", "note": "hi" } ] })"), nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"(checking)=\"hi\"", "A=\"hi\""}));

    log::ScopedCapture capture(false);
    // A's note is fine, but B's fails during the check. As all checks come before any building,
    // not even S or A is created.
    EXPECT_EQ(load(R"({ "name": "S", "children": [ { "name": "A", "note": "ok" }, { "name": "B", "note": "bad" } ] })"),
              nullptr);
    EXPECT_EQ(capture.size(), 1u);
    EXPECT_TRUE(capture.contains(log::Level::Error, "S/B.note: not a good note"));
    EXPECT_EQ(world.find("S"), nullptr);
}

TEST_F(Templates, ABrokenTemplatesTextAddsNothing) {
    log::ScopedCapture capture(false);
    // "good" is valid by itself, but "bad" is a number instead of an object, and one bad entry
    // rejects the whole text.
    EXPECT_FALSE(LayoutTemplates::of(world).load(R"({ "templates": { "good": {}, "bad": 3 } })", "kit.json"));
    EXPECT_FALSE(LayoutTemplates::of(world).load("{ not json", "kit.json"));
    EXPECT_EQ(capture.count(log::Level::Error, "Layout templates kit.json"), 2u);
    EXPECT_FALSE(LayoutTemplates::of(world).has("good"));
    // Templates from the earlier successful load survive both failures.
    EXPECT_TRUE(LayoutTemplates::of(world).has("button"));
}

}  // namespace
