#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "progress/TranslationData.h"

// The shipped table: every file loads, every text is translated into every language, and no
// id is used twice (lookups ignore the group, so a second one would never be seen).
TEST(TranslationContent, ShippedTableIsCompleteAndUnambiguous) {
    const std::filesystem::path folder = std::filesystem::path(KIPU_SOURCE_DIR) / "content" / "languages";
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no translation table shipped yet";

    engine::log::ScopedCapture capture(false);
    auto data = TranslationData::load(folder);
    ASSERT_TRUE(data.has_value());
    for (const auto& line : capture.lines()) ADD_FAILURE() << line.text;

    std::set<std::string> ids;
    for (const auto& e : data->OriginalText.translations) {
        EXPECT_TRUE(ids.insert(e.stringId).second) << "id used twice: " << e.stringId;
        EXPECT_FALSE(e.translation.empty()) << e.stringId << " has no source text";
    }
    for (const auto& lang : data->Languages) {
        EXPECT_EQ(lang.translations.size(), data->OriginalText.translations.size()) << lang.languageId;
        for (const auto& e : lang.translations)
            EXPECT_FALSE(e.translation.empty()) << e.grougId << "/" << e.stringId << " not translated into "
                                                << lang.languageId;
    }
}
