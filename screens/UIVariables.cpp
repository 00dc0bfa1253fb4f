/*
 * Runs the menu's options, language choice, quest rows, page links and notification marks, with
 * the save record as their common state. start() loads the quest table and page addresses and
 * brings every widget in line with the record; after that the handlers change the record and
 * redraw what depends on it. Two flows take several steps: the options open only through the
 * parental gate's answer, and removing a quest goes from question to payment to replacement, with
 * questNumber carrying the row between them. Only the chest mark is checked every frame.
 */
#include "screens/UIVariables.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/DateTimeText.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Display.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "progress/QuestData.h"
#include "progress/SGamePackageSaveNew.h"
#include "progress/SSaveLoad.h"
#include "progress/Translation.h"
#include "progress/WorkshopData.h"
#include "screens/UIAnimatorCtr.h"
#include "services/CheckParental.h"
#include "services/SSoundManager.h"
#include "services/UIKit.h"
#include "services/UIMessageBox.h"

namespace {

SGamePackageSaveNew& save() { return *SGamePackageSaveNew::GetInstance(); }
constexpr engine::Vector2 kPageSpacing{500, 130};  // between the page buttons' centres
std::string tr(const char* id) { return Translation::GetInstance()->getString(id); }

// A moment kept in the record; one that cannot be read counts as now, as on loading.
engine::DateTime momentOf(const std::string& text, bool& unreadable) {
    // The flag is raised here but never lowered, so the caller has to start it at false.
    if (auto t = engine::parseDateTime(text)) return *t;
    unreadable = true;
    return SGamePackageSaveNew::now();
}

}  // namespace

UIVariables::UIVariables() {
    expose("OpenParentalControl", &UIVariables::OpenParentalControl);
    expose("OpenOptionPopup", &UIVariables::OpenOptionPopup);
    expose("SetupOptionPopup", &UIVariables::SetupOptionPopup);
    expose("SetSFXVolumen", &UIVariables::SetSFXVolumen);
    expose("SetMusicVolumen", &UIVariables::SetMusicVolumen);
    expose("SetFullscreen", &UIVariables::SetFullscreen);
    expose("TermAndCondition", &UIVariables::TermAndCondition);
    expose("PrivacyPolicy", &UIVariables::PrivacyPolicy);
    expose("MoerApps", &UIVariables::MoerApps);
    expose("Facebook", &UIVariables::Facebook);
    expose("Twitter", &UIVariables::Twitter);
    expose("KipuWeb", &UIVariables::KipuWeb);
    expose("EditUserConsent", &UIVariables::EditUserConsent);
    expose("SetupLanguagePopup", &UIVariables::SetupLanguagePopup);
    expose("onLanguagePress", &UIVariables::onLanguagePress);
    expose("toggleLanguage", &UIVariables::toggleLanguage);
    expose("selectLanguage", &UIVariables::selectLanguage);
    expose("SetupLanguageButtons", &UIVariables::SetupLanguageButtons);
    expose("SetupQuest", &UIVariables::SetupQuest);
    expose("AskRemoveQuest", &UIVariables::AskRemoveQuest);
    expose("RemoveQuestYes", &UIVariables::RemoveQuestYes);
    expose("RemoveQuestNo", &UIVariables::RemoveQuestNo);
    expose("RemoveQuest", &UIVariables::RemoveQuest);
    expose("SetupNotification", &UIVariables::SetupNotification);
    expose("toggleKipuNotification", &UIVariables::toggleKipuNotification);
}

void UIVariables::start() {
    // Must come before the setup calls, since SetupQuest() returns at once without a quest table;
    // a table that was set beforehand is kept.
    if (!_questData) _questData = QuestData::Load();
    loadPages();
    if (CheckParental* gate = ParentalControl.get()) gate->gameObject().setActive(false);
    SetupNotification();
    SetupLanguagePopup();
    SetupLanguageButtons();
    SetupQuest();
    SetupOptionPopup();
    SetupCounters();
    // Set without notifying, so that showing the current display mode is not taken for a request
    // to change it.
    if (engine::Toggle* t = fullscreenToggle.get())
        t->setIsOnWithoutNotify(gameObject().world().service<engine::Display>().fullscreen());
}

