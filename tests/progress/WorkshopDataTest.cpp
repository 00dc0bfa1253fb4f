/*
 * Checks how the workshop table swaps its texts for translation ids. TrUpdate numbers the fields
 * in a fixed order, which textFields repeats so that a field's index can be compared with its id;
 * ProcessString does the same for one text and a given number. Both need the languages folder to
 * exist beforehand, and the results are read back from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "progress/WorkshopData.h"
#include "tests/progress/TranslationTestFixture.h"

namespace {

class WorkshopDataTexts : public TranslationFixture {
protected:
    // The text fields in the order they are numbered.
    static std::vector<std::string*> textFields(WorkshopData& t) {
        // The pointers lead into the table passed in, so they are valid only while it lives and
        // its levels are not resized. The order must match the numbering in TrUpdate, as the test
        // compares index with id.
        std::vector<std::string*> out;
        auto power = [&](std::string& title, WorkshopData::Levels& levels) {
            out.push_back(&title);
            for (auto& l : levels) out.push_back(&l.PanelDescription);
        };
        power(t.TurboTitle, t.TurboLevels);
        power(t.BulletTimeTitle, t.BulletTimeLevels);
        power(t.StartTurboTitle, t.StartTurboLevels);
        power(t.MagnetTitle, t.MagnetLevels);
        for (auto* rider : {&t.TuliData, &t.WadoData}) {
            out.push_back(&rider->Title);
            out.push_back(&rider->PanelDescription);
        }
        return out;
    }
};

TEST_F(WorkshopDataTexts, TextsAreNumberedInTableOrder) {
    std::filesystem::create_directories(languages());
    WorkshopData t;
    auto fields = textFields(t);
    // Four power titles, twenty level descriptions and two texts for each of two riders make 28.
    ASSERT_EQ(fields.size(), 28u);
    // Each field gets a different text, from "text 100" down to "text 73", because equal texts
    // would share one id and break the numbering.
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = "text " + std::to_string(100 - i);
    t.TurboLevels[2].PanelDescription = "";  // skipped, but still takes its number
    t.TrUpdate();

    // Index 3 is the emptied field: the turbo title is 0 and its levels start at 1, so level index
    // 2 lands on 3. The field after it is still WorkshopData4.
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(*fields[i], i == 3 ? "" : "WorkshopData" + std::to_string(i)) << i;
    auto data = TranslationData::load(languages());
    ASSERT_TRUE(data.has_value());
    ASSERT_NE(data->OriginalText.find("WorkshopData27"), nullptr);
    EXPECT_EQ(data->OriginalText.find("WorkshopData27")->translation, "text 73");
    EXPECT_EQ(data->OriginalText.find("WorkshopData3"), nullptr);
}

TEST_F(WorkshopDataTexts, ProcessStringRegistersOneText) {
    std::filesystem::create_directories(languages());
    WorkshopData t;
    EXPECT_EQ(t.ProcessString("Magnet", 18), "WorkshopData18");
    EXPECT_EQ(t.ProcessString("Magnet", 30), "WorkshopData18");  // the same text keeps its id
    // A text that already has the form of an id comes back unchanged and the number 2 is ignored,
    // so processing a table again does not rename it. The reload below finds a row for that id.
    EXPECT_EQ(t.ProcessString("WorkshopData5", 2), "WorkshopData5");
    auto data = TranslationData::load(languages());
    ASSERT_TRUE(data.has_value());
    ASSERT_NE(data->language("tk"), nullptr);
    EXPECT_NE(data->language("tk")->find("WorkshopData5"), nullptr);
}

// No languages folder is made here, so there is no table: the call logs an error and hands back
// the text itself, and the field keeps readable content.
TEST_F(WorkshopDataTexts, ProcessStringWithoutTheTranslationTableAnswersTheText) {
    engine::log::ScopedCapture log(false);
    WorkshopData t;
    EXPECT_EQ(t.ProcessString("Magnet", 18), "Magnet");
    EXPECT_TRUE(log.contains(engine::log::Level::Error, "TrScriptableObject: Try update without TranslationData"));
}

}  // namespace
