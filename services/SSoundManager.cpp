/*
 * Plays the game's effects and music through five audio sources on one object: effects, game
 * music, intro, tension and menu. create adds the sources, loads the clips and assigns the music
 * tracks, and everything else relies on it having run. playMusic and playMenu do not change
 * volumes themselves; they set CrossDirection to 0 or 1, and lateUpdate moves the volumes a step
 * per frame until the fade is complete and the direction returns to -1. targetVolumen is the level
 * both fades rise to, and setVolumeMusic changes it.
 */
#include "services/SSoundManager.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace {

// getAudioClip uses a TypeSound value as the index here, so the order must follow that enum, and
// each name must equal its clip's name exactly. One name too many does not compile, but one too
// few leaves an empty entry at the end without a message.
const std::array<std::string, SSoundManager::kSoundCount>& clipNames() {
    static const std::array<std::string, SSoundManager::kSoundCount> names = {
        "coin",
        "risas2",
        "landing01Kipu",
        "landing02Kipu",
        "landing03Kipu",
        "landing04Kipu",
        "normal01Kipu",
        "normal02Kipu",
        "normal03Kipu",
        "normal04Kipu",
        "salto01Kipu",
        "salto02Kipu",
        "salto03Kipu",
        "salto04Kipu",
        "correrTuli",
        "landing01Tuli",
        "landing02Tuli",
        "landing03Tuli",
        "normalTuli",
        "salto01Tuli",
        "salto02Tuli",
        "salto03Tuli",
        "correrWado",
        "landing01Wado",
        "landing02Wado",
        "landing03Wado",
        "normalWado",
        "salto01Wado",
        "salto02Wado",
        "salto03Wado",
        "Loop",
        "Loop_Tension",
        "Kipu_Surf",
        "saltoCarrito",
        "golpeoSuelo",
        "carritoTurboInicio",
        "poseExito",
        "poseFallo",
        "relentizarTiempo",
        "volverTiempo",
        "iman",
        "colision_1",
        "colision_2",
        "colision_3",
        "colision_4",
        "colision_5",
        "SFX_Aliens_1",
        "SFX_Aliens_2",
        "SFX_Aliens_3",
        "SFX_Aliens_4",
        "SFX_Aliens_5",
        "SFX_Compra",
        "Intro",
        "click",
        "achievement",
        "mudsplash",
        "grind",
        "grind_jump",
        "Chest_ready",
        "Chest_openning",
        "Openbutton",
        "NextCart",
        "KeyFound",
        "Card_flip",
        "Buy_nuts",
        "Angry_bomba",
        "Angry_hola",
        "Angry_queja",
        "Angry_risa1",
        "Angry_risa2",
        "Angry_yuju",
        "Card_flip_2"};
    return names;
}

// The cross-fade runs after every other frame update of the game.
constexpr int kAfterEveryone = 1 << 20;

}  // namespace

SSoundManager::SSoundManager() : m_ArraySounds(clipNames()) {
    // Running late lets the fade react in the same frame to a playMusic or playMenu call made by
    // an earlier update.
    setExecutionOrder(kAfterEveryone);
    expose("playSoundFX", &SSoundManager::playSoundFX);
    expose("stopSoundSFX", &SSoundManager::stopSoundSFX);
    expose("playMusicIntro", &SSoundManager::playMusicIntro);
    expose("stopMusicIntro", &SSoundManager::stopMusicIntro);
    expose("playMusic", &SSoundManager::playMusic);
    expose("playMenu", &SSoundManager::playMenu);
    expose("playTension", &SSoundManager::playTension);
    expose("stopTension", &SSoundManager::stopTension);
    expose("pauseMusic", &SSoundManager::pauseMusic);
    expose("resumeMusic", &SSoundManager::resumeMusic);
    expose("stopMusic", &SSoundManager::stopMusic);
    expose("setVolumeMusic", &SSoundManager::setVolumeMusic);
    expose("setPitchMusic", &SSoundManager::setPitchMusic);
    expose("setVolumeFX", &SSoundManager::setVolumeFX);
    expose("setPitchFX", &SSoundManager::setPitchFX);
}

SSoundManager* SSoundManager::GetInstance() {
    engine::World& w = engine::World::current();
    if (auto* p = w.instance<SSoundManager>()) return p;
    auto& go = w.createObject("SSoundManager");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<SSoundManager>();
    w.registerInstance(c);
    // Inside a scene build awake comes later; callers use the service at once.
    c.create();
    return &c;
}

