/*
 * Picks a voice in three draws: whether anyone speaks, which rider aboard, and which of that
 * rider's sounds for the moment. Jump and landing share this path through choose; the public
 * choose methods return the result, and the other two play it.
 */
#include "ride/ManagerCharactersSound.h"

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "services/SSoundManager.h"

void ManagerCharactersSound::jumpPlayersSound(playerRunning player, bool forced) {
    play(chooseJumpSound(player, forced));
}

void ManagerCharactersSound::landingPlayersSound(playerRunning player) { play(chooseLandingSound(player)); }

std::optional<TypeSound> ManagerCharactersSound::chooseJumpSound(playerRunning player, bool forced) const {
    return choose(Moment::Jump, player, forced);
}

std::optional<TypeSound> ManagerCharactersSound::chooseLandingSound(playerRunning player) const {
    return choose(Moment::Landing, player, false);
}

std::vector<playerRunning> ManagerCharactersSound::candidates(playerRunning player) {
    const Riders riders = ridersFor(player);
    return {riders.who.begin(), riders.who.begin() + static_cast<std::ptrdiff_t>(riders.count)};
}

// In place: a voice is chosen at every jump and landing.
ManagerCharactersSound::Riders ManagerCharactersSound::ridersFor(playerRunning player) {
    Riders riders;
    // The title character is a candidate in every case; a value not handled below leaves him
    // alone.
    riders.who[riders.count++] = PR_KIPU;
    if (player == PR_WADO || player == PR_TULI) {
        riders.who[riders.count++] = player;
    } else if (player == PR_BOTH) {
        riders.who[riders.count++] = PR_TULI;
        riders.who[riders.count++] = PR_WADO;
    }
    return riders;
}

std::optional<TypeSound> ManagerCharactersSound::choose(Moment moment, playerRunning player, bool forced) const {
    engine::Random& random = engine::World::current().random();
    const int draw = random.range(0, kDrawTop + 1);
    // A forced jump ignores the result, but the number is still drawn. Landings pass false and
    // always depend on the draw.
    if (draw < kDrawSpeaks && !(moment == Moment::Jump && forced)) return std::nullopt;
    const Riders riders = ridersFor(player);
    // Riders are equally likely: with PR_BOTH each gets one spoken moment in three, so 1 in 11 of
    // the unforced ones.
    const playerRunning rider = riders.who[static_cast<std::size_t>(random.range(0, static_cast<int>(riders.count)))];
    const std::vector<TypeSound>& sounds = voices(moment, rider);
    // The index needs a list with at least one sound, so no voice list may be left empty.
    return sounds[static_cast<std::size_t>(random.range(0, static_cast<int>(sounds.size())))];
}

const std::vector<TypeSound>& ManagerCharactersSound::voices(Moment moment, playerRunning rider) const {
    const bool jump = moment == Moment::Jump;
    switch (rider) {
        case PR_WADO: return jump ? nameJumpCarWado : nameLandingCarWado;
        case PR_TULI: return jump ? nameJumpCarTuli : nameLandingCarTuli;
        default: return jump ? nameJumpCarKipu : nameLandingCarKipu;
    }
}

void ManagerCharactersSound::play(std::optional<TypeSound> sound) {
    if (!sound) return;
    if (SSoundManager* s = SSoundManager::GetInstance()) s->playSoundFX(*sound);
}
