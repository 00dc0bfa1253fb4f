// kipu-trupdate: registers the texts of a table in the translation table.
//
//   kipu-trupdate --prefix QuestData [--id-prefix QuestData] [--content DIR] quests.json
//   kipu-trupdate combos|quests|chests|workshop|tutorial [--content DIR]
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
#include "engine/data/Json.h"
#include "progress/ChestData.h"
#include "progress/QuestData.h"
#include "progress/TutorialData.h"
#include "progress/WorkshopData.h"
#include "ride/CombosData.h"

namespace fs = std::filesystem;

namespace {

// Replaces source texts in JSON tables with translation ids, either in a plain list of texts or in
// one of five game tables. Each path reads the table, puts a Resources service for the content
// folder into a World, lets the registry or the table's own TrUpdate swap texts for ids in memory,
// and rewrites the table file only if something differs. Registration comes before that rewrite,
// so a failed write can leave texts registered while the table still holds the originals. The exit
// code is 0 for success, 1 for a failure and 2 for wrong usage.
constexpr const char* kUsage =
    "usage: kipu-trupdate --prefix GROUP [--id-prefix TEXT] [--content DIR] TABLE.json\n"
    "  TABLE.json    a JSON list of texts; texts become ids and the file is rewritten\n"
    "  --prefix      the table's group, also the prefix that marks a text as an id\n"
    "  --id-prefix   new ids are this followed by the text's index (default: the prefix)\n"
    "  --content     the content folder (default: the source tree's content)\n"
    "       kipu-trupdate combos|quests|chests|workshop|tutorial [--content DIR]\n"
    "  registers the texts of one of the game's tables through the table's own id scheme\n";

// Returns the exit code 1, so callers can report and leave with a single return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "kipu-trupdate: %s\n", message.c_str());
    return 1;
}

