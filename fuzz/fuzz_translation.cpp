// The translation table on arbitrary group files: the input is up to four files, split at
// NUL bytes. Whatever loads must be written back and load again as the same table, the way
// the authoring tool rewrites a group.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "progress/TranslationData.h"

namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path f = [] {
        std::string pattern = (fs::temp_directory_path() / "kipu-fuzz-tr-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return f;
}

// The same texts in every list; a group is written with its source texts first, so the order
// of the texts within a list may change.
bool sameTable(const TranslationData& a, const TranslationData& b) {
    auto sorted = [](std::vector<TranslationData::TranslationEntry> v) {
        std::sort(v.begin(), v.end(), [](const auto& x, const auto& y) {
            return std::tie(x.grougId, x.stringId) < std::tie(y.grougId, y.stringId);
        });
        return v;
    };
    if (a.Languages.size() != b.Languages.size()) return false;
    if (sorted(a.OriginalText.translations) != sorted(b.OriginalText.translations)) return false;
    for (std::size_t l = 0; l < a.Languages.size(); ++l)
        if (a.Languages[l].languageId != b.Languages[l].languageId ||
            sorted(a.Languages[l].translations) != sorted(b.Languages[l].translations))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::world();
    const std::string input = fuzz::text(data, size);
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder(), ec)) fs::remove(e.path(), ec);
    std::size_t from = 0;
    for (char name = 'A'; name <= 'D' && from <= input.size(); ++name) {
        std::size_t to = input.find('\0', from);
        if (to == std::string::npos) to = input.size();
        std::ofstream(folder() / (std::string(1, name) + ".json"), std::ios::binary) << input.substr(from, to - from);
        from = to + 1;
    }
    auto table = TranslationData::load(folder());
    if (!table) fuzz::fault();  // the folder is there: a table always comes back
    for (const auto& e : table->OriginalText.translations) {
        if (!table->hasGroup(e.grougId)) fuzz::fault();
        for (auto code : TranslationData::kLanguageCodes) {
            const auto* lang = table->language(code);
            if (!lang || !lang->find(e.stringId)) fuzz::fault();
        }
    }
    bool saved = true;
    for (const auto& e : table->OriginalText.translations) saved = table->saveGroup(folder(), e.grougId) && saved;
    for (const auto& e : table->Languages[0].translations) saved = table->saveGroup(folder(), e.grougId) && saved;
    if (!saved) fuzz::fault();
    auto again = TranslationData::load(folder());
    if (!again || !sameTable(*table, *again)) fuzz::fault();
    return 0;
}
