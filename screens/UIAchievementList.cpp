/*
 * Builds the achievement popup from two layouts, one for the panel and one for a row, and fills it
 * from the catalogue and the save record. open() creates the component, lets fill() make the rows,
 * and then registers the popup with the first row as its starting focus. While it is up, update()
 * scrolls the list after the focus. close() ends it and runs onClosed, and popup_ tells
 * onDestroy() whether the registration still has to be given back.
 */
#include "screens/UIAchievementList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/Translation.h"
#include "services/AchievementManager.h"
#include "services/SSoundManager.h"
#include "services/UIKit.h"

namespace {
engine::Text* textAt(engine::GameObject& root, const char* path) { return UIKit::find<engine::Text>(&root, path); }
}  // namespace

UIAchievementList::UIAchievementList() { expose("close", &UIAchievementList::close); }

int UIAchievementList::reachedCount() {
    const SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    // Compares the uncapped value with the target, which gives the same answer as `done` in
    // fill(): capping a value at the target doesn't change whether it reaches it.
    return static_cast<int>(std::count_if(AchievementManager::catalogue().begin(), AchievementManager::catalogue().end(),
                                          [&](const AchievementManager::AchievementData& e) {
                                              return save.getAchievementValue(e.achievement) >= e.iterations;
                                          }));
}

UIAchievementList* UIAchievementList::open(engine::Transform& canvas) {
    engine::World& world = engine::World::current();
    engine::GameObject* root = UIKit::loadLayout(world, kLayout, &canvas);
    if (!root) return nullptr;
    UIAchievementList* made = nullptr;
    // The rows have to exist before openPopup() below, which takes the first of them as the focus.
    // With no rows it gets a null focus.
    world.build([&] {
        made = &root->addComponent<UIAchievementList>();
        made->list = UIKit::find<engine::ScrollList>(root, "Panel/List");
        made->fill(*root);
    });
    // The close handler holds a Ref and tests it, so it does nothing once the component is gone.
    engine::Ref<UIAchievementList> self(made);
    made->popup_ = UIKit::openPopup(*root, [self] {
        if (self) self->close();
    }, made->rows.empty() ? nullptr : made->rows.front().get());
    return made;
}

void UIAchievementList::fill(engine::GameObject& root) {
    engine::World& world = engine::World::current();
    const Translation* tr = Translation::GetInstance();
    const SGamePackageSaveNew& save = *SGamePackageSaveNew::GetInstance();
    const auto& entries = AchievementManager::catalogue();
    if (engine::Text* summary = textAt(root, "Panel/Summary")) {
        std::string text = tr->getString("shop_achievements_done");
        // Each placeholder is three characters long, hence the 3 in replace(). With 4 of 20
        // reached, "{0} / {1}" becomes "4 / 20"; a placeholder that the translation lacks is
        // skipped.
        for (auto [slot, value] : {std::pair{"{0}", reachedCount()}, std::pair{"{1}", static_cast<int>(entries.size())}})
            if (auto at = text.find(slot); at != std::string::npos) text.replace(at, 3, engine::formatInt(value));
        summary->setText(text);
    }
    engine::GameObject* content = UIKit::child(&root, "Panel/List/Content");
    if (!content) return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const AchievementManager::AchievementData& e = entries[i];
        engine::GameObject* row = UIKit::loadLayout(world, kRowLayout, &content->transform());
        if (!row) return;
        row->setName("Row" + std::to_string(i));
        // Rows hang down from the top at a fixed step: row 0 at 0, row 2 at -272.
        if (auto* rt = row->getComponent<engine::RectTransform>()) rt->anchoredPosition = {0, -static_cast<float>(i) * kRowStep};
        // Capped at the target: a value of 7 for a target of 5 counts as 5, so the bar can't slide
        // past its full position.
        const int count = std::min(save.getAchievementValue(e.achievement), e.iterations);
        const bool done = count >= e.iterations;
        if (auto* icon = UIKit::find<engine::Image>(row, "Icon")) {
            icon->setSprite(AchievementManager::kIconFolder + e.imageStr);
            if (!done) icon->setColor({0.55f, 0.55f, 0.55f, 1});  // not reached yet: faded
        }
        if (auto* t = textAt(*row, "Title")) t->setText(tr->getString(e.title));
        if (auto* t = textAt(*row, "Description")) t->setText(tr->getString(e.description));
        if (auto* t = textAt(*row, "Count")) t->setText(engine::formatInt(count) + "/" + engine::formatInt(e.iterations));
        if (auto* t = textAt(*row, "Reward/Value")) t->setText(engine::formatInt(e.valueCoins));
        if (auto* bar = UIKit::find<engine::RectTransform>(row, "Progress/Bar")) {
            // The bar is moved, not scaled: at 3 of 4 the fraction is 0.75 and the bar sits 75
            // units left of its full position. A target of 0 counts as full and avoids the
            // division.
            const float f = e.iterations > 0 ? static_cast<float>(count) / static_cast<float>(e.iterations) : 1.0f;
            bar->gameObject().transform().setLocalPosition({-(1 - f) * 300.0f, 0, 0});
        }
        for (const char* part : {"Done"})
            if (engine::GameObject* go = UIKit::child(row, part)) go->setActive(done);
        // The opposite of the tick above: a reached row shows the tick in place of its progress,
        // count and reward.
        for (const char* part : {"Progress", "Count", "Reward"})
            if (engine::GameObject* go = UIKit::child(row, part)) go->setActive(!done);
        rows.emplace_back(row);
    }
    // The content is made as tall as all the rows together, for example 10 entries give 1360.
    if (auto* rt = content->getComponent<engine::RectTransform>())
        rt->sizeDelta.y = static_cast<float>(entries.size()) * kRowStep;
}

void UIAchievementList::update() {
    // The list follows the focus as the arrows move it through the rows.
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* focus = events ? events->selected() : nullptr;
    // Acts once per change of focus, so between changes nothing here pulls the list back to the
    // focused row.
    if (!focus || focus == lastFocus_.get()) return;
    lastFocus_ = focus;
    // The index test leaves out a focus that lies outside the list, such as a button of the panel.
    if (engine::ScrollList* l = list.get())
        if (auto* rt = focus->getComponent<engine::RectTransform>(); rt && l->indexOf(*rt) >= 0) l->centerOn(*rt, 0.2f);
}

// The order matters: popup_ is zeroed before the object is destroyed so that onDestroy() doesn't
// close the popup again, and the callback is moved to a local so that it can run after destroy()
// without touching this object.
void UIAchievementList::close() {
    SSoundManager::GetInstance()->playSoundFX(TS_CLICK);
    UIKit::closePopup(popup_);
    popup_ = 0;
    auto then = std::move(onClosed);
    onClosed = nullptr;
    engine::World::current().destroy(gameObject());
    if (then) then();
}

// Covers an object destroyed without close(), for instance along with its scene; onClosed isn't
// run in that case.
void UIAchievementList::onDestroy() {
    if (popup_) UIKit::closePopup(popup_);
}
