/*
 * Checks the text lookup of SUtils, which reads a language's element from an XML document,
 * together with its language choice, screen class and weighted random pick. The fixture parses
 * kTexts and puts it straight into m_Xml, so most tests need no file; the language then comes from
 * the stored choice or, when that names none, from the device. Lookups come in three forms,
 * returning a string, filling one widget or filling a list of widgets, and they differ in how they
 * treat variants and missing keys. STranslation is tested on top of the same document.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/data/Xml.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"
#include "services/STranslation.h"
#include "services/SUtils.h"
#include "tests/progress/TranslationTestFixture.h"

using engine::log::Level;

namespace {

// "amp" is typed with its entities written out once more, as translators sometimes do.
constexpr const char* kTexts = R"(<?xml version="1.0" encoding="utf-8"?>
<languages>
  <language id="es">
    <play>Jugar</play>
    <title>Kipu</title>
    <cheer>¡Bien!/¡Genial!/¡Increíble!</cheer>
    <amp>Tom &amp;amp; Jerry &amp;lt;3 &amp;quot;ya&amp;quot; &amp;apos;s &amp;amp;lt;</amp>
    <rich>Hola <b>mundo</b></rich>
  </language>
  <language id="en">
    <play>Play</play>
    <title>Kipu</title>
    <cheer>Nice!/Great!/Amazing!</cheer>
    <onlyen>English only</onlyen>
  </language>
  <language id="fr"><play>Jouer</play></language>
</languages>)";

class SUtilsTest : public TranslationFixture {
protected:
    SUtilsTest() {
        utils = SUtils::GetInstance();
        auto doc = engine::XmlDocument::parse(kTexts);
        EXPECT_TRUE(doc.has_value());
        // A constructor cannot use ASSERT, which needs to return, so a failed parse is reported by
        // the EXPECT and this check keeps the empty result from being dereferenced.
        if (doc) utils->m_Xml = std::make_shared<const engine::XmlDocument>(std::move(*doc));
        chooseLanguage(1);  // es
    }

    engine::Text& widget(const std::string& name, engine::Transform* parent = nullptr) {
        auto& text = world.createObject(name, parent).addComponent<engine::Text>();
        text.setText("as built");
        return text;
    }

    SUtils* utils = nullptr;
};

}  // namespace

TEST_F(SUtilsTest, IsOneObjectKeptAcrossScenes) {
    EXPECT_EQ(SUtils::GetInstance(), utils);
    EXPECT_EQ(utils->gameObject().name(), "SUtils");
    EXPECT_EQ(engine::GameObject::Find("SUtils"), &utils->gameObject());
}

TEST_F(SUtilsTest, LanguageCodeFromChoiceOrDevice) {
    using D = engine::SystemLanguage;
    // Each row holds the stored choice, the device language and the expected code. Choices 1 to 11
    // win over the device; -1, 0 and 12 fall outside that range and leave it to the device. Device
    // languages without a code of their own, such as Catalan or plain Chinese, end up as "es".
    const LanguageCase cases[] = {
        {-1, D::English, "en"}, {0, D::French, "fr"},    {-1, D::German, "de"},  {-1, D::Italian, "it"},
        {-1, D::Japanese, "ja"}, {-1, D::Korean, "ko"},  {-1, D::Portuguese, "pt"}, {-1, D::Russian, "ru"},
        {-1, D::ChineseSimplified, "zh"}, {-1, D::Turkish, "tk"}, {-1, D::Catalan, "es"},
        {-1, D::Chinese, "es"}, {-1, D::ChineseTraditional, "es"}, {-1, D::Unknown, "es"},
        {1, D::English, "es"},  {2, D::French, "en"},    {3, D::French, "pt"},   {4, D::French, "zh"},
        {5, D::French, "ja"},   {6, D::French, "ko"},    {7, D::English, "fr"},  {8, D::French, "it"},
        {9, D::French, "de"},   {10, D::French, "ru"},   {11, D::French, "tk"},  {12, D::German, "de"},
    };
    for (const auto& c : cases) {
        chooseLanguage(c.languageSystem);
        setDevice(c.device);
        EXPECT_EQ(utils->getSystemLanguage(), c.code) << c.languageSystem << " " << static_cast<int>(c.device);
    }
}

TEST_F(SUtilsTest, ChoiceSevenIsEnglishForTheTableButFrenchForXml) {
    std::filesystem::create_directories(languages());
    chooseLanguage(7);
    EXPECT_EQ(Translation::GetInstance()->getSystemLanguage(), "en");
    // Both classes read the same stored 7 but map it through tables of their own. Aligning the two
    // would change which language one of them shows to a player with that choice.
    EXPECT_EQ(utils->getSystemLanguage(), "fr");
    EXPECT_EQ(utils->getStringFromXml("play"), "Jouer");
}

TEST_F(SUtilsTest, LooksUpTheKeyInTheLanguageInForce) {
    EXPECT_EQ(utils->getStringFromXml("play"), "Jugar");
    // The parser undoes one level of entities and the lookup a second one. The last word is stored
    // as "&amp;amp;lt;": parsing leaves "&amp;lt;", replacing "&amp;" leaves "&lt;", and that
    // becomes "<". With the replacements the other way round, "&lt;" would remain.
    EXPECT_EQ(utils->getStringFromXml("amp"), "Tom & Jerry <3 \"ya\" 's <");  // "&amp;" first, then "&lt;"
    EXPECT_EQ(utils->getStringFromXml("rich"), "Hola mundo");                // all the inner text
    auto& text = widget("Label");
    chooseLanguage(2);
    utils->getStringFromXml(text, "play");
    EXPECT_EQ(text.text(), "Play");
}

TEST_F(SUtilsTest, AMissingKeyLogsAndChangesNothing) {
    engine::log::ScopedCapture capture(false);
    auto& text = widget("Label");
    EXPECT_EQ(utils->getStringFromXml("nope"), "");
    utils->getStringFromXml(text, "nope");
    EXPECT_EQ(text.text(), "as built");
    EXPECT_EQ(capture.count(Level::Error, "Text nope don't exist"), 2u);

    // A key that only another language has: this language has no text for it.
    capture.clear();
    EXPECT_EQ(utils->getStringFromXml("onlyen"), "");
    utils->getStringFromXml(text, "onlyen");
    EXPECT_EQ(text.text(), "as built");
    EXPECT_EQ(capture.count(Level::Error, "Text onlyen don't exist"), 2u);
}

TEST_F(SUtilsTest, VariantsAreDrawnUniformly) {
    std::map<std::string, int> seen;
    auto& text = widget("Cheer");
    for (int i = 0; i < 600; ++i) {
        ++seen[utils->getStringFromXml("cheer")];
        utils->getStringFromXml(text, "cheer");
        ++seen[text.text()];
    }
    // Comes before the loop because seen[v] inserts a missing key. Both forms of the lookup feed
    // the same map, 1200 draws in all, so neither may ever return the unsplit text.
    ASSERT_EQ(seen.size(), 3u);
    for (const char* v : {"¡Bien!", "¡Genial!", "¡Increíble!"}) {
        EXPECT_GT(seen[v], 300) << v;  // 400 expected of 1200
        EXPECT_LT(seen[v], 500) << v;
    }
    EXPECT_EQ(utils->checkAndGetVariousStrings("single"), "single");
    for (int i = 0; i < 50; ++i) {
        // Splitting at each slash gives three pieces, the middle one empty; an empty piece is kept
        // and can be drawn.
        const std::string v = utils->checkAndGetVariousStrings("a//c");
        EXPECT_TRUE(v == "a" || v == "" || v == "c") << v;
    }
}

TEST_F(SUtilsTest, ManyWidgetsGetWholeTextsAndMissingKeysNameTheParent) {
    engine::log::ScopedCapture capture(false);
    auto& panel = world.createObject("Panel");
    auto& a = widget("A", &panel.transform());
    auto& b = widget("B", &panel.transform());
    auto& c = widget("C", &panel.transform());
    // Widgets and keys are paired by position. Unlike the single lookups, this form does not draw
    // a variant: "cheer" arrives whole, slashes included. A missing key skips its own widget only.
    utils->getStringFromXml({&a, &b, &c}, {"play", "nope", "cheer"});
    EXPECT_EQ(a.text(), "Jugar");
    EXPECT_EQ(b.text(), "as built");
    EXPECT_EQ(c.text(), "¡Bien!/¡Genial!/¡Increíble!");
    EXPECT_EQ(capture.count(Level::Error, "Text nope from parent Panel don't exist"), 1u);

    utils->getStringFromXml({&a, &b}, {"title"});  // more widgets than keys: the rest are left
    EXPECT_EQ(a.text(), "Kipu");
    EXPECT_EQ(b.text(), "as built");
}

TEST_F(SUtilsTest, WithoutADocumentTextsStayAsTheyAre) {
    utils->m_Xml.reset();
    engine::log::ScopedCapture capture(false);
    auto& text = widget("Label");
    utils->getStringFromXml(text, "play");
    utils->getStringFromXml({&text}, {"play"});
    EXPECT_EQ(text.text(), "as built");
    // Without a document the key itself comes back, whereas a key missing from a loaded document
    // gives an empty string and an error in the log.
    EXPECT_EQ(utils->getStringFromXml("play"), "play");
    EXPECT_EQ(capture.size(), 0u);
}

TEST_F(SUtilsTest, ElementsAreFoundAnywhereInTheDocument) {
    EXPECT_TRUE(SUtils::checkElementExist(*utils->m_Xml, "onlyen"));
    EXPECT_TRUE(SUtils::checkElementExist(*utils->m_Xml, "b"));
    EXPECT_TRUE(SUtils::checkElementExist(*utils->m_Xml, "languages"));
    EXPECT_FALSE(SUtils::checkElementExist(*utils->m_Xml, "Play"));  // names are case-sensitive
    EXPECT_FALSE(SUtils::checkElementExist(*utils->m_Xml, "id"));    // an attribute is no element
}

TEST_F(SUtilsTest, GetXmlReadsATextResource) {
    writeFile(root / "ui" / "texts.xml", kTexts);
    writeFile(root / "ui" / "broken.xml", "<languages><language id=\"es\">");
    auto doc = utils->getXml("ui/texts");
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(SUtils::checkElementExist(*doc, "cheer"));

    engine::log::ScopedCapture capture(false);
    EXPECT_EQ(utils->getXml("ui/missing"), nullptr);
    EXPECT_TRUE(capture.contains(Level::Error, "SUtils: no text resource ui/missing"));
    EXPECT_EQ(utils->getXml("ui/broken"), nullptr);
    EXPECT_TRUE(capture.contains(Level::Warning, "ui/broken"));
    // Paths that leave the content folder are refused, even to a file that exists.
    writeFile(root.parent_path() / "outside.xml", kTexts);
    // Climbing out with ".." and giving an absolute path are both refused, the second even though
    // its target lies inside the content folder. Each refusal logs one warning.
    EXPECT_EQ(utils->getXml("../outside"), nullptr);
    EXPECT_EQ(utils->getXml((root / "ui" / "texts.xml").string()), nullptr);
    EXPECT_EQ(capture.count(Level::Warning, "refused"), 2u);
    std::filesystem::remove(root.parent_path() / "outside.xml");
}

TEST_F(SUtilsTest, STranslationShowsItsElementInLowerCase) {
    auto& panel = world.createObject("Menu");
    auto& title = widget("Title", &panel.transform());
    auto& st = title.gameObject().addComponent<STranslation>();
    st.m_NameProperty = "PLAY";
    auto& hidden = widget("Hidden", &panel.transform());
    hidden.gameObject().addComponent<STranslation>().m_NameProperty = "Title";
    world.frame(1.0f / 60);
    EXPECT_EQ(title.text(), "Jugar");
    EXPECT_EQ(hidden.text(), "Kipu");

    st.setTranslate("TITLE");
    EXPECT_EQ(title.text(), "Kipu");

    hidden.setText("stale");
    hidden.gameObject().setActive(false);
    chooseLanguage(7);  // fr
    // The title reads "Jouer" afterwards, not a text for "TITLE": setTranslate changed the shown
    // text but left m_NameProperty at "PLAY", and the reset looks that property up again.
    utils->resetLanguage(panel);
    EXPECT_EQ(title.text(), "Jouer");
    EXPECT_EQ(hidden.text(), "stale");
}

// --- device class and weighted pick ------------------------------------------------------

TEST_F(SUtilsTest, DeviceClassComesFromTheScreenInDensityIndependentPixels) {
    struct Case {
        int width, height;
        float dpi;
        TypeDevice expected;
    };
    // Here s is dpi / 160. A screen of at least 728 x 90 units of s is a tablet, otherwise one of
    // at least 320 x 50 is a phone, and anything smaller is a tablet again. At 480 dpi the limits
    // are 2184 x 270 and 960 x 150 pixels.
    const Case cases[] = {
        {1080, 1920, 480, TD_Smartphone},  // s = 3: 1080 < 2184 fails the first test, passes the second
        {2560, 1600, 320, TD_Tablet},      // s = 2: 2560 >= 1456 and 1600 >= 180
        {1280, 720, 0, TD_Tablet},         // no density reported
        {900, 120, 480, TD_Tablet},        // too small for either: a tablet
        {960, 150, 480, TD_Smartphone},    // exactly 320 x 50 at s = 3
        {959, 150, 480, TD_Tablet},        // one pixel short
    };
    auto& device = world.service<engine::Device>();
    for (const Case& c : cases) {
        device.setScreenSize(c.width, c.height);
        device.setDpi(c.dpi);
        EXPECT_EQ(utils->getTypeDevice(), c.expected) << c.width << "x" << c.height << " at " << c.dpi;
    }
}

TEST_F(SUtilsTest, WeightedPickFollowsTheWeights) {
    // Index 0 is also the answer when nothing can be drawn, so a caller cannot tell an empty or
    // all-zero list from a real pick of the first entry.
    EXPECT_EQ(utils->getRandomIndex({}), 0);
    EXPECT_EQ(utils->getRandomIndex({0, 0, 0}), 0);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(utils->getRandomIndex({0, 5}), 1);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(utils->getRandomIndex({0, -3, 2}), 2);  // negative: never

    std::map<int, int> seen;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) ++seen[utils->getRandomIndex({1, 1})];
    // 3000 expected, 300 allowed either way; the standard deviation is about 39, so chance alone
    // practically never fails this. Weights 1, 2, 3 below give shares of 1/6 and 1/2, or 1000 and
    // 3000 draws, with 180 allowed.
    EXPECT_NEAR(seen[0], kDraws / 2, kDraws * 0.05);
    EXPECT_NEAR(seen[1], kDraws / 2, kDraws * 0.05);

    seen.clear();
    for (int i = 0; i < kDraws; ++i) ++seen[utils->getRandomIndex({1, 2, 3})];
    EXPECT_NEAR(seen[0], kDraws / 6, kDraws * 0.03);
    EXPECT_NEAR(seen[2], kDraws / 2, kDraws * 0.03);
}
