// kipu-trupdate: registers the texts of a table in the translation table.
//
//   kipu-trupdate --prefix QuestData [--id-prefix QuestData] [--content DIR] quests.json
//   kipu-trupdate combos [--content DIR]
//
// The table file is a JSON list of texts. Each text that is not yet an id (it does not start
// with the prefix) becomes one: the id of the group's identical source text if there is one,
// else the id prefix followed by the text's index. The group's file under
// <content>/languages/ is written back with the new entries, then the table file with the ids.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Resources.h"
#include "engine/scene/World.h"
#include "progress/TrRegistry.h"
#include "riders/CombosData.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: kipu-trupdate --prefix GROUP [--id-prefix TEXT] [--content DIR] TABLE.json\n"
    "  TABLE.json    a JSON list of texts; texts become ids and the file is rewritten\n"
    "  --prefix      the table's group, also the prefix that marks a text as an id\n"
    "  --id-prefix   new ids are this followed by the text's index (default: the prefix)\n"
    "  --content     the content folder (default: the source tree's content)\n"
    "       kipu-trupdate combos [--content DIR]\n"
    "  registers the names of the combo table (content/combos.json) through its own id scheme\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "kipu-trupdate: %s\n", message.c_str());
    return 1;
}

bool writeWhole(const fs::path& file, const std::string& text) {
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

std::string readWhole(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream raw;
    raw << in.rdbuf();
    return raw.str();
}

// The combo table registers through CombosData's own scheme ("CombosData_<list>_<entry>");
// the table file is rewritten only when a name became an id.
int updateCombos(const fs::path& content) {
    const fs::path table = content / "combos.json";
    bool ok = false;
    std::string text = readWhole(table, ok);
    if (!ok) return fail("cannot read " + table.string());
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail(table.string() + " is not a JSON object");
    engine::World world;
    world.setService(std::make_unique<engine::Resources>(content));
    CombosData data;
    if (!data.loadFromJson(text)) return fail("the combo table could not be read");
    data.TrUpdate();
    static constexpr const char* kLists[] = {"poseDisco", "posePirata", "poseTe", "poseSleep", "poseMusic",
                                             "poseSelfie", "poseCircus", "poseArtist", "withoutPose"};
    int replaced = 0;
    for (std::size_t l = 0; l < data.comboOrder.size(); ++l) {
        auto& list = doc[kLists[l]];
        const auto& entries = *data.comboOrder[l];
        for (std::size_t e = 0; e < entries.size() && e < list.size(); ++e)
            if (list[e]["name"] != entries[e].name) {
                list[e]["name"] = entries[e].name;
                ++replaced;
            }
    }
    if (replaced > 0 && !writeWhole(table, doc.dump(2, ' ', false) + "\n"))
        return fail("cannot write " + table.string() + "; the translation table already holds its texts");
    std::printf("kipu-trupdate: combo table registered, %d names replaced by ids\n", replaced);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "combos") {
        fs::path content = KIPU_SOURCE_DIR "/content";
        if (argc == 4 && std::string(argv[2]) == "--content") content = argv[3];
        else if (argc != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return updateCombos(content);
    }
    std::string prefix, idPrefix, table;
    fs::path content = KIPU_SOURCE_DIR "/content";
    bool idPrefixGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string dir;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--prefix") {
            if (!value(prefix)) return fail("--prefix needs a value");
        } else if (arg == "--id-prefix") {
            if (!value(idPrefix)) return fail("--id-prefix needs a value");
            idPrefixGiven = true;
        } else if (arg == "--content") {
            if (!value(dir)) return fail("--content needs a value");
            content = dir;
        } else if (!arg.starts_with("--") && table.empty()) {
            table = arg;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (prefix.empty() || table.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!idPrefixGiven) idPrefix = prefix;

    std::ifstream in(table, std::ios::binary);
    if (!in) return fail("cannot read " + table);
    std::ostringstream raw;
    raw << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(raw.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) return fail(table + " is not a JSON list of texts");
    std::vector<std::string> texts;
    for (const auto& t : doc) {
        if (!t.is_string()) return fail(table + " holds something that is not a text");
        texts.push_back(t.get<std::string>());
    }

    engine::World world;
    world.setService(std::make_unique<engine::Resources>(content));
    const std::vector<std::string> before = texts;
    if (!TrRegistry::updateList(prefix, texts, idPrefix)) return fail("nothing registered (see the log above)");

    int replaced = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) replaced += texts[i] != before[i] ? 1 : 0;
    if (replaced > 0 && !writeWhole(table, nlohmann::json(texts).dump(2, ' ', false) + "\n"))
        return fail("cannot write " + table + "; the translation table already holds its texts");
    std::printf("kipu-trupdate: %zu texts of %s, %d replaced by ids\n", texts.size(), prefix.c_str(), replaced);
    return 0;
}
