// The game's UI kit: translated texts, keys and pads working screens, and the shipped kit's
// templates and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/RideOverlay.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/input/QueueInputSource.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "services/UIKit.h"
#include "services/UINavigator.h"
#include "tests/services/ScreenDriver.h"

using engine::KeyCode;

namespace {

// Every string value under one of `keys`, anywhere in a layout or kit file.
void collectStrings(const nlohmann::json& j, const std::set<std::string>& keys, std::vector<std::string>& out) {
    // Goes through objects by key and arrays by position, at any depth. With "tr" as key, {"tr":
    // "a", "children": [{"tr": "b"}]} gives "b" and then "a", because the members are kept sorted
    // by key; callers must not rely on file order.
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            if (keys.count(k) && v.is_string()) out.push_back(v.get<std::string>());
            collectStrings(v, keys, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) collectStrings(v, keys, out);
    }
}

std::vector<std::string> stringsUnder(const std::filesystem::path& file, const std::set<std::string>& keys) {
    std::ifstream in(file);
    std::vector<std::string> out;
    // With exceptions switched off, a file that is absent or is not valid JSON parses to a
    // discarded value, which is neither object nor array, so the result is an empty list.
    collectStrings(nlohmann::json::parse(in, nullptr, false), keys, out);
    return out;
}

class UIKitTest : public ::testing::Test {
protected:
    engine::World world;
    // Declared after the world, which it needs already built: its constructor sets the screen
    // size, chooses English, and installs the input queue and the UI router there.
    ScreenDriver driver{world, 1280, 720};

    void press(KeyCode k) { driver.key(k); }
    // A small screen of the kit: two buttons one above the other, and a label.
    engine::GameObject* screen() {
        // The button templates bring a "Text" child that receives "tr", so tests read "Play/Text",
        // while the label carries its text itself as "Hint". Play sits at y 100 and Quit at -100,
        // which makes Quit the one below. Hint starts inactive.
        return UIKit::loadLayoutText(world, R"({ "name": "Menu", "use": "screen", "children": [
            { "name": "Play", "use": "primaryButton", "tr": "menu_play", "rect": { "anchoredPosition": [0, 100] } },
            { "name": "Quit", "use": "dangerButton", "tr": "menu_quit", "rect": { "anchoredPosition": [0, -100] } },
            { "name": "Hint", "use": "label", "tr": "menu_tap_to_play", "active": false } ] })");
    }
    std::string textOf(engine::GameObject* root, const char* path) {
        auto* t = UIKit::find<engine::Text>(root, path);
        return t ? t->text() : "(none)";
    }
};

TEST_F(UIKitTest, TextsAreTranslationsAndFollowALanguageChange) {
    engine::GameObject* root = screen();
    ASSERT_NE(root, nullptr);
    world.frame(1.0f / 60);  // texts are looked up before their first frame
    EXPECT_EQ(textOf(root, "Play/Text"), "Play");
    EXPECT_EQ(textOf(root, "Quit/Text"), "Quit");
    SGamePackageSaveNew::GetInstance()->setLanguage(1);  // Spanish
    // Storing a new choice is one step and refreshing the texts another; this call walks the tree
    // below root and reaches inactive objects as well.
    UIKit::retranslate(*root);
    EXPECT_EQ(textOf(root, "Play/Text"), "Jugar");
    EXPECT_EQ(textOf(root, "Hint"), "¡Pulsa Jugar para correr!");  // a closed part too
}

TEST_F(UIKitTest, PlaceholdersAreFilledAndTheRidesCornerLabelIsInThePlayersLanguage) {
    EXPECT_EQ(UIKit::format("{0} of {1}, {0}", {"3", "5"}), "3 of 5, 3");
    EXPECT_EQ(UIKit::format("no marks", {"3"}), "no marks");
    EXPECT_EQ(RideOverlay::text(12, 4, 30), "12 m\n4 nuts\naliens 30 m behind");
    SGamePackageSaveNew::GetInstance()->setLanguage(10);  // Russian
    // With the last argument true the third line says the player was caught, and the distance of
    // -1 is not shown. The number follows the word here but precedes it in English, which is why
    // the texts use placeholders.
    EXPECT_EQ(RideOverlay::text(12, 4, -1, true), "12 м\nГайки: 4\nпойман пришельцами");
}

