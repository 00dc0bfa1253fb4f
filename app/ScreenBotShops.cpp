/*
 * Decides which button to tap next on the menu, in the workshop and at the chests. Each decision
 * is made afresh from the save record and the UI as they stand, so a press that had no effect is
 * weighed again at a later step. The menu asks shopWorthVisiting() where to go; stepping() sets
 * the pace of the two shop rows, and both leave by Back when nothing is left to do. What is
 * remembered between calls is the time of the last step, held through a shared pointer.
 */
#include "app/ScreenBotShops.h"

#include <algorithm>
#include <memory>

#include "app/ScreenPress.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "progress/ChestData.h"
#include "progress/ChestDataTimer.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/WorkshopData.h"
#include "screens/CardManager.h"
#include "screens/UIChestCtrl.h"
#include "screens/UIDailyChestCtrl.h"
#include "screens/UIGarage.h"
#include "screens/UIWorkshopVariables.h"
#include "services/LocalAdSdk.h"

namespace {

constexpr float kLook = 1.0f;  // seconds on a screen before the first move
constexpr float kStep = 0.6f;  // between moves

SGamePackageSaveNew& record() { return *SGamePackageSaveNew::GetInstance(); }

bool shown(engine::World& world, const std::string& path) {
    engine::GameObject* go = world.find(path);
    return go && go->activeInHierarchy();
}
// Stricter than shown(): the element must also be a button that takes presses now, so a greyed-out
// one does not count.
bool usable(engine::World& world, const std::string& path) {
    engine::GameObject* go = world.find(path);
    auto* b = go ? go->getComponent<engine::Button>() : nullptr;
    return b && go->activeInHierarchy() && b->isInteractable();
}

// Whether the bot has chosen cart `index` before: it rides it now, or the save's list of
// carts taken out of the garage has it.
bool chosenBefore(int index) {
    const SGamePackageSaveNew& s = record();
    return index == s.currentCar || std::find(s.cars.begin(), s.cars.end(), index) != s.cars.end();
}

// An unlocked cart the bot has not chosen yet. Once chosen, a cart is not chosen again: the
// bot tries each new cart once, as a player would, instead of going round the garage.
bool unlockedCartToChoose() {
    const ChestData* chests = ChestData::Load();
    if (!chests) return false;
    const SGamePackageSaveNew& s = record();
    // Stops at the shorter of the two lists, so k is a valid index in both. A cart counts as
    // unlocked when its pieces reach the amount, equality included.
    for (std::size_t k = 0; k < chests->items.size() && k < s.piecesOfCar.size(); ++k)
        if (!chosenBefore(static_cast<int>(k)) && s.piecesOfCar[k] >= chests->items[k].amountToUnlock) return true;
    return false;
}

// A daily chest that is due settles it. After that, a negative opening index means no chest is
// being opened, and a key is needed to start one; with a chest under way keys do not matter, just
// whether its time has come.
bool chestsWorthVisiting() {
    const SGamePackageSaveNew& s = record();
    const engine::DateTime now = SGamePackageSaveNew::now();
    if (SGamePackageSaveNew::readDateTime(s.dailyChestStartDateTime) <= now) return true;
    if (s.openingChestIndex < 0) return s.keys > 0;
    return SGamePackageSaveNew::readDateTime(s.openingChestStartDateTime) <= now;
}

// Calls `act` once every kStep seconds on a screen, after the first kLook.
ScreenBot::Screen stepping(std::function<void(ScreenBot&, engine::World&, engine::QueueInputSource&)> act) {
    // Shared because the Screen is copied into the map and std::function's call operator is const:
    // the lambda can still write the time, and its copies see the same one.
    auto last = std::make_shared<float>(-1.0f);
    ScreenBot::Screen screen;
    screen.custom = [last, act](ScreenBot& bot, engine::World& world, engine::QueueInputSource& queue, float seconds) {
        // Seconds start again from 0 when a scene is entered, while a recorded step is at least
        // kLook, so a smaller value marks a new visit.
        if (seconds < *last) *last = -1;  // a new visit
        // With a look of 1 s and a step of 0.6 s, the action runs at about 1.0, 1.6 and 2.2 s,
        // each at the first frame past its mark.
        if (seconds < kLook || (*last >= 0 && seconds - *last < kStep)) return;
        *last = seconds;
        // The step's time is already recorded, so during a video this is asked again every 0.6 s,
        // not every frame.
        if (LocalAdSdk::of().showing()) return;  // a video plays: wait for it
        act(bot, world, queue);
    };
    return screen;
}

void press(ScreenBot& bot, engine::World& world, engine::QueueInputSource& queue, const std::string& path) {
    bot.presser().press(world, queue, path);
}

// Tests the garage first, then an open item panel, then the grid, and makes at most one press per
// call. The next call sees what that press changed.
void workshop(ScreenBot& bot, engine::World& world, engine::QueueInputSource& queue) {
    const std::string root = "WorkShop/";
    if (shown(world, root + "CarsContainer")) {
        UIGarage* garage = world.findObjectOfType<UIGarage>();
        UICarSelected* front = garage ? garage->front() : nullptr;
        // A blocked garage gets no press at all; the bot waits for a later step.
        if (!garage || garage->blocked) return;
        if (front && front->unlocked() && !chosenBefore(front->index)) {
            press(bot, world, queue, root + "CarsContainer/Use");
        } else if (unlockedCartToChoose()) {
            // Moves the row on by one press per step, until a new unlocked cart stands in front
            // and the branch above takes it.
            press(bot, world, queue, root + "CarsContainer/Right");
        } else {
            press(bot, world, queue, root + "Back");
        }
        return;
    }
    const std::string panel = root + "WorkshopContainer/Panel";
    if (shown(world, panel)) {
        // Buys again at each step while the button takes presses, then goes back from the panel to
        // the grid.
        if (usable(world, panel + "/BuyButton"))
            press(bot, world, queue, panel + "/BuyButton");
        else
            press(bot, world, queue, panel + "/PanelBack");
        return;
    }
    // A negative cell means nothing can be paid for. Buying comes before the garage, and the
    // garage before leaving.
    const int cell = UIWorkshopVariables::firstAffordable(WorkshopData::Load());
    if (cell >= 0)
        press(bot, world, queue, root + "WorkshopContainer/Grid/Cell" + std::to_string(cell));
    else if (unlockedCartToChoose())
        press(bot, world, queue, root + "GarageTab");
    else
        press(bot, world, queue, root + "Back");
}

// The order of the tests is the order of preference: finish what is on screen, open what is ready,
// speed up the running chest, start one with a key, and leave last.
void chests(ScreenBot& bot, engine::World& world, engine::QueueInputSource& queue) {
    const std::string root = "ChestMarket/";
    UIChestCtrl* keyed = world.findObjectOfType<UIChestCtrl>();
    UIDailyChestCtrl* daily = world.findObjectOfType<UIDailyChestCtrl>();
    if (!keyed || !daily) return;
    // While the card viewer is up nothing behind it is pressed; until its card takes a press, the
    // bot waits.
    if (shown(world, root + "CardViewer")) {
        if (usable(world, root + "CardViewer/Card")) press(bot, world, queue, root + "CardViewer/Card");
        return;
    }
    // Cards are being dealt or are about to be, so any press now, Back included, is held off.
    if (keyed->dealing() || daily->dealing() || keyed->isInvoking("SetupCards")) return;
    if (daily->waitingOpen) {
        press(bot, world, queue, root + "Daily/ChestImage");
        return;
    }
    const int running = keyed->runningChest();
    // With no chest running the index is negative, and max() keeps the path well formed. The
    // branches that use it also test running >= 0.
    const std::string box = root + "List/Content/Box" + std::to_string(std::max(running, 0));
    if (running >= 0 && keyed->waitingOpen) {
        press(bot, world, queue, box + "/ChestImage");
    } else if (running >= 0 && usable(world, box + "/OpenButton/VideoButton")) {
        press(bot, world, queue, box + "/OpenButton/VideoButton");
    } else if (running >= 0 && usable(world, box + "/OpenButton/NutsButton") &&
               keyed->priceNow() * 4 <= record().player_nuts) {
        // Nuts go on speed only when the price is at most a quarter of what the player has: with
        // 100 nuts a price of 25 passes (25 * 4 = 100), 26 does not.
        press(bot, world, queue, box + "/OpenButton/NutsButton");
    } else if (running < 0 && record().keys > 0) {
        press(bot, world, queue, root + "List/Content/Box0/KeyButton");
    } else {
        press(bot, world, queue, root + "Back");
    }
}

}  // namespace