void SSoundManager::awake() { create(); }

void SSoundManager::create() {
    // GetInstance and awake both come here. Without the flag the second call would add another
    // five sources and load the clips again.
    if (created_) return;
    created_ = true;
    engine::GameObject& go = gameObject();
    m_SourceFX = &go.addComponent<engine::AudioSource>();
    m_SourceMusic = &go.addComponent<engine::AudioSource>();
    m_SourceMusicIntro = &go.addComponent<engine::AudioSource>();
    m_SourceMusicTension = &go.addComponent<engine::AudioSource>();
    m_SourceMenu = &go.addComponent<engine::AudioSource>();
    m_SourceMusic->setLoop(true);
    m_SourceMenu->setLoop(true);

    engine::Resources& resources = go.world().resources();
    m_ListAudioClips = engine::AudioClip::loadFolder(resources, m_SoundPath);
    // Appended after the first folder, and getAudioClip returns the first match, so on equal names
    // the clip from m_SoundPath wins.
    for (auto& clip : engine::AudioClip::loadFolder(resources, m_SFXPath)) m_ListAudioClips.push_back(std::move(clip));

    // Has to follow the loading, since getAudioClip searches m_ListAudioClips; a clip that was not
    // found is set as null.
    m_SourceMusic->setClip(getAudioClip(TS_LOOP));
    m_SourceMusicTension->setClip(getAudioClip(TS_LOOP_TENSION));
    m_SourceMenu->setClip(getAudioClip(TS_MENU));
    m_SourceMusicIntro->setClip(getAudioClip(TS_INTRO));
}

// Gives null for a value outside the table as well as for a name with no loaded clip, and
// playSoundFX then plays nothing.
std::shared_ptr<engine::AudioClip> SSoundManager::getAudioClip(TypeSound sound) const {
    const int index = static_cast<int>(sound);
    if (index < 0 || index >= kSoundCount) return nullptr;
    const std::string& name = m_ArraySounds[static_cast<std::size_t>(index)];
    for (const auto& clip : m_ListAudioClips)
        if (clip && clip->name() == name) return clip;
    return nullptr;
}

// The sources that pause, resume and stop together. Effects are among them and the intro is not,
// so the intro plays on through pauseMusic and stopMusic; stopMusicIntro ends it.
std::array<engine::AudioSource*, 4> SSoundManager::musicGroup() const {
    return {m_SourceFX.get(), m_SourceMusic.get(), m_SourceMenu.get(), m_SourceMusicTension.get()};
}

// The sources that share music volume and pitch: here the intro is included and effects are left
// out, as those have their own setters.
std::array<engine::AudioSource*, 4> SSoundManager::musicPlayers() const {
    return {m_SourceMusic.get(), m_SourceMenu.get(), m_SourceMusicTension.get(), m_SourceMusicIntro.get()};
}

void SSoundManager::playSoundFX(TypeSound sound) {
    auto clip = getAudioClip(sound);
    if (clip && m_SourceFX) m_SourceFX->playOneShot(std::move(clip), 1.0f);
}

void SSoundManager::stopSoundSFX() {
    if (m_SourceFX) m_SourceFX->stop();
}

void SSoundManager::playMusicIntro() {
    if (m_SourceMusicIntro) m_SourceMusicIntro->play();
}

void SSoundManager::stopMusicIntro() {
    if (m_SourceMusicIntro) m_SourceMusicIntro->stop();
}

// Releasing the pause comes with the fade because fadeTowardsGame does not start a paused player;
// without it the music would stay held while its volume rose.
void SSoundManager::playMusic() {
    for (auto* s : musicGroup())
        if (s) s->unPause();
    CrossDirection = 0;
}

void SSoundManager::playMenu() { CrossDirection = 1; }

// Starts at the full target volume, with no fade-in. A cross-fade that is running takes over this
// volume from its next step.
void SSoundManager::playTension() {
    if (!m_SourceMusicTension) return;
    m_SourceMusicTension->play();
    m_SourceMusicTension->setVolume(targetVolumen);
}

void SSoundManager::stopTension() {
    if (m_SourceMusicTension) m_SourceMusicTension->stop();
}

void SSoundManager::pauseMusic() {
    for (auto* s : musicGroup())
        if (s) s->pause();
}

