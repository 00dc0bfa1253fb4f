/*
 * Runs the workshop screen, where nuts buy power-up levels and two riders, and a second view shows
 * the carts. Prices and pictures come from the workshop table, while nuts, levels and riders owned
 * are read from and written to the shared save record. Opening a cell remembers its number in
 * lastCellNumber, and the purchase, the buy animation and the returning focus all work from that
 * number, so the panel must be set up before any of them. Grid and panel are flipped as a pair,
 * starting with the panel hidden. A purchase changes the record, the counters and the save, but
 * the grid's pictures and arrows wait for SetupWorkshop, which the back action calls.
 */
#include "screens/UIWorkshopVariables.h"

#include <algorithm>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "ride/UITutorial.h"
#include "screens/ScreenWidgets.h"
#include "services/PlayAchievements.h"
#include "services/SScenesManager.h"
#include "services/SSoundManager.h"
#include "services/ShopTally.h"

using widgets::setSprite;
using widgets::setText;
using widgets::show;

namespace {
// Hands out the live record by reference, so a write through it changes progress in memory at
// once; SSaveLoad::save is still needed to keep it.
SGamePackageSaveNew& record() { return *SGamePackageSaveNew::GetInstance(); }
// Gives the address of the saved level so that one lookup serves both reading (levelOf) and
// raising it (upgradePowerUp). Rider cells and unknown numbers give nullptr, which callers must
// check. The numbering here must match levelsOf and titleOf.
int* levelField(int cell) {
    SGamePackageSaveNew& s = record();
    switch (cell) {
        case 0: return &s.turboLevel;
        case 1: return &s.bulletTimeLevel;
        case 2: return &s.startTurboLevel;
        case 3: return &s.magnetLevel;
        default: return nullptr;
    }
}
constexpr float kArrowX = 122;

// Puts `a` right after `b` among their siblings, so that it draws over `b` and under whatever
// came after `b`.
void drawJustAfter(engine::GameObject& a, engine::GameObject& b) {
    // Moving `a` out from before `b` shifts `b` down by one, so the target differs by side. With
    // `a` at 1 and `b` at 3, `b` slides to 2 and `a` lands at 3; with `a` at 5 and `b` at 3,
    // nothing before `b` moves and `a` goes to 4.
    const int ia = a.transform().siblingIndex();
    const int ib = b.transform().siblingIndex();
    a.transform().setSiblingIndex(ia < ib ? ib : ib + 1);
}
}  // namespace

UIWorkshopVariables::UIWorkshopVariables() {
    // The text is the name a method is registered under and is separate from the C++ name, so
    // renaming a method does not change it.
    expose("SetupWorkshop", &UIWorkshopVariables::SetupWorkshop);
    expose("moveArrows", &UIWorkshopVariables::moveArrows);
    expose("SetupWorkshopPanel", &UIWorkshopVariables::SetupWorkshopPanel);
    expose("upgradePowerUp", &UIWorkshopVariables::upgradePowerUp);
    expose("playBuyAnimation", &UIWorkshopVariables::playBuyAnimation);
    expose("toggleWorkshopGrid", &UIWorkshopVariables::toggleWorkshopGrid);
    expose("toggleWorkshopPanel", &UIWorkshopVariables::toggleWorkshopPanel);
    expose("BackButtonAction", &UIWorkshopVariables::BackButtonAction);
    expose("loadMainMenuScene", &UIWorkshopVariables::loadMainMenuScene);
    expose("ShowWorkshopContainer", &UIWorkshopVariables::ShowWorkshopContainer);
    expose("ShowCarContainer", &UIWorkshopVariables::ShowCarContainer);
    expose("soundButton", &UIWorkshopVariables::soundButton);
    expose("soundNutsButton", &UIWorkshopVariables::soundNutsButton);
    expose("soundNextButton", &UIWorkshopVariables::soundNextButton);
    expose("openCell", &UIWorkshopVariables::openCell);
    expose("krakiBlink", &UIWorkshopVariables::krakiBlink);
    expose("krakiIdle", &UIWorkshopVariables::krakiIdle);
    expose("krakiWorking", &UIWorkshopVariables::krakiWorking);
    expose("tuliBlink", &UIWorkshopVariables::tuliBlink);
    expose("tuliIdle", &UIWorkshopVariables::tuliIdle);
    expose("tuliSelected", &UIWorkshopVariables::tuliSelected);
    expose("wadoIdle", &UIWorkshopVariables::wadoIdle);
    expose("wadoSelected", &UIWorkshopVariables::wadoSelected);
}

