#pragma once
// The new-record banner: slides up from below the screen at the end of a record run, stays
// two seconds and slides away, in real time.
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

class UIRecordPanel : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> questElement;  // its own rectangle, taken at the start
    engine::Vector2 fromPosition{0, -100};
    engine::Vector2 targetPosition{0, 20};
    float showSeconds = 2;

    UIRecordPanel();

    void start() override;

    void openRecordPanel();
    void closeRecordPanel();
};
