#pragma once
// The scenes the scene service shows, and the scene each one loads.
#include <string_view>

enum SceneNames : int {
    SN_PREINTRO = 0,  // the launch scene is only entered at start: asking for it shows the menu
    SN_INTRO,
    SN_LOADING,
    SN_PLAYSCREEN,
    SN_WORKSHOP,
    SN_CREDITS,
    SN_SCORE,
    SN_CHEST,
};

// The scene name a value loads; any value outside the table gives the main menu.
constexpr std::string_view sceneNameOf(SceneNames scene) {
    switch (scene) {
        case SN_LOADING: return "Loading";
        case SN_PLAYSCREEN: return "PlayScene";
        case SN_WORKSHOP: return "WorkShop";
        case SN_CREDITS: return "Credits";
        case SN_SCORE: return "Score";
        case SN_CHEST: return "ChestMarket";
        case SN_PREINTRO:
        case SN_INTRO:
        default: return "Intro";
    }
}

// The launch scene's own name, never shown again once the menu opens.
inline constexpr std::string_view kLaunchSceneName = "PreIntro";
