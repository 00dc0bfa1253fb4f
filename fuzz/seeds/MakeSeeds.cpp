// Writes the seed corpus of every fuzz target with the game's own writers, so that no input
// file needs to be kept in the sources:
//   kipu_fuzz_seeds FOLDER     -> FOLDER/<target>/<seed> and FOLDER/<target>.dict
// <target> is the fuzz target's name without "fuzz_". A dictionary holds the JSON keys the
// seeds of that target use, so that the fuzzer can splice whole keys.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/input/InputRecord.h"
#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/Achieve.h"
#include "progress/LegacySaveBinding.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/TranslationData.h"
#include "tests/engine/data/NrbfTestWriter.h"

namespace fs = std::filesystem;

namespace {

// Everything one corpus gathers while its seeds are written. The folder must exist before the
// first write, and the keys are complete only after the last one, so the dictionary has to come
// after all the seeds. The count lets main notice a corpus that stayed empty.
struct Target {
    fs::path folder;
    std::set<std::string> keys;  // for the dictionary
    int written = 0;
};

// Walks objects and arrays to any depth and keeps only key names, so {"a":[{"b":1}]} yields a and
// b. Plain values end the recursion, and the set drops repeats.
void collectKeys(const nlohmann::json& j, std::set<std::string>& keys) {
    if (j.is_object())
        for (auto& [k, v] : j.items()) {
            keys.insert(k);
            collectKeys(v, keys);
        }
    if (j.is_array())
        for (auto& v : j) collectKeys(v, keys);
}

// Every seed goes through here, so the file, the count and the dictionary keys stay in step. The
// content is written in binary mode and reaches the file byte for byte.
void write(Target& t, const std::string& name, const std::string& content) {
    std::ofstream(t.folder / name, std::ios::binary) << content;
    ++t.written;
    // Every JSON document (or JSON line) in a seed lends its keys to the dictionary.
    auto doc = nlohmann::json::parse(content, nullptr, false);
    // With exceptions switched off, the parser returns a discarded value for text that is not
    // JSON, so Base64 and binary seeds add no keys instead of ending the tool.
    if (!doc.is_discarded()) collectKeys(doc, t.keys);
    std::size_t from = 0;
    // A recording fails as one document because it holds several values in a row, so each line is
    // tried alone. Only lines ended by a newline count; fragments of an indented document that do
    // not parse are dropped.
    for (std::size_t to; (to = content.find('\n', from)) != std::string::npos; from = to + 1) {
        auto line = nlohmann::json::parse(content.substr(from, to - from), nullptr, false);
        if (!line.is_discarded()) collectKeys(line, t.keys);
    }
}

void writeBytes(Target& t, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    write(t, name, std::string(bytes.begin(), bytes.end()));
}

// One dictionary entry: the bytes in quotes, with \\, \" and \xHH escapes.
std::string entry(const std::string& bytes) {
    // The unsigned type matters: a byte from 0x80 up must format as two hex digits, not as a
    // negative number. A backslash or quote first gets its escaping backslash and is then added
    // itself by the printable branch, while a newline becomes \x0A.
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '\\' || c == '"') out += '\\';
        if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
        else out += fmt::format("\\x{:02X}", c);
    }
    return out + "\"";
}

// The keys as they stand in JSON text (quoted), then the extra words.
void writeDictionary(const Target& t, const fs::path& file, const std::vector<std::string>& extra = {}) {
    // The set is sorted, so the same seeds give the same key order. A key k is written as "\"k\"",
    // with its JSON quotes as part of the entry. Extra words get no such quotes, so a caller that
    // wants them must include them.
    std::ofstream out(file);
    for (const auto& k : t.keys) out << entry("\"" + k + "\"") << "\n";
    for (const auto& e : extra) out << entry(e) << "\n";
}