// Unlike playMusic this leaves CrossDirection alone, so a fade towards the menu that was under way
// goes on in the same direction.
void SSoundManager::resumeMusic() {
    for (auto* s : musicGroup())
        if (s) s->unPause();
}

void SSoundManager::stopMusic() {
    for (auto* s : musicGroup())
        if (s) s->stop();
}

float SSoundManager::getLengthMusic() const {
    if (!m_SourceMusic || !m_SourceMusic->clip()) return 0;
    return m_SourceMusic->clip()->length();
}

// Takes effect at once on all four players, including one that is faded out, and a running fade
// continues from the new volume towards the new target.
void SSoundManager::setVolumeMusic(float volume) {
    targetVolumen = volume;
    for (auto* s : musicPlayers())
        if (s) s->setVolume(volume);
}

void SSoundManager::setPitchMusic(float pitch) {
    for (auto* s : musicPlayers())
        if (s) s->setPitch(pitch);
}

// Reading one player is enough, since setPitchMusic gives all of them the same value. Without a
// source the answer is the neutral 1.
float SSoundManager::getPitchMusic() const { return m_SourceMusic ? m_SourceMusic->pitch() : 1.0f; }

void SSoundManager::setVolumeFX(float volume) {
    if (m_SourceFX) m_SourceFX->setVolume(volume);
}

float SSoundManager::getVolumeFX() const { return m_SourceFX ? m_SourceFX->volume() : 1.0f; }

void SSoundManager::setPitchFX(float pitch) {
    if (m_SourceFX) m_SourceFX->setPitch(pitch);
}

float SSoundManager::getPitchFX() const { return m_SourceFX ? m_SourceFX->pitch() : 1.0f; }

// Real frame time: the fade goes on while the game is paused or in slow motion.
void SSoundManager::lateUpdate() {
    if (CrossDirection == -1) return;
    if (!m_SourceMusic || !m_SourceMenu || !m_SourceMusicTension) return;
    // Volume change for this frame: with a crossSpeed of 0.5, a frame of 0.02 s moves each volume
    // by 0.01.
    const float step = engine::Time::unscaledDeltaTime() * crossSpeed;
    if (CrossDirection == 0) fadeTowardsGame(step);
    else if (CrossDirection == 1) fadeTowardsMenu(step);
}

// A fade starts a player that is silent, not one the pause holds: the pause's resume carries
// it on from where it stood (the fade still moves its volume meanwhile).
static bool silent(const engine::AudioSource& player) { return !player.isPlaying() && !player.isPaused(); }

// Lowers the menu and raises the game music by the same step, with tension following the game
// music. With a target of 0.8, a step of 0.3, the menu at 0.8 and the music at 0, the pairs are
// 0.5 and 0.3, then 0.2 and 0.6; the third step takes the menu below 0, so it is stopped and set
// to 0, the music is capped at 0.8, and the fade ends.
void SSoundManager::fadeTowardsGame(float step) {
    if (silent(*m_SourceMusic)) m_SourceMusic->play();
    float menu = m_SourceMenu->volume() - step;
    if (menu < 0) {
        m_SourceMenu->stop();
        menu = 0;
    }
    const float music = std::min(targetVolumen, m_SourceMusic->volume() + step);
    m_SourceMenu->setVolume(menu);
    m_SourceMusic->setVolume(music);
    m_SourceMusicTension->setVolume(music);
    // Exact comparison works here because the clamp assigns 0 and std::min returns the target
    // itself; the locals are compared, not volumes read back from the players.
    if (menu == 0 && music == targetVolumen) CrossDirection = -1;
}

// The mirror of fadeTowardsGame. The game music is stopped once it falls below 0, while tension is
// only turned down with it and keeps its playing state until stopTension or stopMusic.
void SSoundManager::fadeTowardsMenu(float step) {
    if (silent(*m_SourceMenu)) m_SourceMenu->play();
    const float menu = std::min(targetVolumen, m_SourceMenu->volume() + step);
    float music = m_SourceMusic->volume() - step;
    if (music < 0) {
        m_SourceMusic->stop();
        music = 0;
    }
    m_SourceMusic->setVolume(music);
    m_SourceMenu->setVolume(menu);
    m_SourceMusicTension->setVolume(music);
    if (music == 0 && menu == targetVolumen) CrossDirection = -1;
}
