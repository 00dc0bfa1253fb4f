/*
 * Turns box and label calls into draw items in a list kept by the current world. Both kinds go
 * through append(), which adds a quad when the style has a background and then a text item when
 * there is text. list() empties the list on the first call in a new frame, so the calls of one
 * frame add up.
 */
#include "engine/ui/ImmediateGui.h"

#include "engine/scene/World.h"

namespace engine {

GuiSkin& ImmediateGui::skin() { return World::current().service<GuiSkin>(); }

DrawList2D& ImmediateGui::list() {
    World& w = World::current();
    auto& gui = w.service<ImmediateGuiFrame>();
    long frame = w.timeState().frameCount;
    if (gui.frame != frame) {
        gui.drawList.clear();
        gui.frame = frame;
    }
    return gui.drawList;
}

void ImmediateGui::append(const Rect2D& rect, std::string_view text, const GuiStyle& style) {
    DrawList2D& out = list();
    if (style.background.a > 0 || !style.backgroundSprite.empty()) {
        DrawItem2D quad;
        quad.kind = DrawItem2D::Kind::Quad;
        quad.rect = rect;
        quad.color = style.background;
        quad.sprite = style.backgroundSprite;
        out.items.push_back(std::move(quad));
    }
    if (text.empty()) return;
    // The rectangle {10, 10, 640, 360} becomes {14, 12, 632, 356}. A width up to 8 or a height up
    // to 4 is kept whole, as subtracting would leave zero or less.
    DrawItem2D t;
    t.kind = DrawItem2D::Kind::Text;
    // A little padding inside the rectangle, as a framed box has.
    t.rect = {rect.x + 4, rect.y + 2, rect.width > 8 ? rect.width - 8 : rect.width, rect.height > 4 ? rect.height - 4 : rect.height};
    t.text = std::string(text);
    t.fontSize = style.fontSize;
    t.color = style.textColor;
    t.align = style.alignment;
    out.items.push_back(std::move(t));
}

void ImmediateGui::box(const Rect2D& rect, std::string_view text) { append(rect, text, skin().box); }
void ImmediateGui::box(const Rect2D& rect, std::string_view text, const GuiStyle& style) { append(rect, text, style); }
void ImmediateGui::label(const Rect2D& rect, std::string_view text) { append(rect, text, skin().label); }
void ImmediateGui::label(const Rect2D& rect, std::string_view text, const GuiStyle& style) {
    append(rect, text, style);
}

}  // namespace engine