// A level of -1 means nothing bought yet, and the same value comes back for a cell that has no
// level, such as a rider.
int UIWorkshopVariables::levelOf(int cell) {
    const int* f = levelField(cell);
    return f ? *f : -1;
}

const WorkshopData::Levels* UIWorkshopVariables::levelsOf(const WorkshopData* table, int cell) {
    if (!table) return nullptr;
    switch (cell) {
        case 0: return &table->TurboLevels;
        case 1: return &table->BulletTimeLevels;
        case 2: return &table->StartTurboLevels;
        case 3: return &table->MagnetLevels;
        default: return nullptr;
    }
}

// The pointer leads into the loaded table, so it is good only as long as that table is.
const std::string* UIWorkshopVariables::titleOf(int cell) const {
    if (!_workshopData) return nullptr;
    switch (cell) {
        case 0: return &_workshopData->TurboTitle;
        case 1: return &_workshopData->BulletTimeTitle;
        case 2: return &_workshopData->StartTurboTitle;
        case 3: return &_workshopData->MagnetTitle;
        default: return nullptr;
    }
}

// Goes through the cells in order and returns the first one within the player's means, not the
// cheapest. With 500 nuts and prices 800, -1 and 300 the answer is 2: the first is too dear and -1
// marks a cell with nothing to buy. A missing table makes every price -1, so the result is -1.
int UIWorkshopVariables::firstAffordable(const WorkshopData* table) {
    for (int c = 0; c < kCells; ++c) {
        const int price = priceOf(table, c);
        if (price >= 0 && price <= record().player_nuts) return c;
    }
    return -1;
}

// The price of the next purchase in a cell, or -1 when there is none: no table, a rider already
// owned, an unknown cell or a level at its top. Callers must test for -1 before comparing with the
// nuts, since -1 would pass as affordable.
int UIWorkshopVariables::priceOf(const WorkshopData* table, int cell) {
    if (!table) return -1;
    if (cell == kTuliCell) return record().runningTuli ? -1 : table->TuliData.PanelBuyNuts;
    if (cell == kWadoCell) return record().runningWado ? -1 : table->WadoData.PanelBuyNuts;
    const WorkshopData::Levels* levels = levelsOf(table, cell);
    if (!levels) return -1;
    const int L = levelOf(cell);
    // The null check above has already turned away cells outside 0 to 3, which keeps this index in
    // range.
    const int top = kTopLevel[static_cast<std::size_t>(cell)];
    if (L >= top) return -1;
    // Entry k of the table describes reaching level k, so the next purchase is at L + 1: level -1
    // reads entry 0 and level 1 reads entry 2. The max keeps a saved level below -1 from giving a
    // negative index.
    return (*levels)[static_cast<std::size_t>(std::max(L + 1, 0))].PanelBuyNuts;
}

bool UIWorkshopVariables::panelShown() const { return _WorkshopPanel && _WorkshopPanel->activeSelf(); }

void UIWorkshopVariables::refreshCounters() {
    if (auto* t = Workshop_NutNumbers.get()) t->setText(engine::formatInt(record().player_nuts));
    if (auto* t = Workshop_KeyNumbers.get()) t->setText(engine::formatInt(record().keys));
}

// The start of the state's name picks the character, and a name beginning with neither kraki nor
// tuli goes to wado. The name is recorded even when that character is absent, and the history
// keeps the latest eight.
void UIWorkshopVariables::play(const std::string& state) {
    lastAnimation = state;
    animationsPlayed.push_back(state);
    if (animationsPlayed.size() > 8) animationsPlayed.erase(animationsPlayed.begin());
    engine::GameObject* who = state.rfind("kraki", 0) == 0 ? kraki.get()
                              : state.rfind("tuli", 0) == 0 ? tuli.get()
                                                            : wado.get();
    if (!who) return;
    // The characters are pictures: a small hop says which one reacts.
    auto& tweens = engine::TweenSystem::of(engine::World::current());
    // A hop cut short would leave the character partly enlarged, so the old tween is cancelled and
    // the scale put back to 1 before a new one starts.
    tweens.cancel(*who);
    who->transform().setLocalScale({1, 1, 1});
    // Choosing or buying gets the larger hop: "tuli_select" and "kraki_working" grow to 1.15,
    // while "tuli_blink" and "wado_idle" reach 1.05. The tweens ignore the time scale, so they
    // also run while game time is stopped.
    const float s = state.find("select") != std::string::npos || state.find("working") != std::string::npos ? 1.15f : 1.05f;
    tweens.scaleTo(*who, {s, s, 1}, 0.15f,
                   engine::TweenOptions("easeOutQuad").ignoreTimeScale().onComplete([who] {
                       engine::TweenSystem::of(engine::World::current())
                           .scaleTo(*who, {1, 1, 1}, 0.2f, engine::TweenOptions("easeInQuad").ignoreTimeScale());
                   }));
}

