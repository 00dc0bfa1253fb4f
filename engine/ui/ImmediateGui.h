#pragma once
// Immediate-mode drawing from onGUI callbacks: each call appends to this frame's GUI list
// (the world's ImmediateGuiFrame), which the renderer draws over the canvas (UiFrame) and
// then empties. Headless, the items are collected and dropped. Rectangles are in screen
// pixels from the top-left.
//
//   void onGUI() override {
//       engine::GuiStyle big = engine::ImmediateGui::skin().label;
//       big.fontSize = 50;
//       engine::ImmediateGui::box({10, 10, 640, 360}, "Profiler");
//       engine::ImmediateGui::label({10, 60, 640, 360}, "FPS 59.94", big);
//   }
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/DrawList2D.h"

namespace engine {

// What the immediate-mode calls of a frame hand to the renderer (a world service).
struct ImmediateGuiFrame {
    DrawList2D drawList;
    long frame = -1;  // the frame whose items drawList holds
};

struct GuiStyle {
    float fontSize = 14;  // pixels
    Color textColor{0.9f, 0.9f, 0.9f, 1};
    TextAlign alignment = TextAlign::UpperLeft;
    Color background = Color::clear();  // a plain quad behind the text when not fully clear
    std::string backgroundSprite;       // texture name for that quad; empty = plain colour
};

// The default styles, per world (a service): copy one and change what differs.
struct GuiSkin {
    GuiStyle box{14, {0.9f, 0.9f, 0.9f, 1}, TextAlign::UpperCenter, {0.08f, 0.08f, 0.08f, 0.72f}, {}};
    GuiStyle label{14, {1, 1, 1, 1}, TextAlign::UpperLeft, Color::clear(), {}};
};

class ImmediateGui {
public:
    static GuiSkin& skin();
    // A framed area with its title at the top.
    static void box(const Rect2D& rect, std::string_view text);
    static void box(const Rect2D& rect, std::string_view text, const GuiStyle& style);
    // Text, laid out in the rectangle (wrapped at its width).
    static void label(const Rect2D& rect, std::string_view text);
    static void label(const Rect2D& rect, std::string_view text, const GuiStyle& style);
    // This frame's GUI list (emptied first when it still holds an earlier frame's items).
    static DrawList2D& list();

private:
    static void append(const Rect2D& rect, std::string_view text, const GuiStyle& style);
};

}  // namespace engine
