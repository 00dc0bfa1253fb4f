#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "progress/LegacySaveBinding.h"
#include "tests/engine/data/NrbfTestWriter.h"

using namespace nrbftest;

namespace {

struct Seed {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Valid legacy saves in the layouts a writer produces; the fuzzer mutates from these.
std::vector<Seed> seeds() {
    std::vector<Seed> out;
    out.push_back({"full.bin", fullLegacyFixture().bytes()});
    out.push_back({"untyped.bin", fullLegacyFixture().bytes(false)});
    LegacyFixture inlineSlots = fullLegacyFixture();
    inlineSlots.questIsValueType = true;
    inlineSlots.backingFields = true;
    out.push_back({"inline_slots.bin", inlineSlots.bytes()});
    LegacyFixture nulls;
    // Puts nulls at three levels: whole slots (one alone, then two in a row), and a string and a
    // map inside a quest that is itself present.
    nulls.quests = Quests{std::nullopt, LegacyQuest{std::nullopt, 9, false, std::nullopt}, std::nullopt, std::nullopt};
    out.push_back({"nulls.bin", nulls.bytes()});
    LegacyFixture small;
    small.achievements.emplace();
    // Three members instead of the full list, with the quest array ahead of the plain integer.
    small.memberOrder = {"questProgress", "player_nuts", "achievementAcquired"};
    small.quests = Quests{LegacyQuest{"x", 1, false, Counters{{"a", 1.0f}}}};
    out.push_back({"small.bin", small.bytes()});
    return out;
}

}  // namespace

// Checks the legacy-save seeds are valid saves; with KIPU_WRITE_NRBF_CORPUS=<dir> it also writes
// them there (the fuzz runs make their own seed corpus with fuzz/seeds/MakeSeeds.cpp).
TEST(NrbfFuzzCorpus, SeedsAreValidLegacySaves) {
    const char* dir = std::getenv("KIPU_WRITE_NRBF_CORPUS");
    for (const Seed& s : seeds()) {
        auto r = readLegacySave(s.bytes);
        EXPECT_TRUE(r) << s.name << ": " << r.error();
        if (!dir) continue;
        std::filesystem::create_directories(dir);
        std::ofstream f(std::filesystem::path(dir) / s.name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
        ASSERT_TRUE(f.good()) << s.name;
    }
}
