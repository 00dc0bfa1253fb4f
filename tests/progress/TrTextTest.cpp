/*
 * Checks how a TrText component fills the Text on its object: at the first frame, again when
 * resetLanguage is called on a root, and with no Text present. The fixture writes a small language
 * group and picks a language before a test creates its labels. Running a frame is what makes the
 * components look up their ids, so texts are compared before and after it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "progress/TrText.h"
#include "progress/Translation.h"
#include "tests/progress/TranslationTestFixture.h"

namespace {

// Two ids differ only in case and carry different texts, so the text shown tells which entry was
// looked up.
constexpr const char* kUi = R"({"group": "UI", "texts": [
  {"id": "menu_play", "source": "Play", "es": "Jugar", "en": "Play"},
  {"id": "Menu_Play", "source": "PLAY", "es": "JUGAR", "en": "PLAY"},
  {"id": "Title_Only", "source": "Capital", "es": "Mayúscula", "en": "Capital"},
  {"id": "title_idle", "source": "Idle", "es": "Quieto", "en": "Idle"}
]})";

class TrTextTest : public TranslationFixture {
protected:
    TrTextTest() {
        writeGroup("UI.json", kUi);
        chooseLanguage(1);  // es
    }

    // The placeholder text shows whether TrText has written yet. The id may be set after the
    // component is added, because it is not read until the first frame.
    engine::Text& label(const std::string& name, const std::string& id, engine::Transform* parent = nullptr) {
        auto& go = world.createObject(name, parent);
        auto& text = go.addComponent<engine::Text>();
        text.setText("as built");
        go.addComponent<TrText>().stringId = id;
        return text;
    }
};

}  // namespace

TEST_F(TrTextTest, ShowsItsIdInLowerCaseBeforeTheFirstFrame) {
    struct Case {
        const char* id;
        const char* shown;
    } cases[] = {
        {"menu_play", "Jugar"},
        {"Menu_Play", "Jugar"},     // looked up as menu_play, never as the capitalised entry
        {"Title_Only", "title_only"},  // only stored with capitals: not found, the id shows
        {"TITLE_IDLE", "Quieto"},   // "I" lowers to "i" whatever the culture
        {"missing_id", "missing_id"},
    };
    // Kept in the order of the cases, so that one frame can start all labels and the results are
    // matched by index.
    std::vector<engine::Text*> texts;
    for (const auto& c : cases) texts.push_back(&label(c.id, c.id));
    for (auto* t : texts) EXPECT_EQ(t->text(), "as built");  // nothing before start
    world.frame(1.0f / 60);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i]->text(), cases[i].shown) << cases[i].id;
}

TEST_F(TrTextTest, ResetLanguageRetranslatesOnlyActiveObjects) {
    auto& root = label("Menu", "menu_play");
    auto* rootT = &root.transform();
    auto& shown = label("Shown", "title_idle", rootT);
    auto& hidden = label("Hidden", "title_idle", rootT);
    // Active itself but below the hidden object, so it tests that the state of the parents counts
    // too.
    auto& deep = label("Deep", "menu_play", &hidden.transform());
    auto& outside = label("Outside", "menu_play");
    // Puts the Spanish texts in place; a label that is skipped later can be recognised by still
    // showing them.
    world.frame(1.0f / 60);
    ASSERT_EQ(deep.text(), "Jugar");

    hidden.gameObject().setActive(false);
    chooseLanguage(2);  // en
    Translation::GetInstance()->resetLanguage(root.gameObject());

    EXPECT_EQ(root.text(), "Play");
    EXPECT_EQ(shown.text(), "Idle");
    EXPECT_EQ(hidden.text(), "Quieto");
    EXPECT_EQ(deep.text(), "Jugar");
    EXPECT_EQ(outside.text(), "Jugar");  // not under the root
}

TEST_F(TrTextTest, WithoutATextWidgetLogsAndCarriesOn) {
    engine::log::ScopedCapture capture(false);
    auto& go = world.createObject("Bare");
    go.addComponent<TrText>().stringId = "menu_play";
    // Returning from the frame is part of the test: the missing widget must lead to a log line
    // naming the object, not to a crash.
    world.frame(1.0f / 60);
    EXPECT_TRUE(capture.contains(engine::log::Level::Error, "TrText: Bare has no text"));
}