void UIVariables::update() {
    if (engine::GameObject* mark = ChestNotification.get()) {
        // A chest becomes ready merely by time passing, with no event to react to, so it is tested
        // every frame; the mark is touched only when the answer changes.
        bool ready = chestReady();
        if (mark->activeSelf() != ready) mark->setActive(ready);
    }
}

// --- the parental gate and the options popup ----------------------------------------------

void UIVariables::OpenParentalControl() {
    CheckParental* gate = ParentalControl.get();
    if (!gate) {
        engine::log::error("UIVariables: no parental gate before the options");
        return;
    }
    // One subscription at a time: a gate left by a wrong answer or by back keeps the last one.
    gate->answerOK.removeOwner(this);
    // The second argument names the owner, which is what removeOwner(this) goes by when it takes
    // the subscription off again.
    gate->answerOK.add([this] { OpenOptionPopup(); }, this);
    gate->show();
}

void UIVariables::OpenOptionPopup() {
    if (CheckParental* gate = ParentalControl.get()) {
        // The gate has done its work once answered: the subscription goes, so another use of the
        // gate cannot open the options by itself. Listeners of ParentalControlCorrect run last and
        // find the sliders already set.
        gate->answerOK.removeOwner(this);
        gate->gameObject().setActive(false);
    }
    SetupOptionPopup();
    ParentalControlCorrect.invoke();
}

void UIVariables::SetupOptionPopup() {
    SGamePackageSaveNew& s = save();
    SSoundManager* sound = SSoundManager::GetInstance();
    // The sliders are moved without notifying, as their values come from the record and need no
    // writing back. The sound manager gets each volume even when its slider is missing.
    if (engine::Slider* fx = OptionPopup.sfxVolumen.get()) fx->setValueWithoutNotify(s.sfxVolumen);
    sound->setVolumeFX(s.sfxVolumen);
    if (engine::Slider* music = OptionPopup.musicVolumen.get()) music->setValueWithoutNotify(s.musicVolumen);
    sound->setVolumeMusic(s.musicVolumen);
}

void UIVariables::SetSFXVolumen() {
    engine::Slider* fx = OptionPopup.sfxVolumen.get();
    if (!fx) return;
    SSoundManager::GetInstance()->setVolumeFX(fx->value());
    // Changes the record in memory only; the new volume outlasts the session once something else
    // calls SSaveLoad::save(). SetMusicVolumen() works the same way.
    save().sfxVolumen = fx->value();
}

void UIVariables::SetMusicVolumen() {
    engine::Slider* music = OptionPopup.musicVolumen.get();
    if (!music) return;
    SSoundManager::GetInstance()->setVolumeMusic(music->value());
    save().musicVolumen = music->value();
}

void UIVariables::SetFullscreen(bool on) { gameObject().world().service<engine::Display>().setFullscreen(on); }

// --- the maker's pages ---------------------------------------------------------------------------

void UIVariables::loadPages() {
    if (auto text = gameObject().world().resources().loadText(kPagesResource)) {
        if (!engine::json::overlay(pages, *text, kPagesResource).ok)
            engine::log::error("UIVariables: the page addresses at '{}' are damaged", kPagesResource);
    } else {
        engine::log::warning("UIVariables: no page addresses at '{}'", kPagesResource);
    }
    // On a desktop there is no app store page for "more games".
    const std::string* addresses[6] = {&pages.termsOfUse, &pages.privacyPolicy, nullptr,
                                       &pages.facebook,   &pages.twitter,       &pages.web};
    std::vector<engine::RectTransform*> shown;
    // Button i belongs to address i, so pageButtons must keep the order of the list above and hold
    // no more than its six entries. The null at index 2 keeps that button hidden whatever the
    // loaded text says.
    for (std::size_t i = 0; i < pageButtons.size(); ++i) {
        engine::GameObject* b = pageButtons[i].get();
        if (!b) continue;
        bool has = addresses[i] && !addresses[i]->empty();
        b->setActive(has);
        if (auto* r = b->getComponent<engine::RectTransform>(); r && has) shown.push_back(r);
    }
    // The pages there are, side by side in rows of three, without gaps for those there are not.
    const int rows = shown.size() > 3 ? 2 : 1;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Each row is centred on its own count. With five pages the first row has x = -500, 0, 500
        // at y = 65; page index 4 falls in row 1, where inRow is 2, and gets x = (1 - 0.5) * 500 =
        // 250 and y = -65.
        const int row = static_cast<int>(i) / 3, inRow = std::min<int>(3, static_cast<int>(shown.size()) - row * 3);
        const float x = (static_cast<float>(static_cast<int>(i) % 3) - static_cast<float>(inRow - 1) / 2) * kPageSpacing.x;
        const float y = rows == 1 ? 0 : (row == 0 ? 0.5f : -0.5f) * kPageSpacing.y;
        shown[i]->anchoredPosition = {x, y};
    }
}

