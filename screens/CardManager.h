#pragma once
// The card viewer of the chest screens: shows the dealt cards one at a time. Each card comes
// in face down, grows to its size, turns over to show its face and the pieces (or nuts) it
// holds; a card that pays nuts instead of pieces turns back to show the nut picture. A tap on
// the shown card reports it (onCardTapped with its index) and brings the next; after the last
// one the viewer closes. The viewer starts when its object is enabled.
//
// The turn over is a rotation about the vertical axis, drawn on the flat card as its width.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/CallbackList.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CardManager : public engine::Behaviour {
public:
    struct cardData {
        std::string Face;  // the card's picture
        int itemIndex = -1;  // item of the chest table; -1 a nut card
        int pieces = 0;      // pieces of the item, or nuts
        bool ToNuts = false;  // the item was complete: the card pays nuts
        std::string title;    // string id of what the card holds, shown under it
    };

    static constexpr float kGrowSeconds = 1;
    static constexpr float kTurnSeconds = 0.25f;

    std::vector<cardData> cardsData;
    std::string BackSprite = "ui/cards/card_back";
    std::string NutSprite = "ui/cards/card_nuts";
    engine::Ref<engine::GameObject> Back;   // the two sides
    engine::Ref<engine::GameObject> Face;
    engine::Ref<engine::Button> CardButton;
    engine::Ref<engine::Text> piecesLeft;
    engine::Ref<engine::Text> piecesRight;
    engine::Ref<engine::Image> BackImage;
    engine::Ref<engine::Image> FaceImage;
    engine::Ref<engine::Text> cardTitle;  // the name of what the shown card holds
    engine::CallbackList<int> onCardTapped;
    int currentCardIndex = 0;

    CardManager();

    void onEnable() override;
    void onDisable() override;

    void ShowNextCar();
    void FlipPosition();
    void EndFlip();
    void UnflipPosition();
    void EndUnflip();
    // The card button: the shown card is taken.
    void TapOverCar();

    // The card's turn about the vertical axis, in degrees (0 back in front, 180 face).
    float cardAngle() const { return angle_; }
    bool faceShown() const;
    bool cardUsable() const;

private:
    void turnTo(float angle, float duration, float delay, void (CardManager::*then)());
    void setAngle(float angle);
    float angle_ = 0;
    // While cards are dealt the arrows stay on the card: the chests behind the veil are out
    // of reach until the last card is taken.
    std::uint64_t focusLayer_ = 0;
};
