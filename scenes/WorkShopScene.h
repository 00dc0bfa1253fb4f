#pragma once
// The workshop scene ("WorkShop"): the workshop's grid and panel, and the garage with its
// turntable of cart models (content/ui/garage.json), laid out by
// content/ui/layouts/workshop.json.
namespace engine {
class World;
}

void buildWorkShopScene(engine::World& world);