// Writes a sibling ".tmp" file and renames it over the target, so a write that breaks off halfway
// leaves the old table whole. Being in the same folder, the rename needs no copy across file
// systems.
bool writeWhole(const fs::path& file, const std::string& text) {
    fs::path temp = file;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Output is buffered, so a full disk may show only at the flush; a file that could not be
        // opened also ends here.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// `ok` tells whether the file opened, not whether it holds anything: an empty file gives "" with
// `ok` true and is left to the JSON parser to refuse.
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
    // The ordered type keeps the file's keys in their order when it is written back. The false
    // argument turns exceptions off, so bad JSON comes back as a discarded value.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail(table.string() + " is not a JSON object");
    engine::World world;
    // TrUpdate takes no path; the content folder is handed over here, so the service must be in
    // place before the call.
    world.setService(std::make_unique<engine::Resources>(content));
    CombosData data;
    // The same text is read twice: `doc` is what gets written back, `data` is what gets
    // registered. The loops below match the two by position.
    if (!data.loadFromJson(text)) return fail("the combo table could not be read");
    data.TrUpdate();
    // Must name the lists in the order of data.comboOrder, with a name for each of them, because
    // list l is looked up as kLists[l]. A wrong order would write ids into the wrong list.
    static constexpr const char* kLists[] = {"poseDisco", "posePirata", "poseTe", "poseSleep", "poseMusic",
                                             "poseSelfie", "poseCircus", "poseArtist", "withoutPose"};
    int replaced = 0;
    for (std::size_t l = 0; l < data.comboOrder.size(); ++l) {
        auto& list = doc[kLists[l]];
        const auto& entries = *data.comboOrder[l];
        // Bounded by both sides; a list absent from the file reads as null with size 0 and is
        // passed over.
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

// A table read through its field visitor: registered by its own TrUpdate, then written back
// (pretty-printed) only when a text became an id.
template <class Table>
int updateTable(const fs::path& content, const char* file, const char* what) {
    const fs::path path = content / file;
    bool ok = false;
    std::string text = readWhole(path, ok);
    if (!ok) return fail("cannot read " + path.string());
    engine::World world;
    world.setService(std::make_unique<engine::Resources>(content));
    Table table;
    // Fills a default table from the file's text, to be changed by TrUpdate and compared with the
    // file afterwards.
    if (!engine::json::overlay(table, text, path.string())) return fail(path.string() + " could not be read");
    table.TrUpdate();
    auto before = nlohmann::ordered_json::parse(text, nullptr, false);
    auto after = nlohmann::ordered_json::parse(engine::json::write(table));
    // Keep keys the table does not know (comments, editor data) as they were.
    nlohmann::ordered_json merged = before.is_object() ? before : after;
    // Works on top-level keys: with {"note": 1, "title": "Hi"} in the file and {"title": "X_0"}
    // from the table, the result is {"note": 1, "title": "X_0"}. A nested object or list is taken
    // whole from the table.
    for (auto& [key, value] : after.items()) merged[key] = value;
    bool changed = merged != before;
    if (changed && !writeWhole(path, merged.dump(2, ' ', false) + "\n"))
        return fail("cannot write " + path.string() + "; the translation table already holds its texts");
    std::printf("kipu-trupdate: %s registered%s\n", what, changed ? ", table rewritten with ids" : ", no change");
    return 0;
}

}  // namespace

// A first argument equal to one of the five table names selects that table's own scheme; anything
// else is read as options for a plain list.
int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "combos" || mode == "quests" || mode == "chests" || mode == "workshop" || mode == "tutorial") {
        fs::path content = KIPU_SOURCE_DIR "/content";
        // Accepts just the bare name or the name with "--content DIR"; other argument counts or
        // options print the usage.
        if (argc == 4 && std::string(argv[2]) == "--content") content = argv[3];
        else if (argc != 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (mode == "combos") return updateCombos(content);
        if (mode == "quests") return updateTable<QuestData>(content, "ui/quest.json", "quest table");
        if (mode == "chests") return updateTable<ChestData>(content, "ui/chest.json", "chest table");
        if (mode == "workshop") return updateTable<WorkshopData>(content, "ui/workshop.json", "workshop table");
        return updateTable<TutorialData>(content, "ui/tutorial.json", "tutorial table");
    }
    std::string prefix, idPrefix, table;
    fs::path content = KIPU_SOURCE_DIR "/content";
    bool idPrefixGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the option's value, whatever it looks like, and moves i past
        // it so the loop does not read it again. False when the option came last.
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
            // The first argument without dashes is the table; a second one falls through to the
            // usage text.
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
    // The flag, not an empty check, decides this, so an explicit --id-prefix "" stays empty.
    if (!idPrefixGiven) idPrefix = prefix;

    std::ifstream in(table, std::ios::binary);
    if (!in) return fail("cannot read " + table);
    std::ostringstream raw;
    raw << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(raw.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) return fail(table + " is not a JSON list of texts");
    std::vector<std::string> texts;
    for (const auto& t : doc) {
        // The whole list is checked before anything is registered, so one wrong entry leaves both
        // the table and the translations untouched.
        if (!t.is_string()) return fail(table + " holds something that is not a text");
        texts.push_back(t.get<std::string>());
    }

    engine::World world;
    world.setService(std::make_unique<engine::Resources>(content));
    // updateList changes `texts` in place; this copy is what shows which entries became ids.
    const std::vector<std::string> before = texts;
    if (!TrRegistry::updateList(prefix, texts, idPrefix)) return fail("nothing registered (see the log above)");

    int replaced = 0;
    // Compares by index, relying on updateList to keep the number and order of the texts.
    for (std::size_t i = 0; i < texts.size(); ++i) replaced += texts[i] != before[i] ? 1 : 0;
    // With nothing replaced, as when each text is already an id, the table file is not written at
    // all.
    if (replaced > 0 && !writeWhole(table, nlohmann::json(texts).dump(2, ' ', false) + "\n"))
        return fail("cannot write " + table + "; the translation table already holds its texts");
    std::printf("kipu-trupdate: %zu texts of %s, %d replaced by ids\n", texts.size(), prefix.c_str(), replaced);
    return 0;
}
