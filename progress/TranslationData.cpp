/*
 * Reads the group files into one table, searches it, and writes single groups back. Loading parses
 * each file into a temporary list and joins it to the table only when the whole file is good,
 * giving every text an entry in each language list. It also records which file each group came
 * from and which files were refused; saving relies on both records to choose its target and to
 * refuse one. Searches are linear, and the first match in load order wins.
 */
#include "progress/TranslationData.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "engine/scene/World.h"

namespace fs = std::filesystem;
using nlohmann::json;

// The pointer leads into the vector, so adding an entry to this language can leave it dangling.
const TranslationData::TranslationEntry* TranslationData::Language::find(std::string_view stringId) const {
    for (const auto& e : translations)
        if (e.stringId == stringId) return &e;
    return nullptr;
}

// Compares the group too, because loading checks ids for repeats only within one file; two groups
// may hold the same id.
TranslationData::TranslationEntry* TranslationData::Language::find(std::string_view group,
                                                                   std::string_view stringId) {
    for (auto& e : translations)
        if (e.grougId == group && e.stringId == stringId) return &e;
    return nullptr;
}

// An empty text matches the group's first untranslated entry.
const TranslationData::TranslationEntry* TranslationData::Language::findText(std::string_view group,
                                                                             std::string_view text) const {
    for (const auto& e : translations)
        if (e.grougId == group && e.translation == text) return &e;
    return nullptr;
}

const TranslationData::Language* TranslationData::language(std::string_view code) const {
    for (const auto& l : Languages)
        if (l.languageId == code) return &l;
    return nullptr;
}

TranslationData::Language* TranslationData::language(std::string_view code) {
    for (auto& l : Languages)
        if (l.languageId == code) return &l;
    return nullptr;
}

fs::path TranslationData::contentFolder() { return engine::World::current().resources().root() / "languages"; }

// Only files that were accepted count: the group of a refused file is reported as not loaded,
// while a file with an empty "texts" list does count.
bool TranslationData::hasGroup(std::string_view group) const {
    return std::any_of(groupFiles_.begin(), groupFiles_.end(), [&](const GroupFile& g) { return g.group == group; });
}

