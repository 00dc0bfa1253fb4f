#pragma once
// Small steps every screen controller takes on the widgets it holds (each may be missing from
// a layout): show or hide one, put a text or a picture on it.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace widgets {

inline void show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (auto* g = go.get()) g->setActive(on);
}
template <class C> void show(const engine::Ref<C>& c, bool on) {
    if (auto* p = c.get()) p->gameObject().setActive(on);
}
inline void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (auto* p = t.get()) p->setText(s);
}
inline void setSprite(const engine::Ref<engine::Image>& i, const std::string& name) {
    if (auto* p = i.get()) p->setSprite(name);
}

}  // namespace widgets
