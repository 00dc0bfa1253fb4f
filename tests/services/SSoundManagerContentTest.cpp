// The game's own sounds: the clips the build synthesised are found through the resources.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "services/SSoundManager.h"

TEST(SSoundManagerContent, EveryNamedSoundHasAClipFromTheBuild) {
    engine::World world;
    SSoundManager* s = SSoundManager::GetInstance();
    EXPECT_EQ(s->m_ListAudioClips.size(), 74u) << "the 72 named sounds and the carts' two engine loops";
    for (int v = 0; v < SSoundManager::kSoundCount; ++v)
        EXPECT_TRUE(s->getAudioClip(static_cast<TypeSound>(v))) << s->m_ArraySounds[static_cast<std::size_t>(v)];
    EXPECT_GT(s->getLengthMusic(), 2.0f);
    EXPECT_EQ(s->m_ListAudioClips.front()->name(), "Intro");  // the music folder comes first
}
