#pragma once
// The chest scene ("ChestMarket"): the daily chest and the five keyed chests, laid out by
// content/ui/layouts/chest_market.json, with their card viewer.
namespace engine {
class World;
}

void buildChestMarketScene(engine::World& world);