void UIVariables::openPage(const std::string& address) {
    // An address that was not loaded is empty, and pressing its button then does nothing.
    if (address.empty()) return;
    gameObject().world().service<engine::Browser>().open(address);
}

void UIVariables::TermAndCondition() { openPage(pages.termsOfUse); }
void UIVariables::PrivacyPolicy() { openPage(pages.privacyPolicy); }
void UIVariables::MoerApps() {}  // the app stores' pages are for phones only
void UIVariables::Facebook() { openPage(pages.facebook); }
void UIVariables::Twitter() { openPage(pages.twitter); }
void UIVariables::KipuWeb() { openPage(pages.web); }

// --- language --------------------------------------------------------------------------------

engine::GameObject* UIVariables::findLanguageChoice(const std::string& code) const {
    // The object of a choice has to bear the language code as its name. The popup's own children
    // are searched when there is a group, otherwise the lookup goes by name alone.
    if (engine::ToggleGroup* group = LanguagePopup.get()) return UIKit::child(&group->gameObject(), code);
    return engine::GameObject::Find(code);
}

void UIVariables::SetupLanguagePopup() {
    const std::string code = Translation::GetInstance()->getSystemLanguage();
    engine::GameObject* choice = findLanguageChoice(code);
    auto* toggle = choice ? choice->getComponent<engine::Toggle>() : nullptr;
    if (!toggle) return;  // no choice of that name: the choices stay as they are
    // Marked without changing the language again, and quietly (no click as the menu opens).
    toggle->onValueChanged.setPersistentListenerEnabled(0, false);
    toggle->onValueChanged.setPersistentListenerEnabled(1, false);
    toggle->setIsOn(true);
    toggle->onValueChanged.setPersistentListenerEnabled(0, true);
    toggle->onValueChanged.setPersistentListenerEnabled(1, true);
}

void UIVariables::toggleLanguage() {
    SGamePackageSaveNew& s = save();
    // Switches between 1 and 2, with an unset value of 0 or less going to 1: so 0 becomes 1, then
    // 2, then 1 again. A value above 2 is left as it is.
    if (s.languageSystem <= 0 || s.languageSystem == 2) s.languageSystem = 1;
    else if (s.languageSystem == 1) s.languageSystem = 2;
    SSaveLoad::save();
    SetupLanguageButtons();
}

void UIVariables::selectLanguage(const std::string& code) {
    engine::GameObject* choice = findLanguageChoice(code);
    auto* toggle = choice ? choice->getComponent<engine::Toggle>() : nullptr;
    // Changing the choice can also call this for the toggle that went off; without this test the
    // old language could be selected again.
    if (toggle && !toggle->isOn()) return;  // the choice the group turned off
    int value = Translation::choiceFor(code);
    if (value < 0) {
        engine::log::error("UIVariables: no language '{}'", code);
        return;
    }
    SGamePackageSaveNew& s = save();
    // Choosing the current language again ends here, with no save and no redrawing.
    if (s.languageSystem == value) return;
    s.languageSystem = value;
    SSaveLoad::save();
    SetupLanguageButtons();
}

