/*
 * Shows the carts on a turntable with an information box for the one in front, and lets the player
 * turn, spin, choose and play them. start() fills the carts from the chest table and the save
 * record, then orders them so that the current cart stands in front. An arrow goes through turn(),
 * which moves actualIndex and blocks further turns until unblock(), while the box slides out and
 * returns with the new cart's details. update() reads drags on the front cart and hands over to
 * spin() for the idle turning. Cart numbers are shifted by one between the record, where the
 * shopping cart is -1, and actualPlayIndex, where it is 0.
 */
#include "screens/UIGarage.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "progress/permanentVariables.h"
#include "screens/ScreenWidgets.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "services/ShopTally.h"

using widgets::setSprite;
using widgets::setText;
using widgets::show;

namespace {
// Characters, not bytes: a label in Cyrillic or Japanese counts what is seen.
int characters(const std::string& s) {
    // UTF-8 continuation bytes have the top bits 10 and are skipped. A Cyrillic letter stored as
    // D0 96 counts once, because 96 & C0 is 80.
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}
SGamePackageSaveNew& record() { return *SGamePackageSaveNew::GetInstance(); }
engine::TweenSystem& tweens() { return engine::TweenSystem::of(engine::World::current()); }
constexpr float kTurnSeconds = 1;
// The box goes out and comes back in twice this time, 1 second, which matches kTurnSeconds. If the
// two drift apart, a new turn could start while the box is still moving.
constexpr float kBoxSeconds = 0.5f;
}  // namespace

UIGarage::UIGarage() {
    expose("pressLeftButton", &UIGarage::pressLeftButton);
    expose("pressRightButton", &UIGarage::pressRightButton);
    expose("buyCar", &UIGarage::buyCar);
    expose("playCar", &UIGarage::playCar);
    // turn() also calls "unblock" by name when there is no turntable object to animate.
    expose("OpenChest", &UIGarage::OpenChest);
    expose("unblock", &UIGarage::unblock);
}

// Null means an empty garage or an index out of range; callers must check before using the cart.
UICarSelected* UIGarage::front() const {
    if (actualIndex < 0 || actualIndex >= count()) return nullptr;
    return cars[static_cast<std::size_t>(actualIndex)].get();
}

// --- set-up -----------------------------------------------------------------------------

