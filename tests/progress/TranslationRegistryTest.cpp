/*
 * Tests how TrRegistry replaces source texts in a data table by ids and records them in the
 * group's language file. A test prepares the languages folder, passes its texts by reference to
 * updateList or update, and then checks both the rewritten strings and the table loaded back from
 * disk. Between them the tests cover new texts, reused texts, ids already in place and edited
 * texts, as well as the cases in which nothing may be written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "progress/TrRegistry.h"
#include "tests/progress/TranslationTestFixture.h"

using engine::log::Level;
using E = TranslationData::TranslationEntry;

namespace {

// A registered group with real translations, as authored: saving it back must keep them.
constexpr const char* kCombos = R"({
  "group": "CombosData",
  "texts": [
    {"id": "CombosData_0_0", "source": "Jump", "es": "Salto", "en": "Jump", "pt": "Salto", "ru": "Прыжок",
     "tk": "Zıplama", "fr": "Saut", "de": "Sprung", "it": "Salto", "ja": "ジャンプ", "ko": "점프", "zh": "跳跃"},
    {"id": "CombosData_0_1", "source": "Back Jump", "es": "Salto atrás", "en": "Back Jump"}
  ]
})";

class TranslationRegistryTest : public TranslationFixture {
protected:
    // Loads from disk, so the tests see what was saved and not a table still held in memory. A
    // failed load is recorded as a failure and yields an empty table.
    TranslationData reload() const {
        auto data = TranslationData::load(languages());
        EXPECT_TRUE(data.has_value());
        return data ? std::move(*data) : TranslationData{};
    }
};

}  // namespace

// No languages folder exists here. The call must refuse, leave the text as it was and not create
// the folder as a side effect.
TEST_F(TranslationRegistryTest, WithoutTheTableNothingIsTouched) {
    engine::log::ScopedCapture capture(false);
    std::vector<std::string> texts = {"Collect 10 nuts"};
    EXPECT_FALSE(TrRegistry::updateList("QuestData", texts, "QuestData"));
    EXPECT_EQ(capture.count(Level::Error, "TrScriptableObject: Try update without TranslationData"), 1u);
    EXPECT_EQ(texts[0], "Collect 10 nuts");
    EXPECT_FALSE(std::filesystem::exists(languages()));
}

TEST_F(TranslationRegistryTest, SourceTextsBecomeIdsRegisteredInEveryLanguage) {
    // An empty folder is enough to count as a table; the group file is created by the update.
    std::filesystem::create_directories(languages());
    // An id is the prefix plus the position in the list, so the first two become QuestData0 and
    // QuestData1. The third would be QuestData2 but finds its text already registered.
    std::vector<std::string> texts = {"Collect 10 nuts", "Jump 3 times", "Collect 10 nuts"};
    ASSERT_TRUE(TrRegistry::updateList("QuestData", texts, "QuestData"));
    // Identical source text shares the first one's id.
    EXPECT_EQ(texts, (std::vector<std::string>{"QuestData0", "QuestData1", "QuestData0"}));

    TranslationData data = reload();
    EXPECT_EQ(data.OriginalText.translations,
              (std::vector<E>{{"QuestData", "QuestData0", "Collect 10 nuts"},
                              {"QuestData", "QuestData1", "Jump 3 times"}}));
    // Every language gets the entry at once with an empty text, which keeps all of them in step
    // with the source list.
    for (const auto& lang : data.Languages)
        EXPECT_EQ(lang.translations, (std::vector<E>{{"QuestData", "QuestData0", ""}, {"QuestData", "QuestData1", ""}}))
            << lang.languageId;

    // A second pass over the ids changes nothing.
    const std::string before = readFile(languages() / "QuestData.json");
    ASSERT_TRUE(TrRegistry::updateList("QuestData", texts, "QuestData"));
    EXPECT_EQ(readFile(languages() / "QuestData.json"), before);
}

TEST_F(TranslationRegistryTest, SourceTextIsReusedOnlyWithinItsGroup) {
    writeGroup("CombosData.json", kCombos);
    // Both texts exist as sources in CombosData, yet the other group must get ids of its own;
    // sharing them would tie two tables to one translation.
    std::vector<std::string> texts = {"Jump", "Back Jump"};
    ASSERT_TRUE(TrRegistry::updateList("TutorialData", texts, "TutorialDataT"));
    EXPECT_EQ(texts, (std::vector<std::string>{"TutorialDataT0", "TutorialDataT1"}));

    std::vector<std::string> combos = {"Back Jump"};
    // By position this would become CombosData_5_0. The text is already registered in the group,
    // so the existing id wins over the prefix.
    ASSERT_TRUE(TrRegistry::updateList("CombosData", combos, "CombosData_5_"));
    EXPECT_EQ(combos[0], "CombosData_0_1");
}

TEST_F(TranslationRegistryTest, AnIdAlreadyInTheFieldGetsEmptyEntriesWhereMissing) {
    writeGroup("CombosData.json", kCombos);
    // The second id is in no file. It still has to be taken as an id and not be registered as a
    // source text, which is why the field stays as it is.
    std::vector<std::string> texts = {"CombosData_0_0", "CombosData_3_2"};
    ASSERT_TRUE(TrRegistry::updateList("CombosData", texts, "unused"));
    EXPECT_EQ(texts, (std::vector<std::string>{"CombosData_0_0", "CombosData_3_2"}));

    TranslationData data = reload();
    EXPECT_EQ(data.OriginalText.translations.size(), 2u);  // an id is no source text
    const auto* es = data.language("es");
    EXPECT_EQ(es->translations,
              (std::vector<E>{{"CombosData", "CombosData_0_0", "Salto"},
                              {"CombosData", "CombosData_0_1", "Salto atrás"},
                              {"CombosData", "CombosData_3_2", ""}}));
    // Also covers languages that the file gives no text for CombosData_0_1: they too end up with
    // all three entries.
    for (const auto& lang : data.Languages) EXPECT_EQ(lang.translations.size(), 3u) << lang.languageId;
}

TEST_F(TranslationRegistryTest, SavedGroupKeepsTranslationsAndRoundTrips) {
    writeGroup("CombosData.json", kCombos);
    // A second group in the folder, to show that saving one group leaves the file of another byte
    // for byte alone.
    writeGroup("QuestData.json", R"({"group": "QuestData", "texts": [{"id": "QuestData0", "source": "Run"}]})");
    const std::string questsBefore = readFile(languages() / "QuestData.json");

    // The first two match registered sources and keep their ids; only the third is new and takes
    // its number from position 2.
    std::vector<std::string> texts = {"Jump", "Back Jump", "Double Jump"};
    ASSERT_TRUE(TrRegistry::updateList("CombosData", texts, "CombosData_0_"));
    EXPECT_EQ(texts[2], "CombosData_0_2");

    const std::string saved = readFile(languages() / "CombosData.json");
    EXPECT_EQ(readFile(languages() / "QuestData.json"), questsBefore);  // other groups untouched

    // Stable layout: keys in table order, two-space indent, UTF-8 as is.
    auto doc = nlohmann::ordered_json::parse(saved);
    // rfind with position 0 matches only at the very start of the text, so this fixes the indent
    // and the order of the first keys.
    EXPECT_EQ(saved.rfind("{\n  \"group\": \"CombosData\",\n  \"texts\": [\n    {\n      \"id\": ", 0), 0u) << saved;
    EXPECT_NE(saved.find("\"ru\": \"Прыжок\""), std::string::npos);
    std::vector<std::string> keys;
    for (auto& [k, v] : doc["texts"][0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "source", "es", "en", "pt", "ru", "tk", "fr", "de", "it", "ja",
                                              "ko", "zh"}));
    EXPECT_EQ(doc["texts"][0]["ja"], "ジャンプ");
    // The input had no pt text for this entry; saving writes the key with an empty string instead
    // of leaving it out.
    EXPECT_EQ(doc["texts"][1]["pt"], "");  // not yet translated
    EXPECT_EQ(doc["texts"][2]["source"], "Double Jump");

    // Loading the saved file and saving it again gives the same table and the same bytes.
    TranslationData data = reload();
    EXPECT_EQ(data.OriginalText.translations[2], (E{"CombosData", "CombosData_0_2", "Double Jump"}));
    EXPECT_EQ(data.language("tk")->translations[0].translation, "Zıplama");
    ASSERT_TRUE(data.saveGroup(languages(), "CombosData"));
    // Identical bytes mean that saving without a change produces no difference in the file.
    EXPECT_EQ(readFile(languages() / "CombosData.json"), saved);
    TranslationData again = reload();
    EXPECT_EQ(again.OriginalText, data.OriginalText);
    EXPECT_EQ(again.Languages, data.Languages);
}

TEST_F(TranslationRegistryTest, AnEditedTextRewritesItsIdInsteadOfDuplicatingIt) {
    writeGroup("CombosData.json", kCombos);
    engine::log::ScopedCapture capture(false);
    // Position 0 gives CombosData_0_0, which is registered with the source Jump. The entry is kept
    // and its source becomes Jump!, where a new id would have left the old text behind as an
    // orphan.
    std::vector<std::string> texts = {"Jump!", "CombosData_0_1"};
    ASSERT_TRUE(TrRegistry::updateList("CombosData", texts, "CombosData_0_"));
    EXPECT_EQ(texts[0], "CombosData_0_0");
    EXPECT_TRUE(capture.contains(Level::Warning, "CombosData_0_0"));

    TranslationData data = reload();
    EXPECT_EQ(data.OriginalText.translations.size(), 2u);
    EXPECT_EQ(data.OriginalText.translations[0], (E{"CombosData", "CombosData_0_0", "Jump!"}));
    EXPECT_EQ(data.language("es")->translations.size(), 2u);
    // The translation of the old wording stays in place; the warning is what tells that it may no
    // longer fit.
    EXPECT_EQ(data.language("es")->translations[0].translation, "Salto");
}

TEST_F(TranslationRegistryTest, ADamagedGroupFileIsNeverOverwritten) {
    // JSON cut off in the middle of an entry. Saving over it would destroy whatever could still be
    // recovered by hand, so the update has to fail and leave both file and texts alone.
    writeGroup("QuestData.json", "{\"group\": \"QuestData\", \"texts\": [{\"id\": ");
    const std::string damaged = readFile(languages() / "QuestData.json");
    engine::log::ScopedCapture capture(false);
    std::vector<std::string> texts = {"Run 500 m"};
    EXPECT_FALSE(TrRegistry::updateList("QuestData", texts, "QuestData"));
    EXPECT_EQ(texts[0], "Run 500 m");
    EXPECT_EQ(readFile(languages() / "QuestData.json"), damaged);
    EXPECT_TRUE(capture.contains(Level::Error, "not overwritten"));
}

TEST_F(TranslationRegistryTest, FieldsAreVisitedInOrderWithTheCallersIds) {
    std::filesystem::create_directories(languages());
    struct Step {
        std::string upper, bottom;
    };
    std::vector<Step> steps = {{"Tap to jump", "Hold to spin"}, {"Swipe to pose", "Tap to jump"}};
    // The callback decides order and ids, all upper texts first and then the bottom ones. Order
    // matters because the first visit of a text fixes its id: Tap to jump becomes TutorialDataT0,
    // and the last visit, offering TutorialDataB1, gets that id back.
    ASSERT_TRUE(TrRegistry::update("TutorialData", [&](const TrRegistry::Visit& visit) {
        for (std::size_t i = 0; i < steps.size(); ++i) visit(steps[i].upper, "TutorialDataT" + std::to_string(i));
        for (std::size_t i = 0; i < steps.size(); ++i) visit(steps[i].bottom, "TutorialDataB" + std::to_string(i));
    }));
    EXPECT_EQ(steps[0].upper, "TutorialDataT0");
    EXPECT_EQ(steps[1].upper, "TutorialDataT1");
    EXPECT_EQ(steps[0].bottom, "TutorialDataB0");
    EXPECT_EQ(steps[1].bottom, "TutorialDataT0");
    TranslationData data = reload();
    // Four visits but three entries, as the repeated text adds none; TutorialDataB0 is therefore
    // the third.
    ASSERT_EQ(data.OriginalText.translations.size(), 3u);
    EXPECT_EQ(data.OriginalText.translations[2].stringId, "TutorialDataB0");
    EXPECT_EQ(data.nextStringId, 3);
}
