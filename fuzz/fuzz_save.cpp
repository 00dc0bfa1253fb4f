// The save file reader on arbitrary bytes: Base64, UTF-8, JSON, the checksum, the overlay onto
// the record and the range check. Whatever loads must save and load again as the same record.
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "fuzz/FuzzSupport.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"

namespace {

void readAndWriteAgain(const std::string& content) {
    SSaveLoad::Parsed p = SSaveLoad::parse(content);
    if (!p.record) {
        if (p.why.empty()) fuzz::fault();  // a refusal must say why
        return;
    }
    // Saving turns the counts into their file forms; the record is compared after that.
    const std::string again = SSaveLoad::encode(*p.record);
    SSaveLoad::Parsed q = SSaveLoad::parse(again);
    if (!q.record || !q.checksummed || !q.fixes.empty()) fuzz::fault();
    if (engine::json::write(*q.record) != engine::json::write(*p.record)) fuzz::fault();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::world();
    const std::string bytes = fuzz::text(data, size);
    readAndWriteAgain(bytes);
    // The bytes as the JSON inside a file too, so that the fuzzer need not learn Base64 to
    // reach the parser, the checksum and the overlay.
    readAndWriteAgain(engine::base64Encode(bytes));
    return 0;
}