void UIGarage::start() {
    if (!chestdata) chestdata = ChestData::Load();
    // Empty references are dropped first, because the code below dereferences the entries without
    // checking them.
    std::erase_if(cars, [](const engine::Ref<UICarSelected>& c) { return !c; });
    const int n = count();
    if (n == 0) {
        engine::log::error("Garage: no carts on the turntable");
        return;
    }
    SGamePackageSaveNew& save = record();
    if (chestdata) {
        // Table entry k belongs to cars[k + 1], since cars[0] is the shopping cart and has no
        // entry. This pairing relies on the original order, so it must be done before the sort
        // below.
        for (std::size_t k = 0; k < chestdata->items.size() && k + 1 < cars.size(); ++k) {
            UICarSelected& car = *cars[k + 1];
            car.amountToUnlock = chestdata->items[k].amountToUnlock;
            car.nameIndex = chestdata->items[k].title;
            car.actualAmount = save.piecesOfCar[k];
            car.bought = std::find(save.cars.begin(), save.cars.end(), static_cast<int>(k)) != save.cars.end();
        }
    }
    // With few carts the front place is moved down to the last one that exists.
    const int front = std::min(kFront, n - 1);
    int p = save.currentCar + 1;
    if (p < 0 || p >= n) {
        engine::log::warning("Garage: the record's cart {} is not in the garage; the shopping cart is in front",
                             save.currentCar);
        p = 0;
    }
    actualPlayIndex = p;
    // The current cart and the one in the front place swap, and the rest keep their places. With
    // front 2 and p 4, cart 4 gets order 2, cart 2 gets order 4, and cart 3 stays at 3.
    for (int b = 0; b < n; ++b) cars[static_cast<std::size_t>(b)]->order = b == p ? front : b == front ? p : b;
    std::stable_sort(cars.begin(), cars.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    actualIndex = front;
    for (int b = 0; b < n; ++b) {
        engine::Transform& t = cars[static_cast<std::size_t>(b)]->transform();
        // The carts are spread evenly round a circle. With 6 carts, cart 1 sits at 60 degrees and
        // its yaw is 60 less than cart 0's.
        const float a = 2 * 3.14159265f * static_cast<float>(b) / static_cast<float>(n);
        t.setLocalPosition({std::cos(a) * static_cast<float>(radius), 0, std::sin(a) * static_cast<float>(radius)});
        t.setLocalEulerAngles({0, static_cast<float>(defaultAngle - (360 * b) / n + 360), 0});
    }
    // The box stays invisible until the entry animation fades it in.
    fade(0);
    // This tells onEnable() that the entry animation is still due. If the screen is already active
    // it is played here and the mark cleared, so it does not play twice.
    launched = true;
    // The screen may already be showing (its first enable came before this set-up).
    if (isActiveAndEnabled()) {
        animateOnStart();
        launched = false;
    }
    ShowInfo();
}

void UIGarage::onEnable() {
    // The keys start on the turntable: Left and Right turn it.
    if (engine::EventSystem* events = engine::EventSystem::current())
        if (engine::GameObject* table = turntableWidget.get()) events->setSelected(table);
    if (launched) {
        animateOnStart();
        launched = false;
    }
    // The arrows come back into use even if a turn was still marked as running when the screen was
    // left.
    unblock();
}

// --- the box ------------------------------------------------------------------------------

void UIGarage::animateOnStart() {
    engine::GameObject& owner = gameObject();
    // This very short fade from 0 to 0 changes nothing visible; it serves to reach onComplete(),
    // which fills the box and fades it in while the slide below runs.
    tweens().value(owner, 0.0f, 0.0f, 0.01f, [this](float v) { fade(v); },
                   engine::TweenOptions("easeOutCubic").ignoreTimeScale().onComplete([this] { onComplete(); }));
    tweens().value(owner, -25.0f, 0.0f, 1.0f, [this](float v) { slide(v); },
                   engine::TweenOptions("easeOutCubic").ignoreTimeScale());
}

// The box fades and slides out together, then each part brings itself back: onComplete() the fade,
// onCompleteSlide() the position.
void UIGarage::animate() {
    engine::GameObject& owner = gameObject();
    tweens().value(owner, 1.0f, 0.0f, kBoxSeconds, [this](float v) { fade(v); },
                   engine::TweenOptions("easeOutCubic").ignoreTimeScale().onComplete([this] { onComplete(); }));
    tweens().value(owner, 0.0f, -25.0f, kBoxSeconds, [this](float v) { slide(v); },
                   engine::TweenOptions("easeOutCubic").ignoreTimeScale().onComplete([this] { onCompleteSlide(); }));
}

void UIGarage::onComplete() {
    // The text is replaced while the box is fully transparent, so the change is not seen.
    ShowInfo();
    tweens().value(gameObject(), 0.0f, 1.0f, kBoxSeconds, [this](float v) { fade(v); },
                   engine::TweenOptions("easeOutCubic").ignoreTimeScale());
}

void UIGarage::onCompleteSlide() {
    tweens().value(gameObject(), -25.0f, 0.0f, kBoxSeconds, [this](float v) { slide(v); },
                   engine::TweenOptions("easeOutCubic").ignoreTimeScale());
}

void UIGarage::fade(float newValue) {
    if (auto* g = skillBoxGroup.get()) g->alpha = newValue;
}

void UIGarage::slide(float newValue) {
    if (auto* box = skillBox.get()) {
        const engine::Vector3 p = box->transform().localPosition();
        box->transform().setLocalPosition({newValue, p.y, 0});
    }
}

void UIGarage::showProgressBar(float percentage) {
    // The fill is pushed left by its missing share. At 0.25 with a width of 200 it sits at -150,
    // and at 1 it sits at 0.
    if (auto* fill = bar.get()) fill->gameObject().transform().setLocalPosition({-(1 - percentage) * fill->rect().width, 0, 0});
}

void UIGarage::ShowInfo() {
    UICarSelected* c = front();
    if (!c) return;
    show(useButton, false);
    show(playButton, false);
    show(panelUnavailable, false);
    // actualPlayIndex follows the cart's own number, not its place on the turntable, so the sort
    // in start() does not affect it.
    const bool chosen = c->index + 1 == actualPlayIndex;
    // A cart that needs no pieces has no bar. Taking it out here also keeps the division below
    // from dividing by zero.
    if (c->amountToUnlock <= 0) {
        show(progressBar, false);
        show(chosen ? playButton : useButton, true);
    } else {
        if (auto* t = percentageValue.get())
            t->setText(engine::formatInt(c->actualAmount) + "/" + engine::formatInt(c->amountToUnlock));
        show(progressBar, true);
        // 30 pieces of 40 give 0.75 and the unavailable panel; 40 of 40 give a full bar and a
        // button. The clamp holds surplus pieces at a full bar.
        showProgressBar(std::clamp(static_cast<float>(c->actualAmount) / static_cast<float>(c->amountToUnlock), 0.0f, 1.0f));
        if (c->actualAmount < c->amountToUnlock)
            show(panelUnavailable, true);
        else
            show(chosen ? playButton : useButton, true);
    }
    const Translation* tr = Translation::GetInstance();
    if (auto* t = nameText.get()) t->setText(tr->getString(c->index == -1 ? std::string(kShoppingCartName) : c->nameIndex));
    engine::GameObject* box = skillBox.get();
    engine::Transform* rows = box ? box->transform().find("box") : nullptr;
    if (!rows) return;
    for (int r = 0; r < kSkillRows && r < rows->childCount(); ++r) {
        engine::Transform& row = *rows->getChild(r);
        engine::Transform* labelT = row.find("label");
        engine::Transform* lineT = row.find("line");
        auto* label = labelT ? labelT->gameObject().getComponent<engine::Text>() : nullptr;
        auto* line = lineT ? lineT->gameObject().getComponent<engine::Text>() : nullptr;
        if (line) {
            const int m = label ? characters(label->text()) : 0;
            // The dots fill the row after the label: 5 characters get 11 dots, 12 get 6. Past 18
            // the difference is negative, and without the max it would become a huge string
            // length.
            const int dots = std::max(m < 12 ? 16 - m : 18 - m, 0);
            line->setText(std::string(static_cast<std::size_t>(dots), '.'));
        }
        // A rating of 3 shows children 0 to 2 and hides the rest.
        if (engine::Transform* stars = row.find("starContainer"))
            for (int s = 0; s < stars->childCount(); ++s) stars->getChild(s)->gameObject().setActive(s < c->rating(r));
    }
}

// --- the buttons ----------------------------------------------------------------------------

void UIGarage::turn(int direction) {
    dragging = false;
    // One turn runs at a time; a second one would move actualIndex while the table is still
    // between two carts.
    if (blocked || count() == 0) return;
    engine::Button* arrow = direction < 0 ? leftButton.get() : rightButton.get();
    // The pressed arrow alone is greyed out; the other is refused by the blocked check above.
    if (arrow) arrow->setInteractable(false);
    blocked = true;
    SSoundManager::GetInstance()->playSoundFX(TS_NEXT_CART);
    // One press moves the table by one cart, so 6 carts give 60 degrees.
    const float step = 360.0f / static_cast<float>(count());
    // Without a turntable object a timer of the same length ends the block instead, otherwise the
    // arrows would stay dead.
    if (engine::GameObject* table = turntable.get())
        tweens().rotateBy(*table, direction < 0 ? -step : step, {0, 1, 0}, kTurnSeconds,
                          engine::TweenOptions("easeInOutCubic").ignoreTimeScale().onComplete([this] { unblock(); }));
    else
        invoke("unblock", kTurnSeconds);
    // Starting the box before actualIndex changes does no harm: ShowInfo() runs when the fade-out
    // ends and reads the new index.
    animate();
    // Adding count() keeps the left turn from going negative: from 0 of 6, (0 - 1 + 6) % 6 is 5,
    // where -1 % 6 would be -1.
    actualIndex = (actualIndex + (direction < 0 ? -1 : 1) + count()) % count();
}

void UIGarage::pressLeftButton() { turn(-1); }
void UIGarage::pressRightButton() { turn(+1); }

void UIGarage::unblock() {
    if (auto* b = leftButton.get()) b->setInteractable(true);
    if (auto* b = rightButton.get()) b->setInteractable(true);
    blocked = false;
    dragging = false;
}

void UIGarage::buyCar() {
    UICarSelected* c = front();
    if (!c || !c->unlocked()) return;
    show(useButton, false);
    show(playButton, true);
    SGamePackageSaveNew& save = record();
    // A cart is added to the bought list once, and the shopping cart, index -1, is never added.
    if (!c->bought && c->index != -1) {
        c->bought = true;
        save.addNewCarBought(c->index);
    }
    save.currentCar = c->index;
    permanentVariables::GetInstance()->setChooseCar(c->index + 1);
    SSaveLoad::save();
    actualPlayIndex = c->index + 1;
    ++ShopTally::of().cartsChosen;
    SSoundManager::GetInstance()->playSoundFX(TS_CLICK);
    // The use button has just been hidden, so the selection moves to the play button and the keys
    // keep a visible target.
    if (engine::EventSystem* events = engine::EventSystem::current())
        if (auto* play = playButton.get()) events->setSelected(&play->gameObject());
}

void UIGarage::playCar() {
    UICarSelected* c = front();
    if (!c || !c->unlocked()) return;
    // The choice is stored and saved before the loading scene is pushed, so it is in place for
    // whatever follows.
    record().currentCar = c->index;
    permanentVariables::GetInstance()->setChooseCar(c->index + 1);
    SSaveLoad::save();
    SScenesManager::GetInstance()->PushScene(SN_LOADING);
}

void UIGarage::OpenChest() { SScenesManager::GetInstance()->PushScene(SN_CHEST); }

// --- spinning ----------------------------------------------------------------------------

bool UIGarage::pointer(engine::Vector2& position, int& phase) {
    using engine::Input;
    // A touch takes precedence over the mouse. Phase is 0 for a press, 1 while held and 2 for a
    // release or a cancelled touch.
    if (Input::touchCount() > 0) {
        const engine::Touch t = Input::getTouch(0);
        position = t.position;
        phase = t.phase == engine::TouchPhase::Began                                         ? 0
                : t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled ? 2
                                                                                              : 1;
        return true;
    }
    const bool down = Input::getMouseButton(0);
    // The mouse phase comes from comparing this frame with the last one. The frame of the release,
    // up now but down before, must still be reported, or a drag would never end.
    if (!down && !mouseWasDown_) return false;
    position = Input::mousePosition();
    phase = down && !mouseWasDown_ ? 0 : down ? 1 : 2;
    mouseWasDown_ = down;
    return true;
}

void UIGarage::update() {
    UICarSelected* c = front();
    if (!c) return;
    engine::Vector2 at;
    int phase = 0;
    if (!blocked && pointer(at, phase)) {
        if (phase == 0) {
            // Only a press on the turntable itself spins it, not one on the buttons.
            const float height = static_cast<float>(engine::World::current().service<engine::Device>().screenHeight());
            engine::EventSystem* events = engine::EventSystem::current();
            // The raycast counts y from the opposite edge to the pointer: on a screen 1080 high, y
            // 1000 becomes 80.
            engine::GameObject* hit = events ? events->raycast({at.x, height - at.y}) : nullptr;
            // A press that hits no widget also counts as one on the turntable.
            dragFromTable_ = !hit || hit == turntableWidget.get();
            if (dragFromTable_) {
                pressedPosX = at.x;
                dragging = true;
                delay = 1;
                lastMouse_ = at;
            }
        } else if (dragFromTable_ && phase == 1) {
            // The longer the drag is held, the weaker the fling: after 10 held frames half of it
            // is left, and after 20 practically none. spin() stops it at zero.
            delay -= 0.05f;
            // The cart follows the pointer's movement since the last frame, so lastMouse_ has to
            // be updated right after.
            c->transform().rotate({0, -5 * (at.x - lastMouse_.x) * mouseXScale, 0});
            lastMouse_ = at;
        } else if (dragFromTable_ && phase == 2) {
            dragging = false;
            dragFromTable_ = false;
            // The fling depends on the whole distance from the press: 200 pixels to the right give
            // 10, and a drag to the left gives a negative value.
            accel = (at.x - pressedPosX) / 20;
        }
    }
    spin();
}

void UIGarage::spin() {
    // While a drag is held the cart follows the pointer alone.
    if (dragging) return;
    UICarSelected* c = front();
    if (!c) return;
    delay = std::max(delay, 0.0f);
    accel *= friction;
    // The idle turn takes its direction from the sign of accel, so it carries on the way of the
    // last swipe; zero counts as -1.
    inc = accel > 0 ? 1 : -1;
    // Per frame, as the turntable has always turned.
    c->transform().rotate({0, -(defaultSpeed * static_cast<float>(inc) + accel * delay), 0});
}
