// The save file loader on arbitrary bytes: Base64, UTF-8, JSON and the overlay onto a record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::log::setLevel(engine::log::Level::Off);
        return true;
    }();
    (void)quiet;
    std::string content(reinterpret_cast<const char*>(data), size);
    std::string json = SSaveLoad::decode(content, nullptr);
    SGamePackageSaveNew record;
    if (!json.empty()) engine::json::overlay(record, json);
    // The raw bytes as JSON too, so the fuzzer need not learn Base64 to reach the parser.
    SGamePackageSaveNew direct;
    engine::json::overlay(direct, content);
    return 0;
}