// Save files: records as the game saves them, one written before checksums, and the JSON of
// a record alone (the target also reads its input as the JSON inside a file).
void saveSeeds(Target& t) {
    SGamePackageSaveNew* fresh = SGamePackageSaveNew::GetInstance();
    write(t, "new.txt", SSaveLoad::encode(*fresh));
    // Works on a copy, so the changes below do not reach the shared record, which is written once
    // more for unchecked.txt.
    SGamePackageSaveNew dev = *fresh;
    dev.runningTuli = dev.runningWado = true;
    dev.keys = 100;
    dev.player_nuts = 100000;
    dev.magnetLevel = dev.turboLevel = dev.bulletTimeLevel = 4;
    for (int i = 0; i < 7; ++i) dev.addNewCarBought(i);
    dev.currentCar = 3;
    dev.setAchievement(TURN_180);
    dev.setAchievement(DISTANCE_1000);
    dev.piecesOfCar = {1, 2, 3, 0, 0, 9, 1};
    dev.sfxVolumen = 0.25f;
    dev.tutorialState = 2048 | 64;
    write(t, "dev.txt", SSaveLoad::encode(dev));
    SGamePackageSaveNew legacy;
    legacy.applyLegacy(readLegacySave(nrbftest::fullLegacyFixture().bytes()).value());
    write(t, "legacy.txt", SSaveLoad::encode(legacy));
    write(t, "unchecked.txt", engine::base64Encode(engine::json::write(*fresh)));
    write(t, "record.json", engine::json::write(dev));
    write(t, "partial.json", R"({"player_nuts":120,"record_distance":900,"someFutureKey":[1,2,3]})");
}

// Legacy files: the full record in each layout a writer may choose, and sparse ones.
void legacySeeds(Target& t) {
    // Three switches give eight files, full-0.bin to full-7.bin, with the innermost loop changing
    // fastest. For example, full-5.bin has memberTypes false, valueTypeSlots false and
    // backingFields true.
    int n = 0;
    for (bool memberTypes : {true, false})
        for (bool valueTypeSlots : {false, true})
            for (bool backingFields : {false, true}) {
                nrbftest::LegacyFixture f = nrbftest::fullLegacyFixture();
                f.questIsValueType = valueTypeSlots;
                f.backingFields = backingFields;
                writeBytes(t, "full-" + std::to_string(n++) + ".bin", f.bytes(memberTypes));
            }
    nrbftest::LegacyFixture sparse;
    sparse.achievements.emplace();
    sparse.memberOrder = {"questProgress", "player_nuts", "achievementAcquired", "extraMember"};
    // Three different quest slots: an empty one, one with some of its fields absent, and one with
    // a single counter.
    sparse.quests = nrbftest::Quests{std::nullopt, nrbftest::LegacyQuest{std::nullopt, 9, false, std::nullopt},
                                     nrbftest::LegacyQuest{"x", 1, false, nrbftest::Counters{{"a", 1.0f}}}};
    writeBytes(t, "sparse.bin", sparse.bytes());
    writeBytes(t, "defaults.bin", nrbftest::LegacyFixture().bytes());
}

// Recordings: every kind of event, finished and cut short.
void replaySeeds(Target& t) {
    using engine::InputEvent;
    namespace rec = engine::inputrecord;
    // Frame numbers never go down but may repeat: frame 31 holds both a key release and a button
    // press. Touch 1 is cancelled and mouse button 2 released without a press before it, so
    // unpaired events are covered too.
    const std::vector<std::pair<long, InputEvent>> events = {
        {12, InputEvent::touchDown(0, {640.0f, 360.0f})}, {13, InputEvent::touchMove(0, {650.5f, 380.25f})},
        {20, InputEvent::touchUp(0, {650.5f, 380.25f})},  {21, InputEvent::touchCancel(1, {1.0f, 2.0f})},
        {30, InputEvent::keyDown(engine::KeyCode::Space)}, {31, InputEvent::keyUp(engine::KeyCode::Space)},
        {31, InputEvent::buttonDown("Jump")},             {32, InputEvent::buttonUp("Jump")},
        {40, InputEvent::mouseDown(0, {10.5f, 20.0f})},   {41, InputEvent::mouseMove({11.0f, 21.0f})},
        {42, InputEvent::mouseUp(2, {11.0f, 21.0f})},     {50, InputEvent::keyDown(engine::KeyCode::Escape)},
    };
    // The text ends after the last event, so it serves as the cut-short recording as it is and
    // becomes the finished one by adding an end line.
    std::string text = rec::headerLine(42) + "\n";
    for (const auto& [frame, e] : events) text += rec::eventLine(frame, e) + "\n";
    write(t, "cut-short.jsonl", text);
    write(t, "finished.jsonl", text + rec::endLine(600) + "\n");
    write(t, "empty.jsonl", rec::headerLine(0) + "\n" + rec::endLine(0) + "\n");
}