// The name becomes part of a path in saveGroup, so dots and separators are ruled out. Spelled-out
// ranges keep the result independent of the locale.
bool TranslationData::validGroupName(std::string_view group) {
    return !group.empty() && std::all_of(group.begin(), group.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

namespace {

// An empty file gives an empty string, not nullopt, and is then refused by the parser as invalid
// JSON.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

// One group file, checked whole before anything of it joins the table. The answer is the
// reason it was refused, or empty.
struct ParsedText {
    std::string id;
    std::optional<std::string> source;
    std::array<std::string, TranslationData::kLanguageCodes.size()> translations;
};

// On refusal, group and out may already be partly filled, so the caller must drop both whenever
// the answer is not empty.
std::string parseGroupFile(const std::string& text, std::string& group, std::vector<ParsedText>& out) {
    // The last argument turns off exceptions: bad input comes back as a discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    auto g = doc.find("group");
    if (g == doc.end() || !g->is_string() || !TranslationData::validGroupName(g->get_ref<const std::string&>()))
        return "no valid \"group\"";
    group = g->get<std::string>();
    auto texts = doc.find("texts");
    if (texts == doc.end() || !texts->is_array()) return "no \"texts\" list";
    for (std::size_t i = 0; i < texts->size(); ++i) {
        const json& t = (*texts)[i];
        auto id = t.is_object() ? t.find("id") : t.end();
        if (!t.is_object() || id == t.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
            return fmt::format("text {} has no \"id\"", i);
        ParsedText p;
        p.id = id->get<std::string>();
        // An absent source differs from an empty one: without the key the id gets no entry among
        // the source texts, and saving writes no "source" for it.
        if (auto s = t.find("source"); s != t.end()) {
            if (!s->is_string()) return fmt::format("text {} has a \"source\" that is not a string", p.id);
            p.source = s->get<std::string>();
        }
        // A language that is missing here keeps its empty string, which still becomes an entry on
        // loading and is saved as "".
        for (std::size_t l = 0; l < TranslationData::kLanguageCodes.size(); ++l) {
            auto v = t.find(std::string(TranslationData::kLanguageCodes[l]));
            if (v == t.end()) continue;
            if (!v->is_string())
                return fmt::format("text {} has a \"{}\" that is not a string", p.id, TranslationData::kLanguageCodes[l]);
            p.translations[l] = v->get<std::string>();
        }
        out.push_back(std::move(p));
    }
    return {};
}

}  // namespace

std::optional<TranslationData> TranslationData::load(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;

    std::vector<fs::path> files;
    // The file test has its own error code, so one file that cannot be examined is passed over
    // without ending the listing. The extension must be exactly ".json", which also skips a
    // leftover "QuestData.json.tmp".
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->path().extension() == ".json" && it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    // A listing cut short gives no table at all, not one that silently lacks groups.
    if (ec) {
        engine::log::error("Translations: cannot list {}: {}", folder.string(), ec.message());
        return std::nullopt;
    }
    // Directory order is unspecified. Sorting fixes which of two files with the same group is kept
    // and which entry a search by id finds first.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });

    TranslationData data;
    // Created in the order of kLanguageCodes, so that index l means the same language here and in
    // ParsedText::translations.
    for (auto code : kLanguageCodes) data.Languages.push_back(Language{std::string(code), {}});

    for (const auto& file : files) {
        const std::string name = file.filename().string();
        std::string group;
        std::vector<ParsedText> texts;
        std::string problem;
        if (auto text = readFile(file))
            problem = parseGroupFile(*text, group, texts);
        else
            problem = "cannot be read";
        if (problem.empty() && std::any_of(data.groupFiles_.begin(), data.groupFiles_.end(),
                                           [&](const GroupFile& g) { return g.group == group; }))
            problem = fmt::format("group {} is already loaded from another file", group);
        if (!problem.empty()) {
            engine::log::error("Translations: {} skipped: {}", name, problem);
            // Remembered so that saveGroup will not write over this file.
            data.rejectedFiles_.push_back(file);
            continue;
        }
        data.groupFiles_.push_back({group, file});
        // These views point into the ids held by texts, so the ids must be copied, not moved, into
        // the entries below.
        std::vector<std::string_view> seen;
        for (auto& t : texts) {
            if (std::find(seen.begin(), seen.end(), t.id) != seen.end()) {
                engine::log::warning("Translations: {} repeats the id {}; the first one is kept", name, t.id);
                continue;
            }
            seen.push_back(t.id);
            if (t.source) data.OriginalText.translations.push_back({group, t.id, *t.source});
            for (std::size_t l = 0; l < kLanguageCodes.size(); ++l)
                data.Languages[l].translations.push_back({group, t.id, t.translations[l]});
        }
    }
    data.nextStringId = static_cast<int>(data.OriginalText.translations.size());
    return data;
}

bool TranslationData::saveGroup(const fs::path& folder, std::string_view group) const {
    if (!validGroupName(group)) {
        engine::log::error("Translations: cannot save the group \"{}\": not a plain name", group);
        return false;
    }
    fs::path target = folder / (std::string(group) + ".json");
    // A loaded group returns to its own file whatever its name: "QuestData" read from
    // "quests.json" is written there, not to "QuestData.json".
    for (const auto& g : groupFiles_)
        if (g.group == group) target = g.file;
    // Paths are compared as written, so folder must be spelled as it was for load.
    if (std::find(rejectedFiles_.begin(), rejectedFiles_.end(), target) != rejectedFiles_.end()) {
        engine::log::error("Translations: {} failed to load; it is not overwritten", target.filename().string());
        return false;
    }

    // Ids in table order: those with a source text first, then those only the languages hold.
    std::vector<std::string> ids;
    auto note = [&](const TranslationEntry& e) {
        if (e.grougId == group && std::find(ids.begin(), ids.end(), e.stringId) == ids.end())
            ids.push_back(e.stringId);
    };
    for (const auto& e : OriginalText.translations) note(e);
    for (const auto& l : Languages)
        for (const auto& e : l.translations) note(e);

    // Does the work of Language::find by group and id, which is not const and so cannot be called
    // from here.
    auto findIn = [&](const Language& l, const std::string& id) -> const TranslationEntry* {
        for (const auto& e : l.translations)
            if (e.grougId == group && e.stringId == id) return &e;
        return nullptr;
    };

    // The ordered type keeps keys as inserted: id, source, then the languages. Plain json would
    // sort them by name.
    nlohmann::ordered_json doc;
    doc["group"] = group;
    doc["texts"] = nlohmann::ordered_json::array();
    for (const auto& id : ids) {
        nlohmann::ordered_json t;
        t["id"] = id;
        if (auto* e = findIn(OriginalText, id)) t["source"] = e->translation;
        for (auto code : kLanguageCodes)
            if (const Language* l = language(code))
                if (auto* e = findIn(*l, id)) t[std::string(code)] = e->translation;
        doc["texts"].push_back(std::move(t));
    }

    std::string text;
    // dump throws on text that is not valid UTF-8. It runs before any file is opened, so a failure
    // here leaves the disk untouched.
    try {
        text = doc.dump(2, ' ', false) + "\n";
    } catch (const std::exception& ex) {
        engine::log::error("Translations: cannot write the group {}: {}", group, ex.what());
        return false;
    }

    // Written beside the target and renamed over it, so an interrupted save leaves the old file.
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The temporary file sits in the target's own folder, since a rename cannot be relied on
    // across file systems.
    fs::path temp = target;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename; Windows may refuse to rename an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Pushes out the buffered text so that a failed write, such as on a full disk, shows in
        // the check below.
        out.flush();
        if (!out) {
            engine::log::error("Translations: cannot write {}", temp.string());
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // Logged before the removal, which reuses ec and would overwrite the reason.
        engine::log::error("Translations: cannot replace {}: {}", target.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}