// --- entering ---------------------------------------------------------------------------

void UIWorkshopVariables::start() {
    engine::Time::setTargetFrameRate(30);
    // A table that was already set is kept. This has to come before SetupWorkshop, which fills the
    // grid from it.
    if (!_workshopData) _workshopData = WorkshopData::Load();
    refreshCounters();
    show(_WorkshopPanel, false);
    SetupWorkshop();
    ShowWorkshopContainer();
    // The bit in tutorialState makes this tutorial open on the first visit only; it is set before
    // Open is called.
    if (!(record().tutorialState & TutorialData::MEJORAS)) {
        record().tutorialState |= TutorialData::MEJORAS;
        if (UITutorial* tutorial = UITutorial::instance()) tutorial->Open(TutorialData::MEJORAS);
    }
}

// Rebuilds the grid from the record, and can be called again whenever nuts or levels have changed.
void UIWorkshopVariables::SetupWorkshop() {
    const int n = record().player_nuts;
    auto& tweens = engine::TweenSystem::of(engine::World::current());
    // Each call starts an endless back-and-forth tween, so the previous one is cancelled first;
    // otherwise repeated calls would pile up loops all moving the same arrows.
    tweens.cancel(gameObject());
    tweens.value(gameObject(), 25.0f, 12.0f, 0.66f, [this](float v) { moveArrows(v); },
                 engine::TweenOptions("linear").loop(engine::LoopType::PingPong).ignoreTimeScale());
    if (!_workshopData) {
        engine::log::error("Workshop: no workshop table; nothing to buy");
        return;
    }
    show(TuliTick, record().runningTuli);
    show(WadoTick, record().runningWado);
    show(TuliArrow, !record().runningTuli && n >= _workshopData->TuliData.PanelBuyNuts);
    show(WadoArrow, !record().runningWado && n >= _workshopData->WadoData.PanelBuyNuts);
    for (int c = 0; c < 4; ++c) {
        const WorkshopData::Levels& levels = *levelsOf(c);
        // Clamping keeps a saved level outside the table's range from indexing past either end.
        const int L = std::clamp(levelOf(c), -1, kTopLevel[static_cast<std::size_t>(c)]);
        const int top = kTopLevel[static_cast<std::size_t>(c)];
        WorkshopItem& item = Workshop_Item[static_cast<std::size_t>(c)];
        // A cell shows the level on offer, not the one owned. If the top were 4, level 1 would
        // show entry 2, and level 4 would stay on entry 4 because nothing follows it. The arrow
        // needs both a level left to buy and enough nuts for it.
        const int shown = L < top ? L + 1 : top;
        const WorkshopData::WorkshopLevel& entry = levels[static_cast<std::size_t>(shown)];
        setSprite(item.Background, entry.GridBackground);
        setSprite(item.Start, entry.GridStart);
        show(item.Arrow, L < top && n >= entry.PanelBuyNuts);
    }
}

// Called by the tween with heights between 25 and 12. It sets the whole anchored position, so an
// arrow's own x is replaced by kArrowX; hidden arrows are skipped.
void UIWorkshopVariables::moveArrows(float value) {
    auto place = [value](engine::GameObject* arrow) {
        if (!arrow || !arrow->activeSelf()) return;
        if (auto* rt = arrow->getComponent<engine::RectTransform>()) rt->anchoredPosition = {kArrowX, value};
    };
    for (WorkshopItem& item : Workshop_Item)
        if (auto* a = item.Arrow.get()) place(&a->gameObject());
    place(TuliArrow.get());
    place(WadoArrow.get());
}

// --- the panel --------------------------------------------------------------------------