TEST_F(UIKitTest, KeysMoveAVisibleFocusPressAndGoBack) {
    engine::GameObject* root = screen();
    ASSERT_NE(root, nullptr);
    int plays = 0, quits = 0, backs = 0;
    UIKit::onClick(root, "Play", [&] { ++plays; });
    UIKit::onClick(root, "Quit", [&] { ++quits; });
    engine::GameObject* play = UIKit::child(root, "Play");
    engine::GameObject* quit = UIKit::child(root, "Quit");
    UIKit::openScreen(*root, [&] { ++backs; }, play);
    world.frame(1.0f / 60);

    // This first arrow only makes the focus visible on the button given to openScreen and does not
    // move past it; the S that follows counts as a second "down" and reaches Quit.
    press(KeyCode::DownArrow);  // nothing focused: the focus shows on the first button
    auto* es = engine::EventSystem::current();
    EXPECT_EQ(es->selected(), play);
    EXPECT_TRUE(UIKit::find<engine::Image>(root, "Play/Focus")->enabled());
    press(KeyCode::S);
    EXPECT_EQ(es->selected(), quit);
    EXPECT_FALSE(UIKit::find<engine::Image>(root, "Play/Focus")->enabled());
    EXPECT_TRUE(UIKit::find<engine::Image>(root, "Quit/Focus")->enabled());
    press(KeyCode::Return);
    EXPECT_EQ(quits, 1);
    press(KeyCode::UpArrow);
    press(KeyCode::Space);
    EXPECT_EQ(plays, 1);
    press(KeyCode::Escape);
    EXPECT_EQ(backs, 1);
    // Return on Quit and Space on Play make the two presses; the arrows, S and Escape do not
    // count.
    EXPECT_EQ(UINavigator::GetInstance()->presses(), 2);
}

TEST_F(UIKitTest, WithoutAScreenTakingKeysTheNavigatorLeavesThemAlone) {
    engine::GameObject* root = screen();
    ASSERT_NE(root, nullptr);
    // openScreen is deliberately not called, so no screen has asked for keys and both presses
    // below must leave the selection and the move count untouched.
    world.frame(1.0f / 60);
    press(KeyCode::DownArrow);
    press(KeyCode::Return);
    EXPECT_EQ(engine::EventSystem::current()->selected(), nullptr);
    EXPECT_EQ(UINavigator::GetInstance()->moves(), 0);
}

TEST_F(UIKitTest, AMissingOrDamagedLayoutIsOneLineNamingIt) {
    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(UIKit::loadLayout(world, "ui/layouts/no_such_screen"), nullptr);
    // The button passes "tr" on to its child, so the message names the place where the wrong type
    // landed, X/Text.tr, after the source name given as the last argument. A layout with an error
    // returns null.
    EXPECT_EQ(UIKit::loadLayoutText(world, R"({ "name": "X", "use": "button", "tr": 7 })", nullptr, "ui/layouts/x"), nullptr);
    EXPECT_EQ(capture.size(), 2u);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "ui/layouts/no_such_screen"));
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "ui/layouts/x: X/Text.tr: expected a translation id"));
}

// --- the shipped kit ---------------------------------------------------------------------

std::filesystem::path content() { return engine::World::current().resources().root(); }

