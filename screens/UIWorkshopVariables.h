#pragma once
// The workshop: nuts buy levels of four power-ups (turbo, slow motion, turbo at the start,
// the magnet) and the two extra riders. A grid of six cells shows what is owned, with a
// bobbing arrow on whatever the player can afford; a cell opens its detail panel with the
// level on offer, its price and the buy button. The same scene holds the garage: the screen
// switches between the workshop's container and the garage's.
//
// Cells: 0 turbo, 1 slow motion (top level 2), 2 turbo at the start, 3 magnet (top level 4
// for the others), 4 Tuli, 5 Wado. For a power-up at level L below its top the panel offers
// level L + 1 at its price; at the top it shows the top level without a buy button.
//
// Keys: when the panel opens the focus goes into it (the buy button, else the back button)
// and comes back to the cell when the grid shows again.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "progress/WorkshopData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class UIWorkshopVariables : public engine::Behaviour {
public:
    struct WorkshopItem {
        engine::Ref<engine::Image> Background;
        engine::Ref<engine::Image> Start;
        engine::Ref<engine::Image> Arrow;
    };
    struct WorkshopPanel {
        engine::Ref<engine::Text> Title;
        engine::Ref<engine::Image> PowerImage;
        engine::Ref<engine::Image> CharacterImage;
        engine::Ref<engine::Image> TimerImage;
        engine::Ref<engine::Text> Description;
        engine::Ref<engine::Image> StartImage;
        engine::Ref<engine::Text> BuyNuts;
        engine::Ref<engine::Button> BuyButton;
        engine::Ref<engine::GameObject> Character;
    };

    static constexpr int kCells = 6;
    static constexpr int kTuliCell = 4;
    static constexpr int kWadoCell = 5;
    static constexpr std::array<int, 4> kTopLevel = {4, 2, 4, 4};
    static constexpr engine::Color kAffordable = engine::Color{0, 0, 0, 1};
    static constexpr engine::Color kTooDear = engine::Color{0.2f, 0.2f, 0.2f, 1};

    const WorkshopData* _workshopData = nullptr;
    engine::Ref<engine::Text> Workshop_NutNumbers;
    engine::Ref<engine::Text> Workshop_KeyNumbers;
    std::array<WorkshopItem, 4> Workshop_Item;
    engine::Ref<engine::GameObject> TuliTick, TuliArrow, WadoTick, WadoArrow;
    WorkshopPanel Worshop_Panel;
    int lastCellNumber = -1;
    engine::Ref<engine::GameObject> _WorkshopGrid, _WorkshopPanel;
    engine::Ref<engine::GameObject> WorkshopContainer, CarsContainer, GarageCarsContainer;
    engine::Ref<engine::GameObject> BackgroundWorkshop, BackgroundCarsContainer;
    // The grid cells' buttons and the panel's way back, for the keys.
    std::array<engine::Ref<engine::GameObject>, kCells> cellButtons;
    engine::Ref<engine::GameObject> panelBackButton;
    // The animated pictures of the mechanic and the riders.
    engine::Ref<engine::GameObject> kraki, tuli, wado;
    std::string lastAnimation;
    std::vector<std::string> animationsPlayed;  // the last few, oldest first

    UIWorkshopVariables();

    void start() override;

    void SetupWorkshop();
    void moveArrows(float value);
    void SetupWorkshopPanel(int gridCellNumber);
    void upgradePowerUp();
    void playBuyAnimation();
    void toggleWorkshopGrid();
    void toggleWorkshopPanel();
    void BackButtonAction();
    void loadMainMenuScene();
    void ShowWorkshopContainer();
    void ShowCarContainer();
    void soundButton();
    void soundNutsButton();
    void soundNextButton();
    void krakiBlink() { play("kraki_blink"); }
    void krakiIdle() { play("kraki_idle"); }
    void krakiWorking() { play("kraki_working"); }
    void tuliBlink() { play("tuli_blink"); }
    void tuliIdle() { play("tuli_idle"); }
    void tuliSelected() { play("tuli_select"); }
    void wadoIdle() { play("tuli_idle"); }
    void wadoSelected() { play("wado_select"); }

    // The save record's level of a power-up cell (0-3).
    static int levelOf(int cell);
    // The price of what the cell offers now; -1 when there is nothing to buy.
    int priceOf(int cell) const { return priceOf(_workshopData, cell); }
    static int priceOf(const WorkshopData* table, int cell);
    // The first cell the player can pay for now; -1 when there is none.
    static int firstAffordable(const WorkshopData* table);
    // The panel's cell opens (the grid's cell buttons call this).
    void openCell(int cell);
    bool panelShown() const;

private:
    const WorkshopData::Levels* levelsOf(int cell) const { return levelsOf(_workshopData, cell); }
    static const WorkshopData::Levels* levelsOf(const WorkshopData* table, int cell);
    const std::string* titleOf(int cell) const;
    void play(const std::string& state);
    void refreshCounters();
    engine::Ref<engine::GameObject> focusBeforePanel_;
};