void UIWorkshopVariables::SetupWorkshopPanel(int gridCellNumber) {
    // Passing -1 means the cell opened last, which redraws the panel after a purchase without
    // knowing the cell. If none was opened yet, the number stays -1 and the method returns at the
    // last branch below.
    if (gridCellNumber == -1) gridCellNumber = lastCellNumber;
    lastCellNumber = gridCellNumber;
    if (!_workshopData) return;
    WorkshopPanel& p = Worshop_Panel;
    const Translation* tr = Translation::GetInstance();
    // Riders and power-ups share this panel and each branch hides the pictures it does not use, so
    // all four are turned on first to undo what the previous cell hid.
    show(p.PowerImage, true);
    show(p.CharacterImage, true);
    show(p.TimerImage, true);
    show(p.StartImage, true);
    int price = 0;
    if (gridCellNumber == kTuliCell || gridCellNumber == kWadoCell) {
        const bool isTuli = gridCellNumber == kTuliCell;
        play(isTuli ? "tuli_blink" : "wado_idle");
        const WorkshopData::CharacterData& rider = isTuli ? _workshopData->TuliData : _workshopData->WadoData;
        if (auto* t = p.Title.get()) tr->getString(*t, rider.Title);
        show(p.PowerImage, false);
        show(p.TimerImage, false);
        show(p.StartImage, false);
        setSprite(p.CharacterImage, rider.PanelPowerImage);
        if (auto* t = p.Description.get()) tr->getString(*t, rider.PanelDescription);
        price = rider.PanelBuyNuts;
        // An owned rider still shows its price and text; just the buy button disappears. The same
        // holds for a power-up at its top level.
        show(p.BuyButton, !(isTuli ? record().runningTuli : record().runningWado));
    } else if (gridCellNumber >= 0 && gridCellNumber < 4) {
        play("kraki_blink");
        const int top = kTopLevel[static_cast<std::size_t>(gridCellNumber)];
        const int L = std::clamp(levelOf(gridCellNumber), -1, top);
        const int k = L < top ? L + 1 : top;
        const WorkshopData::WorkshopLevel& entry = (*levelsOf(gridCellNumber))[static_cast<std::size_t>(k)];
        if (auto* t = p.Title.get()) tr->getString(*t, *titleOf(gridCellNumber));
        if (auto* t = p.Description.get()) tr->getString(*t, entry.PanelDescription);
        setSprite(p.PowerImage, entry.PanelPowerImage);
        show(p.CharacterImage, false);
        setSprite(p.TimerImage, entry.PanelTimerImage);
        setSprite(p.StartImage, entry.PanelStart);
        price = entry.PanelBuyNuts;
        show(p.BuyButton, L < top);
    } else {
        return;
    }
    // The price is compared here rather than taken from priceOf, which gives -1 for things already
    // owned, while the panel still has to show a number for them.
    const bool affordable = record().player_nuts >= price;
    if (auto* t = p.BuyNuts.get()) {
        t->setText(engine::formatInt(price));
        t->setColor(affordable ? kAffordable : kTooDear);
    }
    if (auto* b = p.BuyButton.get()) b->setInteractable(affordable);
}

// The order matters: SetupWorkshopPanel stores the cell and decides whether the buy button can be
// pressed, and toggleWorkshopPanel uses both to place the focus.
void UIWorkshopVariables::openCell(int cell) {
    soundButton();
    SetupWorkshopPanel(cell);
    toggleWorkshopGrid();
    toggleWorkshopPanel();
}

// Buys what the remembered cell offers. A power-up's level is first raised to at least -1 and then
// goes up by one, so -1 becomes 0 and 2 becomes 3, matching the entry whose price was charged.
void UIWorkshopVariables::upgradePowerUp() {
    if (lastCellNumber == -1) return;
    // The panel enables the button only when the player can pay and there is something to
    // buy; a press that gets here otherwise (a stale panel) buys nothing.
    const int price = priceOf(lastCellNumber);
    if (price < 0 || record().player_nuts < price) {
        engine::log::warning("Workshop: cell {} cannot be bought now ({} nuts, price {})", lastCellNumber,
                             record().player_nuts, price);
        return;
    }
    // Turned off at once so that a second press cannot buy again from a panel still showing the
    // old price; SetupWorkshopPanel decides anew whether it can be pressed.
    if (auto* b = Worshop_Panel.BuyButton.get()) b->setInteractable(false);
    SGamePackageSaveNew& save = record();
    save.player_nuts -= price;
    ShopTally& tally = ShopTally::of();
    tally.nutsSpent += price;
    // The conditional picks which counter to increment. It relies on the rider cells being
    // numbered from kTuliCell upwards, with the power-ups below.
    ++(lastCellNumber >= kTuliCell ? tally.ridersBought : tally.workshopLevels);
    if (lastCellNumber == kTuliCell) {
        save.runningTuli = true;
        PlayAchievements::of().ridersOwned(false, true, save.runningWado, true);
    } else if (lastCellNumber == kWadoCell) {
        save.runningWado = true;
        PlayAchievements::of().ridersOwned(true, false, true, save.runningTuli);
    } else if (int* level = levelField(lastCellNumber)) {
        *level = std::max(*level, -1) + 1;
    }
    SSoundManager::GetInstance()->playSoundFX(SFX_COMPRA);
    refreshCounters();
    // Saving comes last so that the payment and the thing bought are stored together.
    SSaveLoad::save();
}