void UIVariables::SetupLanguageButtons() {
    // The language is reset first because the steps after it fetch their texts in the new one. The
    // quest rows come last: their descriptions are looked up from the quest table, so SetupQuest()
    // has to write them again.
    Translation::GetInstance()->resetLanguage(gameObject());
    UIKit::retranslate(gameObject());  // the closed popups too
    SetupQuest();
}

// --- quests ------------------------------------------------------------------------------------

bool UIVariables::questRemovable(const std::string& startTime) {
    auto start = engine::parseDateTime(startTime);
    // A start time that cannot be read makes the quest not removable, unlike momentOf(), which
    // puts the present in its place.
    if (!start) return false;
    return (SGamePackageSaveNew::now() - *start).totalHours() >= kQuestRemovableHours;
}

int UIVariables::removalPrice(int row) const {
    // Returns -1 for a row outside the record, an unknown quest or a level without a reward entry.
    // Callers must test for a negative price before using it, as subtracting -1 would add a nut.
    if (!_questData || row < 0 || row >= static_cast<int>(save().questProgress.size())) return -1;
    const QuestData::QuestInfo* quest = _questData->quest(save().questProgress[static_cast<std::size_t>(row)].index);
    const QuestData::RewardInfo* reward = quest ? _questData->rewardFor(quest->questLevel) : nullptr;
    return reward ? reward->coinsBuy : -1;
}

void UIVariables::SetupQuest() {
    if (!_questData) return;
    const SGamePackageSaveNew& s = save();
    // Stops at the shorter of the two lists, so a menu with fewer rows than the record, or the
    // reverse, is never read past its end.
    for (std::size_t j = 0; j < Quests.size() && j < s.questProgress.size(); ++j) {
        const SGamePackageSaveNew::QuestProgress& slot = s.questProgress[j];
        QuestUIData& row = Quests[j];
        // Comes before the quest lookup, so the trash button is right even for a row whose quest
        // or icon is not found and whose other parts are left alone.
        if (engine::Button* trash = row.trash.get()) trash->gameObject().setActive(questRemovable(slot.startTime));
        const QuestData::QuestInfo* quest = _questData->quest(slot.index);
        if (!quest) continue;
        const std::string* icon = _questData->iconFor(quest->questType);
        if (!icon) continue;  // a type the menu has no icon for: the row stays as it was
        if (engine::Image* image = row.icon.get()) image->setSprite(*icon);
        if (engine::Text* text = row.description.get()) Translation::GetInstance()->getString(*text, quest->description);
        if (engine::Text* nuts = row.nuts.get())
            if (const QuestData::RewardInfo* reward = _questData->rewardFor(quest->questLevel))
                nuts->setText(std::to_string(reward->coinsReward));
    }
}

void UIVariables::SetupCounters() {
    if (engine::Text* t = nutsText.get()) t->setText(std::to_string(save().player_nuts));
    if (engine::Text* t = keysText.get()) t->setText(std::to_string(save().keys));
}

void UIVariables::AskRemoveQuest(int n) {
    int price = removalPrice(n);
    if (price < 0) {
        engine::log::error("UIVariables: no quest to remove in row {}", n);
        return;
    }
    // Kept for RemoveQuestYes(), which the box calls later without a row number.
    questNumber = n;
    engine::GameObject* boxObject = UIKit::findPath(kMessageBoxPath);
    auto* box = boxObject ? boxObject->getComponent<UIMessageBox>() : nullptr;
    if (!box) {
        engine::log::error("UIVariables: no message box at {}", kMessageBoxPath);
        return;
    }
    // With a price of 500 and 350 nuts, the message gets a second line naming the missing 150 and
    // the yes button is disabled. The button is set in both cases, so a state left by an earlier
    // question does not carry over.
    const int nuts = save().player_nuts;
    std::string message = UIKit::format(tr("quest_remove_message"), {std::to_string(price)});
    if (nuts < price) message = fmt::format("{}\n{}", message, UIKit::format(tr("quest_remove_short"), {std::to_string(price - nuts)}));
    box->showYesNo(tr("quest_remove_title"), message, [this] { RemoveQuestYes(); }, [this] { RemoveQuestNo(); },
                   tr("ui_ok"), tr("ui_cancel"));
    // Yes costs the price: it cannot be pressed without the nuts.
    if (engine::GameObject* yes = box->YesButton.get())
        if (auto* b = yes->getComponent<engine::Button>()) b->setInteractable(nuts >= price);
}

