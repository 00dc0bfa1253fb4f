#pragma once
// One finger on the screen as the game sees it in a frame.
#include "engine/core/Vector2.h"

namespace engine {

// Began in the frame the touch starts; then Moved when its position changed since the last
// frame, else Stationary; Ended or Canceled in the frame it ends, after which it is gone.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;       // pixels from the bottom-left corner
    Vector2 deltaPosition;  // since the last frame (zero in the frame it began)
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 0;       // 1, or more for quick taps at the same place
};

const char* touchPhaseName(TouchPhase phase);

}  // namespace engine