void UIWorkshopVariables::playBuyAnimation() {
    if (lastCellNumber == -1) return;
    // Any cell that is not a rider gets kraki's working animation.
    play(lastCellNumber == kWadoCell ? "wado_select" : lastCellNumber == kTuliCell ? "tuli_select" : "kraki_working");
}

// Flips the grid's own state without looking at the panel, so callers must toggle both to keep one
// of them on show.
void UIWorkshopVariables::toggleWorkshopGrid() {
    engine::GameObject* grid = _WorkshopGrid.get();
    if (!grid) return;
    const bool on = !grid->activeSelf();
    grid->setActive(on);
    // Back on the grid: the focus returns to the cell it left.
    if (on)
        if (auto* events = engine::EventSystem::current())
            if (focusBeforePanel_) events->setSelected(focusBeforePanel_.get());
}

void UIWorkshopVariables::toggleWorkshopPanel() {
    engine::GameObject* panel = _WorkshopPanel.get();
    if (!panel) return;
    const bool on = !panel->activeSelf();
    // The panel is switched on before the focus is chosen, because activeInHierarchy is false for
    // a button whose parent is off.
    panel->setActive(on);
    if (!on) return;
    if (auto* events = engine::EventSystem::current()) {
        // Remembers the opened cell's button, for toggleWorkshopGrid to select on the way back.
        // The range check protects the array from a number that is not a cell.
        if (lastCellNumber >= 0 && lastCellNumber < kCells) focusBeforePanel_ = cellButtons[static_cast<std::size_t>(lastCellNumber)];
        engine::Button* buy = Worshop_Panel.BuyButton.get();
        // Focus goes to the buy button only when it can be used; for something too dear or already
        // owned it goes to the back button instead.
        if (buy && buy->gameObject().activeInHierarchy() && buy->isInteractable())
            events->setSelected(&buy->gameObject());
        else if (panelBackButton)
            events->setSelected(panelBackButton.get());
    }
}

// One action for two places: with the panel closed it leaves for the main menu, otherwise it
// returns to the grid. The grid is rebuilt first because a purchase may have changed levels, ticks
// and which arrows are affordable.
void UIWorkshopVariables::BackButtonAction() {
    if (!panelShown()) {
        loadMainMenuScene();
        return;
    }
    SetupWorkshop();
    toggleWorkshopGrid();
    toggleWorkshopPanel();
}

void UIWorkshopVariables::loadMainMenuScene() {
    soundButton();
    // Saved before the scene changes, so that changes made without a purchase, such as the
    // tutorial bits, are kept too.
    SSaveLoad::save();
    SScenesManager::GetInstance()->PushScene(SN_INTRO);
}

void UIWorkshopVariables::ShowWorkshopContainer() {
    show(WorkshopContainer, true);
    show(CarsContainer, false);
    show(GarageCarsContainer, false);
    show(BackgroundWorkshop, true);
    // Being active is not enough for the picture to be seen: it must also come after the carts'
    // background among the siblings. ShowCarContainer reverses this order, so it is set again on
    // each switch.
    if (BackgroundWorkshop && BackgroundCarsContainer)
        drawJustAfter(*BackgroundWorkshop, *BackgroundCarsContainer);
}

void UIWorkshopVariables::ShowCarContainer() {
    show(WorkshopContainer, false);
    show(CarsContainer, true);
    show(GarageCarsContainer, true);
    // The carts are drawn behind the screen's canvas: the workshop's picture must not cover them.
    show(BackgroundWorkshop, false);
    if (BackgroundWorkshop && BackgroundCarsContainer)
        drawJustAfter(*BackgroundCarsContainer, *BackgroundWorkshop);
    // The carts have their own tutorial bit, so this one opens the first time this view is shown,
    // whether or not the workshop's has been seen.
    if (!(record().tutorialState & TutorialData::CARRO)) {
        record().tutorialState |= TutorialData::CARRO;
        if (UITutorial* tutorial = UITutorial::instance()) tutorial->Open(TutorialData::CARRO);
    }
}

void UIWorkshopVariables::soundButton() { SSoundManager::GetInstance()->playSoundFX(TS_CLICK); }
void UIWorkshopVariables::soundNutsButton() { SSoundManager::GetInstance()->playSoundFX(TS_BUY_NUTS); }
void UIWorkshopVariables::soundNextButton() { SSoundManager::GetInstance()->playSoundFX(TS_NEXT_CART); }

