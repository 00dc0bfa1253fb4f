#pragma once
// The 2D lists of a frame, a service of the world (world.service<ScreenDrawLists>()): the UI
// canvas fills `canvas`, the immediate-mode GUI appends to `gui` from onGUI callbacks. The
// renderer draws them over the 3D scene, canvas first, and empties both at the end of the
// frame; without a renderer the GUI list still holds only the current frame's items.
#include "engine/render/DrawList2D.h"

namespace engine {

struct ScreenDrawLists {
    DrawList2D canvas;
    DrawList2D gui;
    long guiFrame = -1;  // the frame whose items `gui` holds
};

}  // namespace engine