// Translation groups: small groups in the table's own file form, made from the first texts
// of each shipped group; one seed holds two files (the target splits its input at NUL).
void translationSeeds(Target& t, const fs::path& scratch) {
    auto shipped = TranslationData::load(TranslationData::contentFolder());
    // Without the shipped table this corpus stays empty, which main reports as a failure.
    if (!shipped) return;
    std::vector<std::string> files;
    std::set<std::string> groups;
    // The set lists each group once and in sorted order, which also settles which two groups end
    // up in the joined seed.
    for (const auto& e : shipped->OriginalText.translations) groups.insert(e.grougId);
    for (const auto& group : groups) {
        TranslationData small;
        // The small table's languages follow kLanguageCodes, and the copying below pairs them with
        // the shipped ones by index, so both tables must keep the same order.
        for (auto code : TranslationData::kLanguageCodes) small.Languages.push_back({std::string(code), {}});
        int kept = 0;
        for (std::size_t i = 0; i < shipped->OriginalText.translations.size() && kept < 4; ++i) {
            const auto& e = shipped->OriginalText.translations[i];
            if (e.grougId != group) continue;
            ++kept;
            small.OriginalText.translations.push_back(e);
            // A text without an entry in some language is left out of that language's list only.
            for (std::size_t l = 0; l < small.Languages.size(); ++l)
                if (const auto* tr = shipped->Languages[l].find(e.stringId)) small.Languages[l].translations.push_back(*tr);
        }
        // Removes any earlier file of this name, so that what is read back below comes from this
        // save alone.
        fs::remove(scratch / (group + ".json"));
        if (!small.saveGroup(scratch, group)) continue;
        std::ifstream in(scratch / (group + ".json"), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        write(t, group + ".json", files.back());
    }
    // The joined content is not valid JSON as a whole and adds no keys, but both groups already
    // gave theirs as single seeds. The target turns the two halves into A.json and B.json.
    if (files.size() >= 2) write(t, "two-groups.json", files[0] + std::string(1, '\0') + files[1]);
}

// Layouts: the shipped ones, and small ones using each kind of widget.
void layoutSeeds(Target& t) {
    const fs::path shipped = engine::World::current().resources().root() / "ui" / "layouts";
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // two layouts written below still make a corpus.
    for (auto& e : fs::directory_iterator(shipped, ec)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        write(t, e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Targets, graphics and groups refer to other widgets of this same document by name or path,
    // such as "Panel/Fill" or "Choices", so renaming a widget means changing its references too.
    write(t, "widgets.json", R"({"name": "Root", "rect": {"stretch": true},
  "canvas": {"sortingOrder": 2},
  "canvasScaler": {"mode": "scaleWithScreenSize", "referenceResolution": [1920, 1080], "match": 0.5},
  "canvasGroup": {"alpha": 0.5, "interactable": true},
  "children": [
    {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [4, 4], "offsetMax": [-4, -4]},
     "image": {"color": "#ff8800cc", "type": "filled", "fillMethod": "horizontal", "fillAmount": 0.5},
     "rectMask": {},
     "children": [
       {"name": "Fill", "rect": {"sizeDelta": [10, 20], "scale": [1, 1], "rotation": 15}, "image": {}},
       {"name": "Handle", "image": {"color": [1, 1, 1, 1]}}]},
    {"name": "Label", "text": {"text": "Play", "fontSize": 32, "alignment": "middleCenter"},
     "outline": {"color": "#000000", "distance": [1, -1]}},
    {"name": "Play", "image": {}, "button": {"targetGraphic": ".", "transition": "colorTint",
      "colors": {"normal": "#ffffff", "pressed": "#cccccc", "multiplier": 1},
      "onClick": [{"target": "Label", "operation": "onPlay", "argument": 3}]}},
    {"name": "Volume", "slider": {"min": 0, "max": 1, "value": 0.5, "direction": "leftToRight",
      "fillRect": "Panel/Fill", "handleRect": "Panel/Handle",
      "onValueChanged": [{"target": ".", "operation": "onVolume"}]}},
    {"name": "Choices", "toggleGroup": {"allowSwitchOff": false}},
    {"name": "Sound", "toggle": {"isOn": true, "group": "Choices", "graphic": "Panel/Fill"}},
    {"name": "List", "scrollList": {"axis": "horizontal", "content": "List/Items", "snap": true},
     "children": [{"name": "Items", "children": [{"name": "A"}, {"name": "B"}]}]},
    {"name": "Hot", "eventTrigger": {"pointerDown": [{"target": "Label", "operation": "onDown", "enabled": false}]}}
  ]})");
    write(t, "plain.json", R"({"name": "Badge", "rect": {"sizeDelta": [10, 20]}, "image": {}})");
}

// Command lines, their arguments separated by NUL.
void commandLineSeeds(Target& t) {
    const std::vector<std::vector<std::string>> lines = {
        {"--headless", "--autoplay", "--seed", "7", "--seconds", "60", "--summary", "-"},
        {"--headless", "--frames", "600", "--seed", "1", "--data-dir", "/tmp/x", "--lang", "es"},
        {"--autoplay", "--dev", "--window", "800x600", "--fullscreen", "--screenshot", "shot.png"},
        {"--replay", "ride.jsonl", "--record", "again.jsonl", "--keep-riding", "--content", "content"},
        {"save", "check", "--data-dir", "d"},
        {"--seconds", "0.5"},
        {"--help"},
        {"--version"},
    };
    int n = 0;
    for (const auto& args : lines) {
        std::string text;
        // The separator goes before every argument but the first, so no NUL trails: "--seconds"
        // and "0.5" become 13 bytes. It is built by count because a "\0" literal would convert to
        // an empty string.
        for (std::size_t i = 0; i < args.size(); ++i) text += (i ? std::string(1, '\0') : std::string()) + args[i];
        write(t, "line-" + std::to_string(n++), text);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kipu_fuzz_seeds FOLDER\n");
        return 2;
    }
    engine::log::setQuiet(true);
    const fs::path out = argv[1];
    // Must come before the seed functions, since layoutSeeds finds the shipped layouts through
    // World::current().
    engine::World world;
    // Serves both as the world's storage folder and as the place where translationSeeds saves its
    // groups, so it may be removed only after all seeds are written.
    const fs::path scratch = out / ".scratch";
    world.storage().setFolder(scratch);
    fs::create_directories(scratch);

    // Creates the folder first because an ofstream does not create directories. An existing folder
    // is kept with its contents, so a seed that was renamed leaves its old file behind.
    auto target = [&](const char* name) {
        Target t{out / name, {}, 0};
        fs::create_directories(t.folder);
        return t;
    };
    Target save = target("save"), nrbf = target("nrbf"), replay = target("replay"), translation = target("translation"),
           layout = target("layout"), cmdline = target("cmdline");
    saveSeeds(save);
    legacySeeds(nrbf);
    replaySeeds(replay);
    translationSeeds(translation, scratch);
    layoutSeeds(layout);
    commandLineSeeds(cmdline);
    // The checksum key sits inside Base64 in the seeds that carry it, where collectKeys cannot see
    // it, so it is added by hand with its JSON quotes.
    writeDictionary(save, out / "save.dict", {std::string("\"") + SSaveLoad::kChecksumKey + "\""});
    writeDictionary(replay, out / "replay.dict");
    writeDictionary(translation, out / "translation.dict");
    writeDictionary(layout, out / "layout.dict");
    // These seeds are not JSON and lend no keys, so the words listed here are the whole
    // dictionary.
    writeDictionary(cmdline, out / "cmdline.dict",
                    {"--headless", "--autoplay", "--dev", "--seed", "--frames", "--seconds", "--keep-riding", "--summary",
                     "--record", "--replay", "--screenshot", "--data-dir", "--content", "--lang", "--window",
                     "--fullscreen", "--version", "--help", "save", "show", "check", "reset", "inf", "nan", "1e300"});
    fs::remove_all(scratch);
    int failures = 0;
    for (const Target* t : {&save, &nrbf, &replay, &translation, &layout, &cmdline}) {
        std::printf("seeds: %-12s %d\n", t->folder.filename().c_str(), t->written);
        // Only the translation corpus can come out empty, as the others each write some fixed
        // seeds.
        if (t->written == 0) ++failures;
    }
    return failures ? 1 : 0;
}
