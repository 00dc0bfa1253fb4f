#pragma once
// Paying finished quests: what the quest in a slot pays, whether it is done, and paying and
// replacing the finished ones that have not been paid yet (when the player leaves the score
// screen, or leaves a run from the pause screen).
#include <array>

namespace quests {

// The nuts the quest in save slot `slot` (0-2) pays when done; 0 when the table has no such row.
int rewardOf(int slot);
// The quest in save slot `slot` is done (its achievement is unlocked).
bool isDone(int slot);
// Pays the quest in `slot` into the player's nuts (the caller saves). Returns the nuts paid.
int pay(int slot);
// Pays and replaces every finished quest whose slot is not marked in `alreadyPaid`, slot 0
// first. A quest that moves up into a slot after a removal is looked at too; the quest drawn
// into the last slot is not. The caller saves. Returns how many quests were paid.
int payPending(std::array<bool, 3> alreadyPaid);

}  // namespace quests