void UIVariables::RemoveQuestYes() {
    const int n = questNumber;
    if (n < 0 || n > 2) return;
    // Price and nuts are read again instead of taken from the question, since the record may have
    // changed while the box was open.
    int price = removalPrice(n);
    SGamePackageSaveNew& s = save();
    if (price < 0 || s.player_nuts < price) return;
    // The payment is shown at once but not saved here; RemoveQuest() writes it together with the
    // new quest, so the save does not hold one without the other by this path.
    s.player_nuts -= price;
    SetupCounters();
    // Builds the name of the row's animation state, RemoveQuest1 for row 1, which must match what
    // the animator knows or the quest is replaced without any animation.
    const std::string state = fmt::format("RemoveQuest{}", n);
    UIAnimatorCtr* anim = getComponent<UIAnimatorCtr>();
    if (!anim || !anim->canPlay(state)) {
        RemoveQuest(n);  // no row animation to call back: replace at once
        return;
    }
    if (n == 0) anim->removeQuest0();
    else if (n == 1) anim->removeQuest1();
    else anim->removeQuest2();
}

void UIVariables::RemoveQuest(int n) {
    // Takes no nuts, as RemoveQuestYes() has already charged them. The record is changed and saved
    // before the rows and counters are redrawn from it.
    save().RemoveQuest(n);
    SSaveLoad::save();
    SetupQuest();
    SetupCounters();
}

// --- notifications -----------------------------------------------------------------------------

bool UIVariables::ShowNotification() const {
    const WorkshopData* w = WorkshopData::Load();
    // Without a price table nothing can be compared, so no mark is shown.
    if (!w) return false;
    const SGamePackageSaveNew& s = save();
    const int n = s.player_nuts;
    // The next level's price, when there is a next level to buy.
    auto next = [n](const WorkshopData::Levels& levels, int level, int top) {
        int i = level + 1;
        // Level 1 of 4 compares the nuts with entry 2; level 4 has nothing left to buy. The index
        // is also checked against the table's size, so a short table or an odd saved level gives
        // false instead of reading outside it.
        return level < top && i >= 0 && i < static_cast<int>(levels.size()) && n >= levels[static_cast<std::size_t>(i)].PanelBuyNuts;
    };
    // One affordable item is enough. The first two are bought once, so their flags rule them out
    // when owned; three of the levelled ones end at 4 and bullet time at 2.
    return (!s.runningWado && n >= w->WadoData.PanelBuyNuts) || (!s.runningTuli && n >= w->TuliData.PanelBuyNuts) ||
           next(w->MagnetLevels, s.magnetLevel, 4) || next(w->StartTurboLevels, s.startTurboLevel, 4) ||
           next(w->TurboLevels, s.turboLevel, 4) || next(w->BulletTimeLevels, s.bulletTimeLevel, 2);
}

void UIVariables::SetupNotification() {
    // Asked once for both widgets, so the panel and the icon cannot disagree.
    bool show = ShowNotification();
    if (engine::GameObject* p = notificationPanel.get()) p->setActive(show);
    if (engine::GameObject* i = notificationIcon.get()) i->setActive(show);
}

bool UIVariables::chestReady() {
    const SGamePackageSaveNew& s = save();
    const engine::DateTime now = SGamePackageSaveNew::now();
    bool unreadable = false;
    // Despite the field's name, the stored moment is compared as the time from which the chest is
    // ready: it counts once that time is reached.
    if (momentOf(s.dailyChestStartDateTime, unreadable) <= now) return true;
    // A negative index means that no chest is being opened, so its stored moment is then not
    // looked at.
    return s.openingChestIndex >= 0 && momentOf(s.openingChestStartDateTime, unreadable) <= now;
}
