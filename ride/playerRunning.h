#pragma once
// Who rides, or runs beside the track: the title character alone, one of the two extra
// riders, both extras together, or the runner who carries a chest key.
#include <cstdint>

enum playerRunning : std::int32_t {
    PR_KIPU = 0,
    PR_WADO = 1,
    PR_TULI = 2,
    PR_BOTH = 3,
    PR_KEY = 4,
};
