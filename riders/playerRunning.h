#pragma once
// Which rider: the title character alone, one of the two extras, both extras, or the runner
// who carries a chest key.
#include <cstdint>

enum playerRunning : std::int32_t {
    PR_KIPU = 0,
    PR_WADO = 1,
    PR_TULI = 2,
    PR_BOTH = 3,
    PR_KEY = 4,
};
