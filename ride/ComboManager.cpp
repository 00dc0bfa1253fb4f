/*
 * Follows one jump at a time from take-off to landing and shows it in one of two captions. A
 * take-off resets the trick list, later events add a pose and a growing turn, and a caption is
 * claimed only once there is something worth showing. A good landing adds the turn as a trick,
 * looks the list up in the combo table and pays the tally; a bad one pays nothing. Take-off must
 * come first, since a pose arriving on an empty list is not stored.
 */
#include "ride/ComboManager.h"

#include "progress/Translation.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/scene/World.h"

namespace {
// A jump is worth judging once it holds a second trick or has turned past this.
constexpr int kShownDegrees = 60;
}  // namespace

ComboManager* ComboManager::instance() {
    return engine::World::hasCurrent() ? engine::World::current().instance<ComboManager>() : nullptr;
}

void ComboManager::awake() {
    engine::World& world = engine::World::current();
    world.registerInstance(*this);
    nuts = world.findObjectOfType<recollectNuts>();
    for (auto& c : combosName)
        if (c) c->initialize({kCaptionWidth, kCaptionHeight});
}

// --- events ---------------------------------------------------------------------------

bool ComboManager::hasComboContent() const {
    return comboPlayingList.size() >= 2 || (comboPlayingList.size() == 1 && currentDegrees > kShownDegrees);
}

// The two landings are verdicts and return before any trick is added. A take-off leaves one trick
// in the list, so the caption first appears with the pose that makes it two, or from setDegrees
// once the turn is large enough.
void ComboManager::setCombo(ComboEnum combo) {
    if (combo == ComboEnum::CE_CAR_LAND_BAD) {
        if (hasComboContent()) badCombo();
        return;
    }
    if (combo == ComboEnum::CE_CAR_LAND_GOOD) {
        if (hasComboContent()) goodCombo();
        return;
    }
    isComboChange = false;
    addComboToList(combo);
    if (comboPlayingList.size() > 1 && isComboChange) {
        printComboText();
        showTexts();
    }
}

void ComboManager::setDegrees(int degrees) {
    currentDegrees = degrees;
    // The list is empty before the first take-off and after a good landing, so a late turn report
    // cannot open a caption then.
    if (degrees > kShownDegrees && !comboPlayingList.empty()) {
        printComboText();
        showTexts();
    }
}

void ComboManager::addComboToList(ComboEnum combo) {
    if (isComboDirection(combo)) {
        // Makes the next printed text claim the other caption rather than overwrite the one in
        // use.
        isInitialize = false;
        currentDegrees = 0;
        currentTagCombo.clear();
        comboPlayingList.clear();
        powerUpPlayingList.clear();
        // Set before the tags are built, because a pose's tag is looked up together with the
        // direction. The power-up tag is appended first so that it heads the caption.
        currentDirection = combo;
        comboPlayingList.push_back(combo);
        addPowerUpTag();
        addComboTag(combo);
        isComboChange = true;
    } else if (!comboPlayingList.empty() && !isComboPose(comboPlayingList.back())) {
        // One pose per jump: once the list ends in a pose nothing more is stored.
        comboPlayingList.push_back(combo);
        addComboTag(combo);
        isComboChange = true;
    }
    currentPose = isComboPose(combo) ? combo : ComboEnum::NONE;
}

// --- caption text ---------------------------------------------------------------------

void ComboManager::appendTag(const std::string& key) {
    if (!currentTagCombo.empty()) currentTagCombo += " + ";
    currentTagCombo += translate(key);
}

void ComboManager::addPowerUpTag() {
    DataGame* dataGame = DataGame::GetInstance();
    // Only the first active power-up that is not a rider is recorded; the loop stops there, so a
    // jump holds at most one.
    powerUps = dataGame->getPowerUpsActive();
    for (const DataGame::PowerUpBase& p : powerUps) {
        // Riders are modelled as power-ups but are not part of a trick.
        if (p.type == DataGame::PT_FIRST_CHARACTER || p.type == DataGame::PT_SECOND_CHARACTER) continue;
        powerUpPlayingList.push_back(p.type);
        appendTag(data ? data->getNamePowerUpTag(p.type) : std::string());
        break;
    }
}

void ComboManager::addComboTag(ComboEnum tag) {
    appendTag(data ? data->getNameComboTag(tag, currentDirection) : std::string());
}

void ComboManager::addTurnToList() {
    // The bands start 20 degrees short of the full turn: 160 adds nothing, 161 to 340 counts as
    // 180, 350 counts as 360, and anything above 700 as 720.
    if (currentDegrees <= 160) return;
    ComboEnum turn = currentDegrees <= 340   ? ComboEnum::CE_TURN_180
                     : currentDegrees <= 520 ? ComboEnum::CE_TURN_360
                     : currentDegrees <= 700 ? ComboEnum::CE_TURN_540
                                             : ComboEnum::CE_TURN_720;
    comboPlayingList.push_back(turn);
}

