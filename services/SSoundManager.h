#pragma once
// The one place the game plays sound through: effects as overlapping one-shots on one
// player, three music players (menu, game, tension) and an intro track, a cross-fade between
// menu and game music in real time, the player's volumes and the slow-motion pitch. It lives
// on an object of its own, kept across scene changes.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "services/TypeSound.h"

class SSoundManager : public engine::Behaviour {
public:
    static constexpr int kSoundCount = 72;

    engine::Ref<engine::AudioSource> m_SourceFX;            // every effect is a one-shot on it
    engine::Ref<engine::AudioSource> m_SourceMenu;          // menu music, looping
    engine::Ref<engine::AudioSource> m_SourceMusic;         // game music, looping
    engine::Ref<engine::AudioSource> m_SourceMusicIntro;    // intro track, once
    engine::Ref<engine::AudioSource> m_SourceMusicTension;  // while the aliens chase, once
    float targetVolumen = 1;  // the music volume last set; the level a cross-fade rises to
    float crossSpeed = 1;     // volume units per second of real time
    int CrossDirection = -1;  // -1 idle, 0 towards game music, 1 towards menu music
    std::vector<std::shared_ptr<engine::AudioClip>> m_ListAudioClips;  // music folder first
    std::string m_SoundPath = "sounds/Music/";
    std::string m_SFXPath = "sounds/SFX/";
    std::array<std::string, kSoundCount> m_ArraySounds;  // clip name of each TypeSound

    SSoundManager();

    // The one instance; the first call makes the object "SSoundManager" and sets it up.
    static SSoundManager* GetInstance();

    void playSoundFX(TypeSound sound);
    void stopSoundSFX();
    void playMusicIntro();
    void stopMusicIntro();
    void playMusic();
    void playMenu();
    void playTension();
    void stopTension();
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    float getLengthMusic() const;
    void setVolumeMusic(float volume);
    void setPitchMusic(float pitch);
    float getPitchMusic() const;
    void setVolumeFX(float volume);
    float getVolumeFX() const;
    void setPitchFX(float pitch);
    float getPitchFX() const;

    // The first loaded clip named as `sound`'s entry, or nothing.
    std::shared_ptr<engine::AudioClip> getAudioClip(TypeSound sound) const;

    void awake() override;
    void lateUpdate() override;

private:
    // Sets up the players and loads the clips, once.
    void create();
    // The four players that pause, resume and stop together.
    std::array<engine::AudioSource*, 4> musicGroup() const;
    // The four music players that share the music volume and pitch.
    std::array<engine::AudioSource*, 4> musicPlayers() const;
    void fadeTowardsGame(float step);
    void fadeTowardsMenu(float step);

    bool created_ = false;
};
