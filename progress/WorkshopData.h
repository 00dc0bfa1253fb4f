#pragma once
// The workshop's table: for each of the four power-ups a title and five levels (pictures,
// description and price of each), and the two riders that can be bought. What a level does
// in the run is the run tuning's business; the record holds the level owned.
#include <array>
#include <string>

#include "progress/TrScriptableObject.h"

class WorkshopData : public TrScriptableObject {
public:
    struct WorkshopLevel {
        std::string GridBackground;    // image of the grid cell at this level
        std::string GridStart;         // level marker of the grid cell
        std::string PanelPowerImage;   // power-up picture of the detail panel
        std::string PanelTimerImage;   // duration picture of the detail panel
        std::string PanelDescription;  // string id of the level's description
        std::string PanelStart;        // level marker of the detail panel
        int PanelBuyNuts = 0;          // price of buying this level

        template <class V> void fields(V& v) {
            v("GridBackground", GridBackground);
            v("GridStart", GridStart);
            v("PanelPowerImage", PanelPowerImage);
            v("PanelTimerImage", PanelTimerImage);
            v("PanelDescription", PanelDescription);
            v("PanelStart", PanelStart);
            v("PanelBuyNuts", PanelBuyNuts);
        }
    };

    struct CharacterData {
        std::string Title;  // string id
        std::string GridBackground;
        std::string PanelPowerImage;
        std::string PanelDescription;  // string id
        int PanelBuyNuts = 0;          // paid once
        std::string BigSideImage;

        template <class V> void fields(V& v) {
            v("Title", Title);
            v("GridBackground", GridBackground);
            v("PanelPowerImage", PanelPowerImage);
            v("PanelDescription", PanelDescription);
            v("PanelBuyNuts", PanelBuyNuts);
            v("BigSideImage", BigSideImage);
        }
    };

    static constexpr std::size_t kLevels = 5;
    using Levels = std::array<WorkshopLevel, kLevels>;

    std::string TurboTitle;
    Levels TurboLevels;
    std::string BulletTimeTitle;
    Levels BulletTimeLevels;  // only levels 0-2 can be bought
    std::string StartTurboTitle;
    Levels StartTurboLevels;
    std::string MagnetTitle;
    Levels MagnetLevels;
    CharacterData TuliData;
    CharacterData WadoData;

    std::string TrPrefix() const override { return "WorkshopData"; }
    // Registers one text and answers the id the field must hold: an id stays as it is, a
    // new text becomes "WorkshopData" + gIdx. The text itself when the translation table is
    // missing.
    std::string ProcessString(const std::string& stringId, int gIdx);
    // Registers every text, numbered from 0: TurboTitle, the turbo levels' descriptions,
    // BulletTimeTitle, its levels, StartTurboTitle, its levels, MagnetTitle, its levels,
    // then Tuli's title and description and Wado's (WorkshopData0 ... WorkshopData27).
    void TrUpdate() override;

    template <class V> void fields(V& v) {
        v("TurboTitle", TurboTitle);
        v("TurboLevels", TurboLevels);
        v("BulletTimeTitle", BulletTimeTitle);
        v("BulletTimeLevels", BulletTimeLevels);
        v("StartTurboTitle", StartTurboTitle);
        v("StartTurboLevels", StartTurboLevels);
        v("MagnetTitle", MagnetTitle);
        v("MagnetLevels", MagnetLevels);
        v("TuliData", TuliData);
        v("WadoData", WadoData);
    }

    static constexpr const char* kResource = "ui/workshop";
    // The workshop table of the current world's content, read once per world. nullptr (after
    // one log line) when it is missing or unreadable.
    static const WorkshopData* Load();
};
