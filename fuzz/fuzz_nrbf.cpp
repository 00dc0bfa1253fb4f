// libFuzzer target for the legacy save reader: every input must end in a record or an error,
// never in a crash, a hang or a sanitizer report.
//   clang++-16 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. fuzz/fuzz_nrbf.cpp \
//       engine/data/Nrbf*.cpp -o /tmp/fuzz_nrbf
//   /tmp/fuzz_nrbf -dict=fuzz/nrbf.dict -max_total_time=60 fuzz/corpus/nrbf
#include <cstddef>
#include <cstdint>
#include <span>

#include "progress/LegacySaveBinding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = readLegacySave(std::span<const std::uint8_t>(data, size));
    // A failure must say why.
    if (!r && r.error().empty()) __builtin_trap();
    return 0;
}
