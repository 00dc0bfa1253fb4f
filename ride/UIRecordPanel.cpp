#include "ride/UIRecordPanel.h"

#include "engine/scene/GameObject.h"
#include "ride/UIBannerSlide.h"

UIRecordPanel::UIRecordPanel() {
    expose("openRecordPanel", &UIRecordPanel::openRecordPanel);
    expose("closeRecordPanel", &UIRecordPanel::closeRecordPanel);
}

void UIRecordPanel::start() {
    questElement = getComponent<engine::RectTransform>();
    fromPosition = {0, -100};
    targetPosition = {0, 20};
    // Out of sight until it is opened: a hidden banner costs the display's layout nothing.
    if (engine::RectTransform* r = questElement.get()) r->anchoredPosition = fromPosition;
    gameObject().setActive(false);
}

void UIRecordPanel::openRecordPanel() {
    gameObject().setActive(true);
    // Opened before its first frame (a record at the scene's first frame) the rectangle is
    // not taken yet.
    if (!questElement) questElement = getComponent<engine::RectTransform>();
    engine::Ref<UIRecordPanel> self(this);
    banner::slide(questElement.get(), fromPosition, targetPosition, 0, [self] {
        if (UIRecordPanel* s = self.get()) s->closeRecordPanel();
    });
}

void UIRecordPanel::closeRecordPanel() {
    engine::Ref<UIRecordPanel> self(this);
    banner::slide(questElement.get(), targetPosition, fromPosition, showSeconds, [self] {
        if (UIRecordPanel* s = self.get()) s->gameObject().setActive(false);
    });
}
