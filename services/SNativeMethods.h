#pragma once
// The game's requests to the platform it runs on: starting analytics, sharing an image,
// short on-screen messages (toasts) and the storage permission. On the desktop there is no
// phone-side activity: analytics and sharing are logged, a toast is drawn by the game itself
// (ToastMessage), and the storage permission is granted, answered a frame later as an
// activity would answer.
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"

enum TextDuration : int {
    MT_SHORT = 0,
    MT_LONG = 1,
};

class SNativeMethods : public engine::Behaviour {
public:
    enum KipuAndroidPermission : int { WRITE_EXTERNAL_STORAGE_PERMISSION = 0 };

    static constexpr const char* WRITE_EXTERNAL_STORAGE = "WRITE_EXTERNAL_STORAGE";
    static constexpr const char* PERMISSION_GRANTED = "PERMISSION_GRANTED";
    static constexpr const char* PERMISSION_DENIED = "PERMISSION_DENIED";
    // The object the activity sends its answer to.
    static constexpr const char* KIPU_PERMISSION_GRANTER = "SNativeMethods";

    // Receives each permission answer. One per world.
    static engine::CallbackList<bool>& PermissionRequestCallback();

    // Made on first use on the object "SNativeMethods", kept across scenes.
    static SNativeMethods* GetInstance();

    SNativeMethods();
    void awake() override;

    void initFirebaseAnalytics();
    void shareImage(const std::string& path, const std::string& name);
    void showText(const std::string& msg, TextDuration duration);
    void requestPermission(KipuAndroidPermission permission);
    // The activity's answer: "PERMISSION_GRANTED" grants, anything else denies.
    void permissionRequestCallbackInternal(const std::string& message);

    // Seconds a toast of each length stays on screen.
    static constexpr float kShortToast = 2.0f;
    static constexpr float kLongToast = 3.5f;

private:
    void answerGranted();
};
