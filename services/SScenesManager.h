#pragma once
// The scene service: the scenes the player has gone through, kept as a stack of scene names.
// Pushing a scene that is already on the stack goes back to it (everything above it is
// dropped), popping shows the scene beneath, and popping the last real scene quits. The play
// scene is loaded in the background with its activation held, so that the loading screen
// decides when it replaces itself.
//
//   SScenesManager::GetInstance()->PushScene(SN_LOADING);      // from the menu's play button
//   SScenesManager::GetInstance()->PushSceneAsync(SN_PLAYSCREEN);
//   if (SScenesManager::GetInstance()->getAsyncProgress() >= 0.9f) ...->activeScene();
//
// It lives on the object "SManagerScenes", kept across scene loads. The application's loop
// reads quitRequested() after every frame and ends when it is set.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"
#include "services/SceneNames.h"

namespace engine {
struct AsyncLoad;
}

class SScenesManager : public engine::Behaviour {
public:
    // The bottom entry of the stack: reaching it quits the application.
    static constexpr const char* kBottomMarker = "null";

    std::vector<std::string> m_ListScene;               // bottom first
    int m_Count = 0;                                     // index of the top entry
    std::shared_ptr<engine::AsyncLoad> m_OperationAsync;  // the last background load started

    SScenesManager();

    // The one instance; the first call makes the object "SManagerScenes" and keeps it.
    static SScenesManager* GetInstance();

    // Shows `scene` as the new top, or goes back to it when it is on the stack already.
    void PushScene(SceneNames scene);
    // Drops `erase` entries (0 counts as 1, a negative count drops nothing) and shows the new
    // top; quits when only the marker is left.
    void PopScene(int erase);
    // Starts loading `scene` in the background without showing it; nothing when it is on the
    // stack already.
    void PushSceneAsync(SceneNames scene);
    // Progress of the last background load, 0 to 1 (0.9 while its activation is held).
    float getAsyncProgress() const;
    // Lets the last background load replace the current scene once it is loaded.
    void activeScene();

    static std::string getScreenName(SceneNames scene);
    // The top entry of the stack.
    std::string getCurrentScene() const;

    // --- quitting -------------------------------------------------------------------------
    // Asks the application to end after this frame (the stack reached its marker, or the
    // player confirmed quitting). Raises onQuit once.
    void quitApplication();
    bool quitRequested() const { return quit_; }
    engine::CallbackList<> onQuit;

private:
    void show(const std::string& name);

    bool quit_ = false;
};