void ComboManager::printComboText() {
    checkInitializeCombo();
    std::string text = currentTagCombo;
    if (currentDegrees > kShownDegrees) text += " + " + engine::formatInt(currentDegrees);
    if (auto* c = caption(currentTextShowing)) c->setTagCombo(text);
}

// --- the two captions -------------------------------------------------------------------

comboTextBehaviour* ComboManager::caption(int index) {
    comboTextBehaviour* c =
        index >= 0 && index < static_cast<int>(combosName.size()) ? combosName[static_cast<std::size_t>(index)].get()
                                                                   : nullptr;
    if (!c && !reportedMissingCaption_) {
        reportedMissingCaption_ = true;
        engine::log::error("ComboManager: caption {} is not set", index);
    }
    return c;
}

void ComboManager::checkInitializeCombo() {
    if (isInitialize) return;
    isInitialize = true;
    // A caption shown for a jump that never got its verdict (it took off again in the air, or
    // its turn fell back under what is shown before it landed) would stay where it is for
    // good, under the next caption that slides in over it.
    const bool previousLeftShowing = isShowingText && !isFirstTextShowing;
    // The first combo starts from -1 and takes the second branch, giving caption 0; after that the
    // two alternate 1, 0, 1.
    if (currentTextShowing == 0) {
        currentTextShowing = 1;
        oldTextShowing = 0;
    } else {
        currentTextShowing = 0;
        oldTextShowing = 1;
    }
    if (auto* c = caption(currentTextShowing)) c->positionInitial();
    if (isFirstTextShowing) {
        if (auto* old = caption(oldTextShowing)) old->moveNextPosition();
    } else if (previousLeftShowing) {
        if (auto* old = caption(oldTextShowing)) old->leaveUnfinished();
    }
    isShowingText = false;
    isFirstTextShowing = false;
}

void ComboManager::showTexts() {
    if (isShowingText) return;
    isShowingText = true;
    if (auto* c = caption(currentTextShowing)) c->showText();
}

// --- landing ----------------------------------------------------------------------------

void ComboManager::goodCombo() {
    // The turn has to be in the list before comboFinal, which matches the table on the complete
    // set of tricks.
    addTurnToList();
    comboFinal();
    if (auto* c = caption(currentTextShowing)) {
        c->setColor(true);
        c->scaleUpTexts();
    }
    isFirstTextShowing = true;
    if (auto* c = caption(currentTextShowing)) c->hideTexts(true);
    // An empty list has no combo content, so a second landing event for the same jump pays
    // nothing.
    comboPlayingList.clear();
}

void ComboManager::badCombo() {
    if (auto* c = caption(currentTextShowing)) {
        c->setColor(false);
        c->scaleUpTexts();
    }
    isFirstTextShowing = true;
    if (auto* c = caption(currentTextShowing)) c->hideTexts(false);
}

void ComboManager::comboFinal() {
    int index = getIndexPose();
    std::string key;
    float score = 0;
    if (data) {
        // This call sets the table's score on a match, so it has to run before getCurrentScore.
        key = data->getNameComboFinal(comboPlayingList, index, numberCharacters, powerUpPlayingList);
        score = static_cast<float>(data->getCurrentScore());
    } else {
        engine::log::error("ComboManager: no combo table");
    }
    // The tally gets the product cut to whole nuts, while the caption formats it uncut: a
    // multiplier of 1.5 on 25 points makes 37.5 and pays 37.
    float points = pointsMultiplier * score;
    if (auto* tally = nuts.get())
        tally->addCoins(static_cast<int>(points));
    else
        engine::log::error("ComboManager: no nut tally to pay {} into", engine::formatFloat(points));
    engine::log::info("Nuts COMBOFINAL " + engine::formatFloat(points));
    if (auto* c = caption(currentTextShowing)) c->setFinalTextCombo(translate(key), engine::formatFloat(points));
}

int ComboManager::getIndexPose() const {
    // The index follows CombosData::comboOrder. CE_LEFT is 4 - 2 = 2, so a forward jump gives 2
    // and a backward one 6; without a pose it is 8.
    if (!isComboPose(currentPose)) return CombosData::kWithoutPoseIndex;
    int pose = static_cast<int>(currentPose) - static_cast<int>(ComboEnum::CE_UP);  // 0..3
    return currentDirection == ComboEnum::CE_JUMP_BACKWARD ? 4 + pose : pose;
}

std::string ComboManager::translate(const std::string& key) const {
    return Translation::GetInstance()->getString(key);
}
