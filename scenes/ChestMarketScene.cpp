/*
 * Builds the chest market from its layout file and connects the layout's parts to the controllers
 * that run it. The chest list and the daily chest have separate controllers, but share one card
 * viewer and one nut counter. Parts are looked up by path, so the names in the layout and the
 * strings here must change together. Once everything is wired, the screen is opened with a back
 * handler that asks both controllers whether cards are being dealt.
 */
#include "scenes/ChestMarketScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "scenes/HintCard.h"
#include "scenes/LayoutParts.h"
#include "scenes/SceneRegistry.h"
#include "services/UIKit.h"
#include "services/LocalAdSdk.h"
#include "screens/CardManager.h"
#include "screens/UIChestCtrl.h"
#include "screens/UIChestTracker.h"
#include "screens/UIDailyChestCtrl.h"

namespace {

constexpr const char* kLayout = "ui/layouts/chest_market";
constexpr int kClockFaces = 6;

// Fills one card of the chest list from the box with the same index. For i = 2 the parts come from
// List/Content/Box2 and the pictures are chest2_closed and chest2_open, so the layout needs a box
// for each index from 0 up to kChests - 1.
void wireChest(engine::GameObject& root, UIChestCtrl::ChestCard& c, int i) {
    const LayoutParts at(root, "ChestMarket");
    const std::string box = "List/Content/Box" + std::to_string(i);
    c.Box = at.part(box);
    c.particlesObject = at.part(box + "/Particles");
    c.chestImage = at.partOf<engine::Image>(box + "/ChestImage");
    c.chestClose = "ui/chests/chest" + std::to_string(i) + "_closed";
    c.chestOpen = "ui/chests/chest" + std::to_string(i) + "_open";
    c.CardNumbers = at.partOf<engine::Text>(box + "/Cards/CardNumbers");
    c.Title = at.partOf<engine::Text>(box + "/Title");
    c.TimeObject = at.part(box + "/TimeObject");
    c.Timer = at.partOf<engine::Text>(box + "/TimeObject/Timer");
    c.keyButton = at.part(box + "/KeyButton");
    c.OpenButton = at.part(box + "/OpenButton");
    // The video and nut buttons sit inside OpenButton, so switching that part off hides both of
    // them at once.
    c.VideoButton = at.partOf<engine::Button>(box + "/OpenButton/VideoButton");
    c.NutsButton = at.partOf<engine::Button>(box + "/OpenButton/NutsButton");
    c.NutsButtonText = at.partOf<engine::Text>(box + "/OpenButton/NutsButton/Text");
    c.Shadow = at.partOf<engine::Image>(box + "/Shadow");
    c.ShadowText = at.partOf<engine::Text>(box + "/Shadow/ShadowText");
    c.Clock = at.partOf<engine::Image>(box + "/Clock");
    c.NoKeysMsg = at.part(box + "/NoKeysMsg");
    c.ExplosionChest = at.part(box + "/Explosion");
}

// Connects the card viewer that both chest controllers use. The button is on the card itself, the
// parent of Back and Face, so it stays the same whichever side is showing.
void wireViewer(engine::GameObject& root, CardManager& viewer) {
    const LayoutParts at(root, "ChestMarket");
    viewer.Back = at.part("CardViewer/Card/Back");
    viewer.Face = at.part("CardViewer/Card/Face");
    viewer.CardButton = at.partOf<engine::Button>("CardViewer/Card");
    viewer.BackImage = at.partOf<engine::Image>("CardViewer/Card/Back/BackImage");
    viewer.FaceImage = at.partOf<engine::Image>("CardViewer/Card/Face/FaceImage");
    viewer.piecesLeft = at.partOf<engine::Text>("CardViewer/Card/Face/PiecesLeft");
    viewer.piecesRight = at.partOf<engine::Text>("CardViewer/Card/Face/PiecesRight");
    viewer.cardTitle = at.partOf<engine::Text>("CardViewer/CardTitle");
}

}  // namespace

