#pragma once
// The combo table: what each jump is called and what it pays. Its names are translation ids.
//
// Eight lists hold the final combos of a jump with a pose (by direction and pose); the ninth,
// withoutPose, holds the combos of a jump without a pose and every tag shown while the jump
// lasts: single tricks, single power-ups and [pose, direction] pairs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/TrScriptableObject.h"
#include "ride/ComboEnum.h"
#include "ride/DataGame.h"

class CombosData : public TrScriptableObject {
public:
    struct Combo {
        std::string name;                              // translation id of the display name
        std::vector<ComboEnum> comboArray;             // the tricks that make up the entry
        std::vector<DataGame::powerUpType> powerUp;    // power-ups the entry requires
        int oneCharacter = 0;                          // points with the title character alone
        int twoCharacter = 0;                          // with two riders
        int thirdCharacter = 0;                        // with three riders
    };
    using ComboList = std::vector<Combo>;

    ComboList poseDisco;   // forward jump, upward pose
    ComboList posePirata;  // forward jump, downward pose
    ComboList poseTe;      // forward jump, leftward pose
    ComboList poseSleep;   // forward jump, rightward pose
    ComboList poseMusic;   // backward jump, upward pose
    ComboList poseSelfie;  // backward jump, downward pose
    ComboList poseCircus;  // backward jump, leftward pose
    ComboList poseArtist;  // backward jump, rightward pose
    ComboList withoutPose;
    // The nine lists above, in that order; rebuilt by crossList, never stored.
    std::vector<ComboList*> comboOrder;
    // Points of the last entry matched by getNameComboFinal.
    int score = 0;

    static constexpr int kWithoutPoseIndex = 8;

    CombosData() = default;
    // A copy holds its own lists; its comboOrder is rebuilt on first use.
    CombosData(const CombosData& other);
    CombosData& operator=(const CombosData& other);

    // Tag of one trick of a jump going in `direction`; a pose is named per direction.
    std::string getNameComboTag(ComboEnum tag, ComboEnum direction) const;
    std::string getNamePowerUpTag(DataGame::powerUpType type) const;
    // The first entry of list `indexList` that holds the jump's tricks (in any order) and the
    // recorded power-up; sets `score` to its points for `numCharacters` riders. "" and `score`
    // unchanged when nothing matches.
    std::string getNameComboFinal(const std::vector<ComboEnum>& list, int indexList, int numCharacters,
                                  const std::vector<DataGame::powerUpType>& typePowerup);
    void getScoreNumberCharacters(const Combo& combo, int num);
    int getCurrentScore() const { return score; }
    void crossList();

    std::string TrPrefix() const override { return "CombosData"; }
    // Gives every entry the id "CombosData_<list>_<entry>" in comboOrder's numbering.
    void TrUpdate() override;

    // Overlays the table from JSON text; missing keys keep their values, a bad file logs one
    // line and changes nothing.
    bool loadFromJson(std::string_view jsonText);
    // The same from a content resource ("combos").
    bool loadFromResource(std::string_view path);

    static std::optional<ComboEnum> comboFromName(std::string_view name);

private:
    // The translation table's registration of one text; answers the id the field keeps.
};
