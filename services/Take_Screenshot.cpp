/*
 * Takes a photo over two frames. takePhoto only raises pending_; lateUpdate then picks a free file
 * name, hides the canvases if a camera is present and requests the capture. The next update calls
 * finishPhoto, which shows the canvases again, checks that the file exists and tells the player
 * the outcome. The file number lives in `index` and is written to the preferences after each
 * accepted request and on destruction.
 */
#include "services/Take_Screenshot.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "progress/Translation.h"
#include "services/PlayAchievements.h"
#include "services/SNativeMethods.h"

namespace {
// The text with its "{0}" replaced by `value`.
std::string withValue(std::string text, const std::string& value) {
    // Only the first "{0}" is replaced; a text without one is returned unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

engine::Preferences& preferences() {
    engine::World& w = engine::World::current();
    return w.service<engine::Preferences>(w.storage());
}
}  // namespace

Take_Screenshot* Take_Screenshot::GetInstance() {
    auto& w = engine::World::current();
    if (auto* p = w.instance<Take_Screenshot>()) return p;
    auto& go = w.createObject("Take_Screenshot");
    w.dontDestroyOnLoad(go);
    Take_Screenshot* made = nullptr;
    // customPath is filled in inside the build callback because awake creates the folder from it
    // and needs the value by then.
    w.build([&] {
        made = &go.addComponent<Take_Screenshot>();
        made->customPath = w.storage().persistentDataPath() + "/" + kFolder + "/";
    });
    return made;
}

Take_Screenshot::Take_Screenshot() { expose("takePhoto", &Take_Screenshot::takePhoto); }

void Take_Screenshot::awake() {
    engine::World::current().registerInstance(*this);
    engine::Preferences& prefs = preferences();
    if (resetIndex) prefs.setInt(kIndexKey, 0);
    if (!customPath.empty() && !engine::World::current().storage().folderExists(customPath))
        engine::World::current().storage().createFolder(customPath);
    index = prefs.getInt(kIndexKey, 0);
    // A missing or reset index reads as 0, and numbering starts at 1.
    if (index == 0) index = 1;
}

void Take_Screenshot::onDestroy() { storeIndex(); }

void Take_Screenshot::storeIndex() {
    engine::Preferences& prefs = preferences();
    prefs.setInt(kIndexKey, index);
    prefs.save();
}

void Take_Screenshot::takePhoto() { pending_ = true; }

std::string Take_Screenshot::nextFile() {
    // A number whose file is already there (the preferences were lost, or reset) is skipped.
    std::string path;
    // The loop advances the member itself, so `index` ends on the free number. With index 3 and
    // files 3 and 4 present it returns file 5, and lateUpdate then stores 6.
    for (;; ++index) {
        path = customPath + imageName + engine::formatInt(index) + ".png";
        if (!std::filesystem::exists(path)) return path;
    }
}

void Take_Screenshot::update() {
    // This comes before the `controlable` test because photos must be completed outside
    // development mode too.
    if (capturing_) finishPhoto();
    if (!controlable) return;
    if (engine::Input::getKeyDown(engine::KeyCode::L)) takePhoto();
    moveCamera();
}

void Take_Screenshot::moveCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    engine::Transform& t = camera->transform();
    const float dt = engine::Time::deltaTime();
    using engine::Input;
    using K = engine::KeyCode;
    const float fast = Input::getKey(K::LeftShift) ? 4 * moveSpeed : moveSpeed;
    if (Input::getKey(K::W)) t.setPosition(t.position() + t.forward() * fast * dt);
    if (Input::getKey(K::S)) t.setPosition(t.position() - t.forward() * fast * dt);
    // A wins when A and D are held together, while W and S are applied one after the other and
    // cancel out.
    if (Input::getKey(K::A))
        t.setPosition(t.position() - t.right() * moveSpeed * dt);
    else if (Input::getKey(K::D))
        t.setPosition(t.position() + t.right() * moveSpeed * dt);
}

void Take_Screenshot::lateUpdate() {
    // Several requests before this point give one photo, and a request made during a capture stays
    // pending until that capture is finished.
    if (!pending_ || capturing_) return;
    pending_ = false;
    engine::World& world = engine::World::current();
    if (!customPath.empty()) world.storage().createFolder(customPath);
    capturePath_ = nextFile();
    // Where a camera shows the world (the ride, the garage) the photo is of the world, not of
    // the buttons and messages over it; a screen made of UI alone is taken as it is.
    if (engine::Camera::main())
        for (engine::Canvas* canvas : engine::UiSystem::of(world).rootCanvases()) {
            hidden_.emplace_back(canvas);
            canvas->setEnabled(false);
        }
    // When the request is refused, capturing_ stays false and finishPhoto will not run, so the
    // canvases must be shown again here. The index is not advanced, and the next photo tries the
    // same number.
    if (!engine::captureScreenshot(capturePath_, resolution)) {
        for (auto& c : hidden_)
            if (c) c->setEnabled(true);
        hidden_.clear();
        SNativeMethods::GetInstance()->showText(Translation::GetInstance()->getString("shop_photo_none"), MT_SHORT);
        return;
    }
    capturing_ = true;
    ++index;
    storeIndex();
    engine::log::warning("Screenshot saved: " + customPath + " --- " + imageName + engine::formatInt(index));
}

void Take_Screenshot::finishPhoto() {
    capturing_ = false;
    // The references are tested because a canvas may have gone since it was hidden.
    for (auto& c : hidden_)
        if (c) c->setEnabled(true);
    hidden_.clear();
    const Translation* tr = Translation::GetInstance();
    // An accepted request does not prove that a file was written, so the photo is counted, and the
    // achievement reported, only once the file is found.
    if (!std::filesystem::exists(capturePath_)) {
        SNativeMethods::GetInstance()->showText(tr->getString("shop_photo_failed"), MT_SHORT);
        return;
    }
    ++photosTaken_;
    lastPhoto_ = capturePath_;
    const std::string shown = std::string(kFolder) + "/" + std::filesystem::path(capturePath_).filename().string();
    SNativeMethods::GetInstance()->showText(withValue(tr->getString("shop_photo_saved"), shown), MT_SHORT);
    PlayAchievements::of().photoTaken();
}
