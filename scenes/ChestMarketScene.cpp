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

// The object at `path` under `root`, or nullptr with one log line naming it.
engine::GameObject* part(engine::GameObject& root, const std::string& path) {
    engine::Transform* t = root.transform().find(path);
    if (!t) {
        engine::log::error("ChestMarket: the layout has no {}", path);
        return nullptr;
    }
    return &t->gameObject();
}
template <class C> C* partOf(engine::GameObject& root, const std::string& path) {
    engine::GameObject* go = part(root, path);
    return go ? go->getComponent<C>() : nullptr;
}

void wireChest(engine::GameObject& root, UIChestCtrl::ChestCard& c, int i) {
    const std::string box = "List/Content/Box" + std::to_string(i);
    c.Box = part(root, box);
    c.particlesObject = part(root, box + "/Particles");
    c.chestImage = partOf<engine::Image>(root, box + "/ChestImage");
    c.chestClose = "ui/chests/chest" + std::to_string(i) + "_closed";
    c.chestOpen = "ui/chests/chest" + std::to_string(i) + "_open";
    c.CardNumbers = partOf<engine::Text>(root, box + "/Cards/CardNumbers");
    c.Title = partOf<engine::Text>(root, box + "/Title");
    c.TimeObject = part(root, box + "/TimeObject");
    c.Timer = partOf<engine::Text>(root, box + "/TimeObject/Timer");
    c.keyButton = part(root, box + "/KeyButton");
    c.OpenButton = part(root, box + "/OpenButton");
    c.VideoButton = partOf<engine::Button>(root, box + "/OpenButton/VideoButton");
    c.NutsButton = partOf<engine::Button>(root, box + "/OpenButton/NutsButton");
    c.NutsButtonText = partOf<engine::Text>(root, box + "/OpenButton/NutsButton/Text");
    c.Shadow = partOf<engine::Image>(root, box + "/Shadow");
    c.ShadowText = partOf<engine::Text>(root, box + "/Shadow/ShadowText");
    c.Clock = partOf<engine::Image>(root, box + "/Clock");
    c.NoKeysMsg = part(root, box + "/NoKeysMsg");
    c.ExplosionChest = part(root, box + "/Explosion");
}

void wireViewer(engine::GameObject& root, CardManager& viewer) {
    viewer.Back = part(root, "CardViewer/Card/Back");
    viewer.Face = part(root, "CardViewer/Card/Face");
    viewer.CardButton = partOf<engine::Button>(root, "CardViewer/Card");
    viewer.BackImage = partOf<engine::Image>(root, "CardViewer/Card/Back/BackImage");
    viewer.FaceImage = partOf<engine::Image>(root, "CardViewer/Card/Face/FaceImage");
    viewer.piecesLeft = partOf<engine::Text>(root, "CardViewer/Card/Face/PiecesLeft");
    viewer.piecesRight = partOf<engine::Text>(root, "CardViewer/Card/Face/PiecesRight");
    viewer.cardTitle = partOf<engine::Text>(root, "CardViewer/CardTitle");
}

}  // namespace

void buildChestMarketScene(engine::World& world) {
    startLongLivedServices();
    engine::Time::setTargetFrameRate(30);
    engine::GameObject* root = UIKit::loadLayout(world, kLayout);
    if (!root) {
        engine::log::error("ChestMarket: no layout at {}; the screen is empty", kLayout);
        return;
    }
    UIChestCtrl* controller = nullptr;
    UIDailyChestCtrl* dailyController = nullptr;
    world.build([&] {
        root->addComponent<UIChestTracker>();
        engine::GameObject* viewerObject = part(*root, "CardViewer");
        CardManager* viewer = viewerObject ? &viewerObject->addComponent<CardManager>() : nullptr;
        if (viewer) wireViewer(*root, *viewer);

        auto& chests = root->addComponent<UIChestCtrl>();
        controller = &chests;
        for (int i = 0; i < UIChestCtrl::kChests; ++i) wireChest(*root, chests.chests[static_cast<std::size_t>(i)], i);
        for (int f = 0; f < kClockFaces; ++f) chests.clockImages.push_back("ui/shop/clock_" + std::to_string(f));
        chests.ensureVisible = partOf<engine::ScrollList>(*root, "List");
        chests.cardMng = viewer;
        chests.KeyCounter = partOf<engine::Text>(*root, "Keys/Value");
        chests.NutCounter = partOf<engine::Text>(*root, "Nuts/Value");

        if (engine::GameObject* dailyObject = part(*root, "Daily")) {
            auto& daily = dailyObject->addComponent<UIDailyChestCtrl>();
            dailyController = &daily;
            UIDailyChestCtrl::DailyChestCard& d = daily.dailyChest;
            d.Box = dailyObject;
            d.particlesObject = part(*root, "Daily/Particles");
            d.chestImage = partOf<engine::Image>(*root, "Daily/ChestImage");
            d.chestClose = "ui/chests/daily_closed";
            d.chestOpen = "ui/chests/daily_open";
            d.CardNumbers = partOf<engine::Text>(*root, "Daily/Reward/CardNumbers");
            d.Title = partOf<engine::Text>(*root, "Daily/Title");
            d.Timer = partOf<engine::Text>(*root, "Daily/TimeObject/Timer");
            d.TimeObject = part(*root, "Daily/TimeObject");
            d.ExplosionChest = part(*root, "Daily/Explosion");
            daily.NutCounter = chests.NutCounter;
            daily.cardMng = viewer;
        }
    });
    // Back (Escape, B) leaves, unless the cards are being taken: leaving then would keep the
    // cards taken so far and deal the chest again.
    engine::Ref<UIChestCtrl> chests(controller);
    engine::Ref<UIDailyChestCtrl> daily(dailyController);
    UIKit::openScreen(
        *root,
        [chests, daily] {
            if (chests && !chests->dealing() && !(daily && daily->dealing())) chests->GoBack();
        },
        part(*root, "Daily/ChestImage"));
}
