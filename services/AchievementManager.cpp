/*
 * Counts reaches against the save record and shows completed entries on a sliding banner, one at a
 * time. Completed ids pass through one queue per world, filled by report() or sendAchievement()
 * and emptied by showNext(), so an entry can outwait both a lacking banner and an open popup.
 * showing_ stays true from the start of the slide in to the end of the slide out, and hidden()
 * then takes the next id. update() breaks into this cycle when a popup opens and restarts it after
 * half a second without one.
 */
#include "services/AchievementManager.h"

#include <optional>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "services/SSoundManager.h"
#include "services/UIKit.h"

namespace {

struct Catalogue {
    std::vector<AchievementManager::AchievementData> achievementArray;
    float hideAchievementSeconds = 3;
    template <class V> void fields(V& v) {
        v("hideAchievementSeconds", hideAchievementSeconds);
        v("achievementArray", achievementArray);
    }
};

struct LoadedCatalogue {
    bool tried = false;
    Catalogue table;
};

struct Waiting {
    std::deque<AchievementList> entries;
};

const Catalogue& loaded() {
    auto& l = engine::World::current().service<LoadedCatalogue>();
    if (!l.tried) {
        // Set before the read, so a missing or unreadable catalogue is neither loaded nor logged
        // again on later calls.
        l.tried = true;
        if (auto text = engine::World::current().resources().loadText(AchievementManager::kCatalogue)) {
            // Parsed into a local table first: if the overlay fails, the stored one keeps its
            // defaults instead of a half-filled list.
            Catalogue table;
            if (engine::json::overlay(table, *text, AchievementManager::kCatalogue)) l.table = std::move(table);
        } else {
            engine::log::error("AchievementManager: the catalogue {} is missing", AchievementManager::kCatalogue);
        }
    }
    return l.table;
}

constexpr float kSlideSeconds = 0.5f;
constexpr float kFirstShowDelay = 2;
// After the last popup closed, so the banner does not come in over its closing slide.
constexpr float kAfterPopupSeconds = 0.5f;

}  // namespace

AchievementManager::AchievementManager() {
    expose("showAchievement", &AchievementManager::showAchievement);
    expose("hideAchievement", &AchievementManager::hideAchievement);
    // awake() invokes this by its string, so the name here and the one there must stay the same.
    expose("showWaiting", &AchievementManager::showNext);
}

AchievementManager* AchievementManager::GetInstance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<AchievementManager>() : nullptr;
}

const std::vector<AchievementManager::AchievementData>& AchievementManager::catalogue() {
    return loaded().achievementArray;
}

std::deque<AchievementList>& AchievementManager::waiting() {
    return engine::World::current().service<Waiting>().entries;
}

void AchievementManager::report(AchievementList id) {
    // Only one of the two paths counts the reach. With a banner, sendAchievement() does it against
    // the banner's own copy of the catalogue; without one, it is counted here and the id is left
    // in the queue.
    if (AchievementManager* banner = GetInstance()) {
        banner->sendAchievement(id);
        return;
    }
    for (const AchievementData* done : count(catalogue(), id)) {
        engine::log::info("LOGRO CONSEGUIDO");
        waiting().push_back(done->achievement);
    }
}

AchievementManager* AchievementManager::ensureBanner() {
    if (AchievementManager* existing = GetInstance()) return existing;
    engine::World& world = engine::World::current();
    auto& canvasObject = world.createObject("AchievementCanvas");
    world.dontDestroyOnLoad(canvasObject);
    auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
    scaler.matchWidthOrHeight = 0.5f;
    canvasObject.addComponent<engine::Canvas>().sortingOrder = kBannerSortingOrder;
    engine::GameObject* root = UIKit::loadLayout(world, kBannerLayout, &canvasObject.transform());
    if (!root) return nullptr;
    AchievementManager* made = nullptr;
    world.build([&] {
        made = &root->addComponent<AchievementManager>();
        auto part = [&](const char* path) -> engine::GameObject* {
            engine::Transform* t = root->transform().find(path);
            return t ? &t->gameObject() : nullptr;
        };
        if (auto* go = part("Icon")) made->icon = go->getComponent<engine::Image>();
        if (auto* go = part("Title")) made->title = go->getComponent<engine::Text>();
        if (auto* go = part("Description")) made->description = go->getComponent<engine::Text>();
        if (auto* go = part("Value/Amount")) made->valueAchieve = go->getComponent<engine::Text>();
        made->achievementArray = catalogue();
        made->hideAchievementSeconds = loaded().hideAchievementSeconds;
    });
    return made;
}

void AchievementManager::awake() {
    engine::World::current().registerInstance(*this);
    engine::Transform& t = transform();
    // The place the layout gives the banner is where it comes to rest, so it has to be read before
    // the banner is moved away.
    showImagePosition = t.localPosition();
    float height = 0;
    if (auto* rect = getComponent<engine::RectTransform>()) height = rect->sizeDelta.y;
    // Half the canvas height plus the banner's own height below the centre: with sizeCanvas.y =
    // 1080 and a height of 200, y is -740.
    t.setLocalPosition({0, -(sizeCanvas.y * 0.5f + height), 0});
    hideImagePosition = t.localPosition();
    // Entries completed where no banner was are shown once this scene has settled; with
    // nothing waiting the banner stays out of sight.
    if (!waiting().empty()) invoke("showWaiting", kFirstShowDelay);
}

