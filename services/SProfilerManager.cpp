/*
 * Measures the frame rate, draws it over the game and writes it to a text log. awake opens the log
 * and hooks scene loading; setEnable then switches the drawing, the corner figures and the regular
 * log lines together. onGUI is where m_FpsResult is computed, and update and the scene handler
 * write whatever it last held, along with the screen and method names set just before. All of this
 * uses unscaled time, so pausing or slowing the game does not distort it.
 */
#include "services/SProfilerManager.h"

#include <clocale>
#include <locale>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/platform/Device.h"
#include "engine/platform/Storage.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "services/FPS.h"

namespace {
char userDecimalPoint() {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
        return '.';  // a locale the system does not have: the plain form
    }
}
}  // namespace

std::string localeFloatText(float value) {
    // Looked up once and kept, so a locale changed while the game runs is not picked up. With a
    // comma as the mark, 59.5 becomes "59,5".
    static const char point = userDecimalPoint();
    std::string text = engine::formatFloat(value);
    if (point != '.')
        for (char& c : text)
            if (c == '.') c = point;
    return text;
}

SProfilerManager* SProfilerManager::existing() {
    return engine::World::hasCurrent() ? engine::World::current().instance<SProfilerManager>() : nullptr;
}

SProfilerManager* SProfilerManager::GetInstance() {
    if (SProfilerManager* p = existing()) return p;
    auto& w = engine::World::current();
    auto& go = w.createObject("SProfilerManager");
    w.dontDestroyOnLoad(go);
    return &go.addComponent<SProfilerManager>();
}

SProfilerManager::SProfilerManager() {
    expose("writeLog", &SProfilerManager::writeLog);
    expose("setEnable", &SProfilerManager::setEnable);
}

void SProfilerManager::awake() {
    engine::World& w = engine::World::current();
    w.registerInstance(*this);
    openLog();
    w.sceneLoaded.add(
        [this](const std::string& scene) {
            // The names are recorded even while the profiler is off; only the line depends on the
            // switch.
            setScreenAndMethod(scene, "sceneLoaded");
            if (m_IsProfileEnable) writeLog();
        },
        this);
}

// The copy has to come before the open, because trunc empties the file. After a failed copy the
// new log is opened all the same; after a failed open out_ is null, and writeLog then does
// nothing.
void SProfilerManager::openLog() {
    engine::Storage& storage = engine::World::current().storage();
    const std::string log = storage.persistentDataPath() + m_Log;
    const std::string old = storage.persistentDataPath() + m_LogOld;
    if (storage.exists(log) && !storage.copyFile(log, old))
        engine::log::warning("Profiler: the last log could not be kept as {}", old);
    storage.createFolder(storage.folder());
    out_ = std::make_unique<std::ofstream>(log, std::ios::out | std::ios::trunc);
    if (!out_->is_open()) {
        engine::log::error("Profiler: cannot open the log {}", log);
        out_.reset();
    }
}

void SProfilerManager::onDestroy() {
    // The scene handler captured this, so it must be removed before the object is gone.
    engine::World::current().sceneLoaded.removeOwner(this);
    out_.reset();
}

void SProfilerManager::toggle() {
    SProfilerManager* p = existing();
    if (!p) p = GetInstance();
    p->setEnable(!p->m_IsProfileEnable);
}

void SProfilerManager::setEnable(bool enable) {
    m_IsProfileEnable = enable;
    showOverlay(enable);
}

// The layout is loaded at the first switch-on and from then on only shown or hidden. If it cannot
// be loaded, the box and the log lines still work, since they depend on m_IsProfileEnable and not
// on overlay_.
void SProfilerManager::showOverlay(bool on) {
    engine::World& world = engine::World::current();
    if (on && !overlay_) {
        engine::GameObject* root = engine::loadLayoutResource(world, kOverlayLayout);
        if (!root) return;
        world.dontDestroyOnLoad(*root);
        overlay_ = root;
        const std::pair<const char*, FPS::Shows> labels[] = {
            {"Figures/Rate", FPS::Shows::Rate}, {"Figures/Speeds", FPS::Shows::RideSpeeds}, {"Figures/Level", FPS::Shows::Level}};
        for (const auto& [path, shows] : labels) {
            engine::Transform* t = root->transform().find(path);
            if (!t) continue;
            auto& counter = t->gameObject().addComponent<FPS>();
            counter.FPSText = t->gameObject().getComponent<engine::Text>();
            counter.shows = shows;
        }
    }
    if (auto* o = overlay_.get()) o->setActive(on);
}

void SProfilerManager::setScreenAndMethod(SceneNames screen, const std::string& method) {
    setScreenAndMethod(std::string(sceneNameOf(screen)), method);
}

void SProfilerManager::setScreenAndMethod(const std::string& screen, const std::string& method) {
    m_CurrentScreen = screen;
    m_CurrentMethod = method;
}

std::string SProfilerManager::logLine() const {
    return "FPS: " + localeFloatText(m_FpsResult) + " Screen: " + m_CurrentScreen + " Method: " + m_CurrentMethod;
}

void SProfilerManager::writeLog() {
    if (!logOpen()) return;
    *out_ << logLine() << '\n';
    // Flushed per line, so the log is up to date even if the game ends abruptly.
    out_->flush();
}

void SProfilerManager::initTime(SceneNames screen, const std::string& msg) {
    m_Time = 0;
    m_IsTimeInit = true;
    m_ScreenTitle = std::string(sceneNameOf(screen));
    m_MessageTime = msg;
}

float SProfilerManager::getCurrentTime() {
    m_IsTimeInit = false;
    return m_Time;
}

void SProfilerManager::update() {
    if (!m_IsProfileEnable) return;
    sinceLine_ += engine::Time::unscaledDeltaTime();
    if (sinceLine_ < kLogInterval) return;
    // Time beyond the interval is dropped, not carried over: frames of 0.4 s add up to 0.4, 0.8
    // and 1.2, a line is written at 1.2, and the count restarts at 0.
    sinceLine_ = 0;
    setScreenAndMethod(engine::World::current().activeScene().name(), "frame");
    writeLog();
}

void SProfilerManager::onGUI() {
    if (!m_IsProfileEnable) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // Each call moves the smoothed frame time a tenth of the way to the newest one, which damps
    // single slow frames. It starts at 0, so the first figures run high: at a steady 0.02 s it
    // holds 0.002 after one call (500 FPS) and 0.0038 after two (about 263), then settles towards
    // 50.
    m_Fps += (dt - m_Fps) * 0.1f;
    m_FpsResult = m_Fps > 0 ? 1 / m_Fps : 0;
    const auto& device = engine::World::current().service<engine::Device>();
    const float w = static_cast<float>(device.screenWidth()) * 0.5f;
    const float h = static_cast<float>(device.screenHeight()) * 0.5f;
    // A copy, so the changed font size stays out of the shared skin.
    engine::GuiStyle box = engine::ImmediateGui::skin().box;
    box.fontSize = m_BoxFontSize;
    engine::GuiStyle label = engine::ImmediateGui::skin().label;
    label.fontSize = m_LabelFontSize;
    engine::ImmediateGui::box({10, 10, w, h}, "Profiler", box);
    engine::ImmediateGui::label({10, 60, w, h}, "FPS " + engine::formatFloatFixed(m_FpsResult, 2), label);
}