// Chests come before the workshop. The text returned is also the button's name in the menu's path.
// Keep these tests in step with what the shop steps act on, or the bot would enter a shop just to
// press Back.
std::string shopWorthVisiting() {
    if (chestsWorthVisiting()) return "Chests";
    if (UIWorkshopVariables::firstAffordable(WorkshopData::Load()) >= 0 || unlockedCartToChoose()) return "Workshop";
    return "";
}

void addShopScreens(std::map<std::string, ScreenBot::Screen>& screens) {
    screens["WorkShop"] = stepping(workshop);
    screens["ChestMarket"] = stepping(chests);
    // The menu: a shop first when there is something to do there, else play.
    auto visit = std::make_shared<float>(-1.0f);
    ScreenBot::Screen menu;
    menu.custom = [visit](ScreenBot& bot, engine::World& world, engine::QueueInputSource& queue, float seconds) {
        if (seconds < *visit) *visit = -1;
        // First choice after 1 s, then a new one every 3 s while the menu stays, which leaves time
        // for the scene to change.
        if (seconds < kLook || (*visit >= 0 && seconds - *visit < 3)) return;
        *visit = seconds;
        const std::string shop = shopWorthVisiting();
        const std::string target = shop.empty() ? "UI/Canvas/Play" : "UI/Canvas/Root/MainMenu/Buttons/" + shop;
        // When the shop's button is not on screen, Play is pressed instead, so the run does not
        // stall on the menu.
        if (!bot.presser().press(world, queue, target)) bot.presser().press(world, queue, "UI/Canvas/Play");
    };
    screens["Intro"] = menu;
}