void buildChestMarketScene(engine::World& world) {
    engine::GameObject* root = loadScreenLayout(world, kLayout, "ChestMarket");
    // Without the layout there is nothing to wire, so no hint card, controller or back handler is
    // made.
    if (!root) return;
    buildHintCard(world, "ChestMarket");
    const LayoutParts at(*root, "ChestMarket");
    UIChestCtrl* controller = nullptr;
    UIDailyChestCtrl* dailyController = nullptr;
    // The callback fills controller and dailyController by reference, and they are read right
    // after this call. It must therefore have run by the time build returns.
    world.build([&] {
        root->addComponent<UIChestTracker>();
        engine::GameObject* viewerObject = at.part("CardViewer");
        // If the layout has no CardViewer, viewer stays null and both controllers receive a null
        // cardMng.
        CardManager* viewer = viewerObject ? &viewerObject->addComponent<CardManager>() : nullptr;
        if (viewer) wireViewer(*root, *viewer);

        auto& chests = root->addComponent<UIChestCtrl>();
        controller = &chests;
        // The cards already exist inside the controller, so wireChest fills them in place through
        // a reference.
        for (int i = 0; i < UIChestCtrl::kChests; ++i) wireChest(*root, chests.chests[static_cast<std::size_t>(i)], i);
        // The paths are added in order, clock_0 to clock_5, so a face's index in clockImages
        // matches the number in its name.
        for (int f = 0; f < kClockFaces; ++f) chests.clockImages.push_back("ui/shop/clock_" + std::to_string(f));
        chests.ensureVisible = at.partOf<engine::ScrollList>("List");
        chests.cardMng = viewer;
        chests.KeyCounter = at.partOf<engine::Text>("Keys/Value");
        chests.NutCounter = at.partOf<engine::Text>("Nuts/Value");

        // The daily chest is optional: without its part, dailyController stays null and the rest
        // of the market is still built.
        if (engine::GameObject* dailyObject = at.part("Daily")) {
            auto& daily = dailyObject->addComponent<UIDailyChestCtrl>();
            dailyController = &daily;
            UIDailyChestCtrl::DailyChestCard& d = daily.dailyChest;
            d.Box = dailyObject;
            d.particlesObject = at.part("Daily/Particles");
            d.chestImage = at.partOf<engine::Image>("Daily/ChestImage");
            d.chestClose = "ui/chests/daily_closed";
            d.chestOpen = "ui/chests/daily_open";
            d.CardNumbers = at.partOf<engine::Text>("Daily/Reward/CardNumbers");
            d.Title = at.partOf<engine::Text>("Daily/Title");
            d.Timer = at.partOf<engine::Text>("Daily/TimeObject/Timer");
            d.TimeObject = at.part("Daily/TimeObject");
            d.ExplosionChest = at.part("Daily/Explosion");
            // This is the same text the chest list writes to, so both controllers show the nuts in
            // one place. It is copied from chests, which must have its NutCounter set before this
            // point.
            daily.NutCounter = chests.NutCounter;
            daily.cardMng = viewer;
        }
    });
    // Back (Escape, B) leaves, unless the cards are being taken: leaving then would keep the
    // cards taken so far and deal the chest again.
    engine::Ref<UIChestCtrl> chests(controller);
    // The back handler outlives this function, so it captures copies of these references instead
    // of the local pointers. This one is null when there is no daily chest.
    engine::Ref<UIDailyChestCtrl> daily(dailyController);
    UIKit::openScreen(
        *root,
        [chests, daily] {
            // A missing daily chest does not block leaving, because the inner test is then false.
            // While either controller is dealing, the press is simply ignored, and a later one
            // works once dealing is over.
            if (chests && !chests->dealing() && !(daily && daily->dealing())) chests->GoBack();
        },
        at.part("Daily/ChestImage"));
}
