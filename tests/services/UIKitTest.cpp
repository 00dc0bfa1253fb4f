// The game's UI kit: translated texts, keys and pads working screens, and the shipped kit's
// templates and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

using engine::InputEvent;
using engine::KeyCode;

namespace {

class UIKitTest : public ::testing::Test {
protected:
    engine::World world;
    engine::QueueInputSource* keys = nullptr;

    UIKitTest() {
        world.service<engine::Device>().setScreenSize(1280, 720);
        world.service<engine::Device>().setLanguage(engine::SystemLanguage::English);
        auto queue = std::make_unique<engine::QueueInputSource>();
        keys = queue.get();
        engine::InputSystem::of(world).setSource(std::move(queue));
    }
    void press(KeyCode k) {
        keys->push(InputEvent::keyDown(k));
        world.frame(1.0f / 60);
        keys->push(InputEvent::keyUp(k));
        world.frame(1.0f / 60);
    }
    // A small screen of the kit: two buttons one above the other, and a label.
    engine::GameObject* screen() {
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
    UIKit::retranslate(*root);
    EXPECT_EQ(textOf(root, "Play/Text"), "Jugar");
    EXPECT_EQ(textOf(root, "Hint"), "¡Pulsa Jugar para correr!");  // a closed part too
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
    EXPECT_EQ(UINavigator::GetInstance()->presses(), 2);
}

TEST_F(UIKitTest, WithoutAScreenTakingKeysTheNavigatorLeavesThemAlone) {
    engine::GameObject* root = screen();
    ASSERT_NE(root, nullptr);
    world.frame(1.0f / 60);
    press(KeyCode::DownArrow);
    press(KeyCode::Return);
    EXPECT_EQ(engine::EventSystem::current()->selected(), nullptr);
    EXPECT_EQ(UINavigator::GetInstance()->moves(), 0);
}

TEST_F(UIKitTest, AMissingOrDamagedLayoutIsOneLineNamingIt) {
    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(UIKit::loadLayout(world, "ui/layouts/no_such_screen"), nullptr);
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
    const std::regex sprite(R"re("(sprite|icon)"\s*:\s*"([^"]+)")re");
    std::set<std::string> sprites;
    for (const std::string& f : files) {
        std::ifstream in(root / f);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A template's parameters name paths ("Icon.image.sprite"); sprite names have no dots.
        for (std::sregex_iterator it(text.begin(), text.end(), sprite), end; it != end; ++it)
            if ((*it)[2].str().find('.') == std::string::npos) sprites.insert((*it)[2]);
        if (f.rfind("ui/layouts/", 0) == 0) {
            SCOPED_TRACE(f);
            engine::log::ScopedCapture capture(false);
            EXPECT_NE(UIKit::loadLayout(world, f.substr(0, f.size() - 5)), nullptr);
            EXPECT_EQ(capture.count(engine::log::Level::Error, "Layout"), 0u);
        }
    }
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
            known.insert(t["id"].get<std::string>());
            for (const char* code : {"es", "en", "pt", "ru", "tk", "fr", "de", "it", "ja", "ko", "zh"})
                if (t.contains(code) && !t[code].get<std::string>().empty()) languagesOf[t["id"]].insert(code);
        }
    }
    const std::regex tr(R"re("tr"\s*:\s*"([^"]+)")re");
    std::vector<std::string> files{"ui/kit.json"};
    for (const auto& e : std::filesystem::directory_iterator(root / "ui/layouts"))
        files.push_back("ui/layouts/" + e.path().filename().string());
    int ids = 0;
    for (const std::string& f : files) {
        std::ifstream in(root / f);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), tr), end; it != end; ++it) {
            std::string id = (*it)[1];
            if (id.find('.') != std::string::npos) continue;  // a template's parameter path
            ++ids;
            EXPECT_TRUE(known.count(id)) << f << ": " << id;
            EXPECT_EQ(languagesOf[id].size(), 11u) << f << ": " << id;
        }
    }
    EXPECT_GT(ids, 0);
}

}  // namespace
