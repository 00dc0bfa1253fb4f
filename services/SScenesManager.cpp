/*
 * Turns moves between screens into changes of a name stack and loads whichever scene ends up on
 * top. PushScene and PopScene load at once, with going back handled as a pop; PushSceneAsync
 * changes the stack immediately but holds the new scene until activeScene releases it. When pops
 * leave only the marker, quitApplication raises the quit flag instead of loading anything.
 */
#include "services/SScenesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {
constexpr const char* kNoBackgroundLoad = "Operation Sync don't initialize";
}

// The launch scene is already showing, so it starts on the stack at index 1, above the marker at
// 0.
SScenesManager::SScenesManager() : m_ListScene{kBottomMarker, std::string(kLaunchSceneName)}, m_Count(1) {}

SScenesManager* SScenesManager::GetInstance() {
    engine::World& w = engine::World::current();
    if (auto* p = w.instance<SScenesManager>()) return p;
    auto& go = w.createObject("SManagerScenes");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<SScenesManager>();
    w.registerInstance(c);
    return &c;
}

std::string SScenesManager::getScreenName(SceneNames scene) { return std::string(sceneNameOf(scene)); }

std::string SScenesManager::getCurrentScene() const {
    // Both fields are public, so the index is checked; out of range reads as the marker, which
    // PopScene takes as a reason to quit.
    if (m_Count < 0 || m_Count >= static_cast<int>(m_ListScene.size())) return kBottomMarker;
    return m_ListScene[static_cast<size_t>(m_Count)];
}

void SScenesManager::PushScene(SceneNames scene) {
    const std::string name = getScreenName(scene);
    auto found = std::find(m_ListScene.begin(), m_ListScene.end(), name);
    if (found == m_ListScene.end()) {
        m_ListScene.push_back(name);
        m_Count = static_cast<int>(m_ListScene.size()) - 1;
        show(name);
        return;
    }
    // Back to it: everything above goes. Found on top, the count is 0, which drops the top
    // itself and shows the scene beneath.
    const auto k = static_cast<int>(found - m_ListScene.begin());
    // With marker, launch, A, B on the stack, pushing A finds k = 2, and 4 - 2 - 1 = 1 entry is
    // dropped, which leaves A on top.
    PopScene(static_cast<int>(m_ListScene.size()) - k - 1);
}

void SScenesManager::PopScene(int erase) {
    int drops = erase == 0 ? 1 : std::max(erase, 0);
    // The marker itself is never dropped: popping past it quits as reaching it does.
    while (drops-- > 0 && m_ListScene.size() > 1) {
        m_ListScene.pop_back();
        m_Count = static_cast<int>(m_ListScene.size()) - 1;
    }
    const std::string top = getCurrentScene();
    if (top == kBottomMarker) {
        quitApplication();
        return;
    }
    show(top);
}

void SScenesManager::PushSceneAsync(SceneNames scene) {
    const std::string name = getScreenName(scene);
    if (std::find(m_ListScene.begin(), m_ListScene.end(), name) != m_ListScene.end()) return;
    m_ListScene.push_back(name);
    // The pending scene counts as the top from here on, so getCurrentScene names it while the old
    // one is still on screen.
    m_Count = static_cast<int>(m_ListScene.size()) - 1;
    m_OperationAsync = gameObject().world().loadSceneAsync(name);
    m_OperationAsync->allowSceneActivation = false;
}

float SScenesManager::getAsyncProgress() const {
    if (!m_OperationAsync) {
        engine::log::error(kNoBackgroundLoad);
        return 0;
    }
    return m_OperationAsync->progress;
}

void SScenesManager::activeScene() {
    if (!m_OperationAsync) {
        engine::log::error(kNoBackgroundLoad);
        return;
    }
    m_OperationAsync->allowSceneActivation = true;
}

void SScenesManager::quitApplication() {
    if (quit_) return;
    // Set before the handlers run, so one that asks to quit again does not raise onQuit a second
    // time.
    quit_ = true;
    engine::log::info("the application quits");
    onQuit.invoke();
}

void SScenesManager::show(const std::string& name) { gameObject().world().loadScene(name); }
