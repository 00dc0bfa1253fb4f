#pragma once
// The riders' voices at take-off and landing: now and then one of the riders aboard shouts.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "ride/playerRunning.h"
#include "services/TypeSound.h"

class ManagerCharactersSound : public engine::Behaviour {
public:
    // A draw in [0, kDrawTop] speaks when it reaches kDrawSpeaks: 3 times in 11.
    static constexpr int kDrawTop = 10;
    static constexpr int kDrawSpeaks = 8;

    const std::vector<TypeSound> nameLandingCarKipu{TS_KIPU_LANDING1, TS_KIPU_LANDING2, TS_KIPU_LANDING3,
                                                    TS_KIPU_LANDING4};
    const std::vector<TypeSound> nameLandingCarTuli{TS_TULI_LANDING1, TS_TULI_LANDING2, TS_TULI_LANDING3};
    const std::vector<TypeSound> nameLandingCarWado{TS_WADO_LANDING1, TS_WADO_LANDING2, TS_WADO_LANDING3};
    const std::vector<TypeSound> nameJumpCarKipu{TS_KIPU_JUMP1, TS_KIPU_JUMP2, TS_KIPU_JUMP3, TS_KIPU_JUMP4};
    const std::vector<TypeSound> nameJumpCarTuli{TS_TULI_JUMP1, TS_TULI_JUMP2, TS_TULI_JUMP3};
    const std::vector<TypeSound> nameJumpCarWado{TS_WADO_JUMP1, TS_WADO_JUMP2, TS_WADO_JUMP3};

    // At a take-off with `player` aboard; `forced` (a ramp) always speaks.
    void jumpPlayersSound(playerRunning player, bool forced);
    // At a landing with `player` aboard.
    void landingPlayersSound(playerRunning player);

    // The voice a take-off or a landing would play now, drawing as they do; nothing when
    // nobody speaks this time.
    std::optional<TypeSound> chooseJumpSound(playerRunning player, bool forced) const;
    std::optional<TypeSound> chooseLandingSound(playerRunning player) const;

    // Who may speak with `player` aboard: the title character first, then the extras.
    static std::vector<playerRunning> candidates(playerRunning player);

private:
    struct Riders {
        std::array<playerRunning, 3> who{};
        std::size_t count = 0;
    };
    static Riders ridersFor(playerRunning player);
    enum class Moment { Jump, Landing };
    std::optional<TypeSound> choose(Moment moment, playerRunning player, bool forced) const;
    const std::vector<TypeSound>& voices(Moment moment, playerRunning rider) const;
    static void play(std::optional<TypeSound> sound);
};
