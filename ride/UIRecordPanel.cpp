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
}

void UIRecordPanel::openRecordPanel() {
    // Opened in the same frame as the scene's start (a record at the first frame) the
    // rectangle is not taken yet.
    if (!questElement) questElement = getComponent<engine::RectTransform>();
    engine::Ref<UIRecordPanel> self(this);
    banner::slide(questElement.get(), fromPosition, targetPosition, 0, [self] {
        if (UIRecordPanel* s = self.get()) s->closeRecordPanel();
    });
}

void UIRecordPanel::closeRecordPanel() {
    banner::slide(questElement.get(), targetPosition, fromPosition, showSeconds, {});
}
