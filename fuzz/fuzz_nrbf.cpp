// The legacy save reader on arbitrary bytes: the object stream, the type binding and the
// conversion into the current record. Every input must end in a record or an error.
#include <span>

#include "fuzz/FuzzSupport.h"
#include "progress/LegacySaveBinding.h"
#include "progress/SGamePackageSaveNew.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::world();
    auto r = readLegacySave(std::span<const std::uint8_t>(data, size));
    if (!r) {
        if (r.error().empty()) fuzz::fault();  // a failure must say why
        return 0;
    }
    SGamePackageSaveNew record;
    record.applyLegacy(r.value());
    record.keepInRange();
    if (!record.keepInRange().empty()) fuzz::fault();  // once brought into range it stays there
    return 0;
}