TEST_F(UIKitTest, EveryTemplateOfTheKitBuildsOnItsOwn) {
    UIKit::prepare(world);
    auto names = engine::LayoutTemplates::of(world).names();
    ASSERT_GE(names.size(), 20u);
    // Started after prepare, so the count at the end covers only what building the templates logs,
    // with the first such line shown on failure.
    engine::log::ScopedCapture capture(false);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string text = R"({ "name": "Root", "use": "screen", "children": [ { "name": "W", "use": ")" + name + R"(" } ] })";
        EXPECT_NE(UIKit::loadLayoutText(world, text), nullptr);
    }
    EXPECT_EQ(capture.size(), 0u) << (capture.size() ? capture.lines()[0].text : "");
}

TEST_F(UIKitTest, EveryShippedLayoutBuildsAndEverySpriteItNamesHasARecipe) {
    UIKit::prepare(world);
    const auto root = content();
    std::vector<std::string> files{"ui/kit.json"};
    for (const auto& e : std::filesystem::directory_iterator(root / "ui/layouts"))
        if (e.path().extension() == ".json" && e.path().filename() != "test_popup.json")  // the loader's fixture
            files.push_back("ui/layouts/" + e.path().filename().string());
    std::set<std::string> sprites;
    for (const std::string& f : files) {
        // A template's parameters name paths ("Icon.image.sprite"); sprite names have no dots.
        for (const std::string& name : stringsUnder(root / f, {"sprite", "icon"}))
            if (name.find('.') == std::string::npos) sprites.insert(name);
        // True only when the name starts with this prefix. That leaves out ui/kit.json, which
        // holds templates and is searched for sprite names but not built as a screen.
        if (f.rfind("ui/layouts/", 0) == 0) {
            SCOPED_TRACE(f);
            engine::log::ScopedCapture capture(false);
            // Screens are laid out under the scene's "UI" object, which some listeners name.
            auto& ui = world.createObject("UI");
            EXPECT_NE(UIKit::loadLayout(world, f.substr(0, f.size() - 5), &ui.transform()), nullptr);
            EXPECT_EQ(capture.count(engine::log::Level::Error, "Layout"), 0u);
        }
    }
    // Guards the loop below: if the search found no names, it would check nothing and still pass.
    EXPECT_GE(sprites.size(), 20u);
    for (const std::string& s : sprites)
        EXPECT_TRUE(std::filesystem::exists(root / "textures/recipes" / (s + ".json"))) << s;
}

TEST_F(UIKitTest, EveryTranslationIdTheLayoutsUseHasATextInEveryLanguage) {
    const auto root = content();
    std::set<std::string> known;
    std::map<std::string, std::set<std::string>> languagesOf;
    for (const auto& e : std::filesystem::directory_iterator(root / "languages")) {
        std::ifstream in(e.path());
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) continue;
        for (const auto& t : j["texts"]) {
            // An id counts as known once any language file lists it, while its languages are
            // gathered across all files, so one id's translations may be spread over several.
            known.insert(t["id"].get<std::string>());
            for (const char* code : {"es", "en", "pt", "ru", "tk", "fr", "de", "it", "ja", "ko", "zh"})
                if (t.contains(code) && !t[code].get<std::string>().empty()) languagesOf[t["id"]].insert(code);
        }
    }
    std::vector<std::string> files{"ui/kit.json"};
    for (const auto& e : std::filesystem::directory_iterator(root / "ui/layouts"))
        files.push_back("ui/layouts/" + e.path().filename().string());
    int ids = 0;
    for (const std::string& f : files) {
        for (const std::string& id : stringsUnder(root / f, {"tr"})) {
            if (id.find('.') != std::string::npos) continue;  // a template's parameter path
            ++ids;
            EXPECT_TRUE(known.count(id)) << f << ": " << id;
            // Eleven is the number of codes listed above, and empty texts were not counted. For an
            // unknown id the lookup inserts an empty set, so the size is 0 and this check fails
            // along with the one before it.
            EXPECT_EQ(languagesOf[id].size(), 11u) << f << ": " << id;
        }
    }
    // Makes sure the search really found ids; with none, the loops above would pass without
    // checking anything.
    EXPECT_GT(ids, 0);
}

}  // namespace
