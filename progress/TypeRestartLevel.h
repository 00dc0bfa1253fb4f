#pragma once
// Where a continued run picks up the distance bands: the run's cross-scene state keeps it and the
// level manager reads it, so it lives below both.
enum TypeRestartLevel : int {
    TRL_MORE10000 = 0,
    TRL_LESS10000 = 1,
};
