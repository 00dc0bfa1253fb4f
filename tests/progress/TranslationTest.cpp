/*
 * Checks the translation table from loading to lookup. Each table test writes JSON group files
 * into a temporary "languages" folder, then calls Translation::GetInstance(), which loads them, so
 * the files have to be in place before that call. Lookups then go by the language in force, taken
 * from the player's stored choice or from the device. The remaining tests cover what is logged and
 * what is returned when a folder, a file, a group or an id is absent or malformed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Text.h"
#include "progress/Translation.h"
#include "tests/progress/TranslationTestFixture.h"

using engine::log::Level;

namespace {

// Two groups; "dup" exists in both, "Shout" only with a capital.
constexpr const char* kMenu = R"({"group": "Menu", "texts": [
  {"id": "greet", "source": "Hello", "es": "Hola", "en": "Hello", "pt": "Olá", "ru": "Привет", "tk": "Merhaba",
   "de": "Hallo", "it": "Ciao", "ja": "こんにちは", "ko": "안녕하세요", "zh": "你好"},
  {"id": "dup", "source": "First", "es": "Primero", "en": "First"},
  {"id": "Shout", "source": "HEY", "en": "HEY"}
]})";
// The second "dup" shows which group wins a lookup by id alone. "noSource" has no source text, so
// it gets a row in each language table but none in OriginalText.
constexpr const char* kOther = R"({"group": "Other", "texts": [
  {"id": "dup", "source": "Second", "es": "Segundo", "en": "Second"},
  {"id": "noSource", "en": "Only translated"}
]})";

class TranslationTest : public TranslationFixture {
protected:
    // The A_ and B_ prefixes fix the load order, Menu before Other. The expected row order and the
    // winner of "dup" both depend on it.
    void writeDefaultTable() {
        writeGroup("A_Menu.json", kMenu);
        writeGroup("B_Other.json", kOther);
    }
};

}  // namespace

// A stored choice with a language of its own beats the device: 1, 2, 3, 10 and 11 give es, en, pt,
// ru and tk even on a French device. The values 4, 7 and 9 give "en" there, while -1 and 0 leave
// the decision to the device.
TEST(TranslationLanguage, ChoiceOrDeviceGivesTheCode) {
    using D = engine::SystemLanguage;
    // Device languages without a table fall back to "en". Of the three Chinese values only
    // ChineseSimplified gives "zh".
    const LanguageCase cases[] = {
        {-1, D::Catalan, "en"},           {-1, D::French, "fr"},           {0, D::German, "de"},
        {0, D::Italian, "it"},            {-1, D::Japanese, "ja"},         {-1, D::Korean, "ko"},
        {-1, D::Portuguese, "pt"},        {-1, D::Russian, "ru"},          {-1, D::Spanish, "es"},
        {-1, D::Turkish, "tk"},           {-1, D::ChineseSimplified, "zh"}, {-1, D::Chinese, "en"},
        {-1, D::ChineseTraditional, "en"}, {-1, D::Unknown, "en"},         {-1, D::English, "en"},
        {1, D::French, "es"},             {2, D::French, "en"},            {3, D::French, "pt"},
        {4, D::French, "en"},             {7, D::French, "en"},            {9, D::French, "en"},
        {10, D::French, "ru"},            {11, D::French, "tk"},
        {12, D::French, "fr"},  // no menu stores it: the device decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translation::languageCode(c.languageSystem, c.device), c.code)
            << "languageSystem " << c.languageSystem << " device " << static_cast<int>(c.device);
}

TEST_F(TranslationTest, LoadsEveryGroupFileInNameOrderIntoTheTable) {
    writeDefaultTable();
    const TranslationData* data = Translation::GetInstance()->data();
    ASSERT_NE(data, nullptr);

    // A wrong size stops the test here, before the loop below indexes Languages by position.
    ASSERT_EQ(data->Languages.size(), 11u);
    for (std::size_t i = 0; i < TranslationData::kLanguageCodes.size(); ++i)
        EXPECT_EQ(data->Languages[i].languageId, TranslationData::kLanguageCodes[i]);

    using E = TranslationData::TranslationEntry;
    // Four rows from five ids: "noSource" is left out because it has no source text.
    EXPECT_EQ(data->OriginalText.translations,
              (std::vector<E>{{"Menu", "greet", "Hello"}, {"Menu", "dup", "First"}, {"Menu", "Shout", "HEY"},
                              {"Other", "dup", "Second"}}));
    const auto* es = data->language("es");
    ASSERT_NE(es, nullptr);
    // A language table keeps a row for each id, with an empty string where the file has no "es"
    // text, as for "Shout" and "noSource".
    EXPECT_EQ(es->translations,
              (std::vector<E>{{"Menu", "greet", "Hola"}, {"Menu", "dup", "Primero"}, {"Menu", "Shout", ""},
                              {"Other", "dup", "Segundo"}, {"Other", "noSource", ""}}));
    EXPECT_EQ(data->language("ja")->translations[0].translation, "こんにちは");
    // Four matches the rows of OriginalText, not the five ids in the language tables.
    EXPECT_EQ(data->nextStringId, 4);
}

// The instance is fetched once and the language changes under it, so a new choice or device must
// take effect at the next lookup without loading again.
TEST_F(TranslationTest, LookupFollowsTheLanguageInForce) {
    writeDefaultTable();
    Translation* tr = Translation::GetInstance();
    struct Case {
        int languageSystem;
        engine::SystemLanguage device;
        const char* id;
        const char* expected;
    } cases[] = {
        {1, engine::SystemLanguage::English, "greet", "Hola"},
        {-1, engine::SystemLanguage::Russian, "greet", "Привет"},
        {-1, engine::SystemLanguage::French, "greet", ""},    // not yet translated: shown empty, no fallback
        {-1, engine::SystemLanguage::English, "dup", "First"},  // the first entry wins, whatever its group
        {1, engine::SystemLanguage::English, "dup", "Primero"},
        {-1, engine::SystemLanguage::English, "nowhere", "nowhere"},  // found nowhere: the id itself
        {-1, engine::SystemLanguage::English, "shout", "shout"},      // ids are case-sensitive
        {-1, engine::SystemLanguage::English, "Shout", "HEY"},
    };
    // Both settings are written on each pass. Otherwise the choice 1 of the first case would still
    // override the device in the second.
    for (const auto& c : cases) {
        chooseLanguage(c.languageSystem);
        setDevice(c.device);
        EXPECT_EQ(tr->getString(c.id), c.expected) << c.id << " in " << tr->getSystemLanguage();
    }

    auto& go = world.createObject("Label");
    auto& text = go.addComponent<engine::Text>();
    chooseLanguage(1);
    tr->getString(text, "greet");
    EXPECT_EQ(text.text(), "Hola");
}

TEST_F(TranslationTest, WithoutATableLookupsLeaveTextsAlone) {
    // The capture has to exist before GetInstance(), because the missing table is reported during
    // that call.
    engine::log::ScopedCapture capture(false);
    Translation* tr = Translation::GetInstance();  // no "languages" folder at all
    EXPECT_EQ(capture.count(Level::Error, "Translations: Try create without TranslationData"), 1u);
    EXPECT_EQ(tr->data(), nullptr);

    EXPECT_EQ(tr->getString("menu_play"), "menu_play");
    auto& text = world.createObject("Label").addComponent<engine::Text>();
    // A text set beforehand tells an untouched component from one overwritten with the id or with
    // an empty string.
    text.setText("as built");
    tr->getString(text, "menu_play");
    EXPECT_EQ(text.text(), "as built");
}

// Each bad file is dropped whole with one error: cut-off JSON, "texts" that is not an array, an
// entry without an id, a number where text belongs, a path as group name, and a group that already
// exists.
TEST_F(TranslationTest, ABadGroupFileCostsOneLineAndTheRestLoad) {
    writeDefaultTable();
    writeGroup("C_Broken.json", "{\"group\": \"Broken\", \"texts\": [");
    writeGroup("D_Shape.json", R"({"group": "Shape", "texts": {"id": "x"}})");
    writeGroup("E_NoId.json", R"({"group": "NoId", "texts": [{"source": "x"}]})");
    writeGroup("F_Number.json", R"({"group": "Number", "texts": [{"id": "n", "es": 5}]})");
    writeGroup("G_Path.json", R"({"group": "../evil", "texts": []})");
    // Valid on its own, but A_Menu.json has already supplied the group Menu. The files are not
    // merged, so "late" stays unknown below.
    writeGroup("H_Again.json", R"({"group": "Menu", "texts": [{"id": "late", "source": "Late"}]})");
    writeFile(languages() / "notes.txt", "not a group file");

    engine::log::ScopedCapture capture(false);
    Translation* tr = Translation::GetInstance();
    ASSERT_NE(tr->data(), nullptr);
    for (const char* file : {"C_Broken.json", "D_Shape.json", "E_NoId.json", "F_Number.json", "G_Path.json",
                             "H_Again.json"})
        EXPECT_EQ(capture.count(Level::Error, file), 1u) << file;
    // Six bad files give six lines in all, so the skipped notes.txt adds none.
    EXPECT_EQ(capture.size(), 6u);
    EXPECT_FALSE(capture.contains("notes.txt"));

    EXPECT_EQ(tr->getString("greet"), "Hello");
    EXPECT_EQ(tr->getString("late"), "late");
    EXPECT_EQ(tr->getString("n"), "n");
    // Still the four source rows of the default table: neither "x" from E_NoId.json nor "Late"
    // from H_Again.json got in.
    EXPECT_EQ(tr->data()->OriginalText.translations.size(), 4u);
}

// Within one file a repeated id is dropped with a warning, unlike "dup" above, which keeps a row
// for each of its two groups.
TEST_F(TranslationTest, ARepeatedIdInOneFileKeepsTheFirst) {
    writeGroup("Menu.json", R"({"group": "Menu", "texts": [
      {"id": "a", "source": "One", "en": "One"}, {"id": "a", "source": "Two", "en": "Two"}]})");
    engine::log::ScopedCapture capture(false);
    Translation* tr = Translation::GetInstance();
    EXPECT_TRUE(capture.contains(Level::Warning, "repeats the id a"));
    EXPECT_EQ(tr->getString("a"), "One");
    EXPECT_EQ(tr->data()->language("en")->translations.size(), 1u);
}

// A group file deleted from the content: its texts show their ids, and the log says why.
TEST_F(TranslationTest, AMissingGroupFileIsNamedOnceWhenItsTextsAreAskedFor) {
    writeDefaultTable();  // the groups Menu and Other; no file for CombosData
    engine::log::ScopedCapture capture(false);
    Translation* tr = Translation::GetInstance();
    // The part before the underscore matches a group that was not loaded. Two different ids of
    // that group still produce a single error.
    EXPECT_EQ(tr->getString("CombosData_8_0"), "CombosData_8_0");
    EXPECT_EQ(tr->getString("CombosData_9_1"), "CombosData_9_1");
    EXPECT_EQ(capture.count(Level::Error, "CombosData"), 1u);
    EXPECT_TRUE(capture.contains(Level::Error, "CombosData.json"));
    // An id its group lacks is named too, once.
    EXPECT_EQ(tr->getString("Menu_gone"), "Menu_gone");
    EXPECT_EQ(tr->getString("Menu_gone"), "Menu_gone");
    EXPECT_EQ(capture.count(Level::Warning, "Menu_gone"), 1u);
    // Found texts cost nothing.
    EXPECT_EQ(tr->getString("greet"), "Hello");
    // One error for CombosData and one warning for Menu_gone make two, so finding "greet" logged
    // nothing.
    EXPECT_EQ(capture.size(), 2u);
}