bool AchievementManager::popupOpen() {
    const engine::EventSystem* events = engine::EventSystem::current();
    return events && events->focusRoot() != nullptr;
}

void AchievementManager::update() {
    if (popupOpen()) {
        clearSeconds_ = 0;
        if (showing_) {
            // Away at once, and shown again from the start later.
            engine::TweenSystem::of(engine::World::current()).cancel(gameObject());
            transform().setLocalPosition(hideImagePosition);
            showing_ = false;
            // Back to the front of the queue, so the interrupted entry is shown before those that
            // were already waiting behind it.
            waiting().push_front(current_);
            deferred_ = true;
        }
        return;
    }
    if (!deferred_) return;
    // The count starts from zero after each popup, so two popups in quick succession are waited
    // out together. It uses unscaled time and therefore also runs while the game's time stands
    // still.
    clearSeconds_ += engine::Time::unscaledDeltaTime();
    if (clearSeconds_ < kAfterPopupSeconds) return;
    deferred_ = false;
    showNext();
}

// The tweens' completion callbacks hold this object's pointer, so they must not outlive it.
void AchievementManager::onDestroy() { engine::TweenSystem::of(engine::World::current()).cancel(gameObject()); }

const AchievementManager::AchievementData* AchievementManager::entryOf(const std::vector<AchievementData>& entries,
                                                                      AchievementList id) {
    for (const AchievementData& e : entries)
        if (e.achievement == id) return &e;
    return nullptr;
}

// Compares each matching entry's target with the saved value before recording the reach. With
// iterations = 3 and a saved value of 2, d is 1: the entry is completed and the reach recorded.
// With a saved value of 3, d is 0 and nothing happens, so an entry that is done does not complete
// again. The pointers returned lead into `entries` and hold only while that vector is unchanged.
std::vector<const AchievementManager::AchievementData*> AchievementManager::count(
    const std::vector<AchievementData>& entries, AchievementList achievement) {
    std::vector<const AchievementData*> completed;
    SGamePackageSaveNew* save = SGamePackageSaveNew::GetInstance();
    for (const AchievementData& e : entries) {
        if (e.achievement != achievement) continue;
        const int d = e.iterations - save->getAchievementValue(achievement);
        if (d == 1) completed.push_back(&e);
        if (d >= 1) save->setAchievement(achievement);
    }
    return completed;
}

void AchievementManager::sendAchievement(AchievementList achievement) {
    for (const AchievementData* done : count(achievementArray, achievement)) {
        engine::log::info("LOGRO CONSEGUIDO");
        waiting().push_back(done->achievement);
    }
    // While a banner is up the new ids just stay queued; hidden() goes on to them when it has
    // left.
    if (!showing_) showNext();
}

void AchievementManager::setDataAchievement(const AchievementData& data) {
    const Translation* tr = Translation::GetInstance();
    if (auto* i = icon.get()) i->setSprite(kIconFolder + data.imageStr);
    // The title and description are string ids that go through the translation, while the nut
    // value is written as a plain number. A part the layout lacks is skipped.
    if (auto* t = title.get()) tr->getString(*t, data.title);
    if (auto* t = description.get()) tr->getString(*t, data.description);
    if (auto* t = valueAchieve.get()) t->setText(engine::formatInt(data.valueCoins));
}

void AchievementManager::showNext() {
    if (showing_) return;
    auto& queue = waiting();
    if (!queue.empty() && popupOpen()) {
        // Nothing is taken from the queue yet; update() sees the flag and calls back here once the
        // popups are gone.
        deferred_ = true;
        clearSeconds_ = 0;
        return;
    }
    while (!queue.empty()) {
        const AchievementList id = queue.front();
        queue.pop_front();
        const AchievementData* data = entryOf(achievementArray, id);
        // An id without an entry in this banner's list is dropped, and the loop tries the next
        // one.
        if (!data) continue;
        current_ = id;
        setDataAchievement(*data);
        showAchievement();
        return;
    }
}

void AchievementManager::showAchievement() {
    showing_ = true;
    SSoundManager::GetInstance()->playSoundFX(TS_ACHIEVEMENTS);
    // The current place is stored as the one to return to, so the banner must be at rest out of
    // sight when this is called.
    hideImagePosition = transform().localPosition();
    // Real time: a banner also comes in while the ride is paused or in slow motion.
    auto& tweens = engine::TweenSystem::of(engine::World::current());
    tweens.moveToLocal(gameObject(), showImagePosition, kSlideSeconds, engine::TweenOptions("spring").ignoreTimeScale());
    // A tween that moves nothing and serves as the timer. It starts together with the slide in, so
    // with 3 seconds the banner slides for the first 0.5 and begins to leave 2.5 seconds later.
    tweens.value(gameObject(), 0.0f, 1.0f, hideAchievementSeconds, [](float) {},
                 engine::TweenOptions("linear").ignoreTimeScale().onComplete([this] { hideAchievement(); }));
}

void AchievementManager::hideAchievement() {
    engine::TweenSystem::of(engine::World::current())
        .moveToLocal(gameObject(), hideImagePosition, kSlideSeconds,
                     engine::TweenOptions("linear").ignoreTimeScale().onComplete([this] { hidden(); }));
}

void AchievementManager::hidden() {
    showing_ = false;
    if (!waiting().empty()) showNext();
}
