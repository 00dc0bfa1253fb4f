/*
 * Answers the game's platform calls on a desktop: analytics and sharing become log lines, and a
 * text is also shown as a toast when ToastMessage has one to give. requestPermission does not
 * answer by itself; it schedules answerGranted by name, which feeds PERMISSION_GRANTED to
 * permissionRequestCallbackInternal, and that raises the world's callback list with true.
 * Listeners have to be in that list before the scheduled answer runs.
 */
#include "services/SNativeMethods.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/ToastMessage.h"

namespace {
// Services are looked up by type, so this wrapper gives the list a key that no other
// CallbackList<bool> shares.
struct PermissionAnswers {
    engine::CallbackList<bool> list;
};
}  // namespace

engine::CallbackList<bool>& SNativeMethods::PermissionRequestCallback() {
    return engine::World::current().service<PermissionAnswers>().list;
}

SNativeMethods* SNativeMethods::GetInstance() {
    auto& w = engine::World::current();
    if (auto* p = w.instance<SNativeMethods>()) return p;
    auto& go = w.createObject(KIPU_PERMISSION_GRANTER);
    w.dontDestroyOnLoad(go);
    return &go.addComponent<SNativeMethods>();
}

SNativeMethods::SNativeMethods() {
    expose("permissionRequestCallbackInternal", &SNativeMethods::permissionRequestCallbackInternal);
    // requestPermission passes this same string to invoke(), so the two must change together.
    expose("answerGranted", &SNativeMethods::answerGranted);
}

void SNativeMethods::awake() { engine::World::current().registerInstance(*this); }

void SNativeMethods::initFirebaseAnalytics() { engine::log::info("Analytics: none on this platform"); }

void SNativeMethods::shareImage(const std::string& path, const std::string& name) {
    // No share sheet on the desktop: the file is where the player can find it.
    engine::log::info("Share {} ({}): saved at {}", name, path, path);
}

void SNativeMethods::showText(const std::string& msg, TextDuration duration) {
    engine::log::info("Toast: " + msg);
    // A duration other than MT_LONG gets the 2-second toast.
    if (ToastMessage* toast = ToastMessage::ensure()) toast->show(msg, duration == MT_LONG ? kLongToast : kShortToast);
}

void SNativeMethods::requestPermission(KipuAndroidPermission permission) {
    engine::log::info("Permission {} asked: granted on this platform", static_cast<int>(permission));
    invoke("answerGranted", 0);
}

void SNativeMethods::answerGranted() { permissionRequestCallbackInternal(PERMISSION_GRANTED); }

void SNativeMethods::permissionRequestCallbackInternal(const std::string& message) {
    PermissionRequestCallback().invoke(message == PERMISSION_GRANTED);
}
