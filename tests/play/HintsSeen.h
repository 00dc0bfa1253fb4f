#pragma once
// A save in which every hint card has been seen, for rides that measure something else: a
// ride without input waits at the first card for as long as it lasts, and a card holds any
// ride still while it is read.
#include <gtest/gtest.h>

#include "engine/platform/Storage.h"
#include "engine/scene/World.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "tests/engine/platform/TempFolder.h"

inline void everyHintSeen(const TempFolder& data) {
    engine::World world;
    world.storage().setFolder(data.path());
    SSaveLoad::load();
    SGamePackageSaveNew::GetInstance()->tutorialState = ~0;
    ASSERT_TRUE(SSaveLoad::save());
}
