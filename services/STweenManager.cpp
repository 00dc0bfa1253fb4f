/*
 * Starts move, scale and fade tweens through the engine's tween system and passes word of their
 * end to an object the caller names. A tween call first stores the receiver under the tweened
 * object's id and wraps the method and arguments in a callback. When the tween ends, the callback
 * reaches onComplete, which takes the receiver out of the map and sends it the message. The map is
 * shared by the three kinds of tween, so an object has one pending receiver at a time, whichever
 * kind stored it.
 */
#include "services/STweenManager.h"

#include <utility>

#include "engine/anim/Easing.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

STweenManager* STweenManager::GetInstance() {
    auto& w = engine::World::current();
    if (auto* p = w.instance<STweenManager>()) return p;
    auto& go = w.createObject("STweenManager");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<STweenManager>();
    w.registerInstance(c);
    return &c;
}

std::function<void()> STweenManager::registerCompletion(engine::GameObject& gmo, engine::GameObject* parent,
                                                        const std::string& method,
                                                        const engine::Args& parameters) {
    // A pending entry stays: a second tween of the same object reports to the first parent.
    if (parent) m_ObjParent.try_emplace(gmo.id(), engine::Ref<engine::GameObject>(parent));
    if (method.empty()) return {};
    // The callback holds a Ref and looks the service up when it runs, so a tween that ends after
    // the service is gone delivers nothing. The arguments are copied, because the caller's may not
    // live until then.
    engine::Ref<STweenManager> self(this);
    return [self, param = Parameters{method, gmo.id(), parameters}] {
        if (STweenManager* s = self.get()) s->onComplete(param);
    };
}

void STweenManager::tweenMoveTo(engine::GameObject* gmo, engine::Vector3 pos, float time, float delay, EaseType ease,
                                bool isLocalPosition, engine::GameObject* parent, const std::string& method,
                                const engine::Args& parameters, std::vector<engine::Vector3>* path) {
    if (!gmo) {
        engine::log::error("tweenMoveTo: no object to move");
        return;
    }
    engine::EaseCurve curve = engine::kDefaultEase;
    const int index = static_cast<int>(ease);
    // NamesEase is a plain array, so a number cast to EaseType must be checked before it is used
    // as an index. A value outside 0 to 32 is logged and the move still runs, on the default
    // curve.
    if (index >= 0 && index < static_cast<int>(NamesEase.size())) {
        curve = engine::easeCurveOrDefault(NamesEase[static_cast<std::size_t>(index)]);
    } else {
        engine::log::error("tweenMoveTo: no ease type {}, using '{}'", index, engine::easeCurveName(curve));
    }
    auto options = engine::TweenOptions(curve).delay(delay).onComplete(
        registerCompletion(*gmo, parent, method, parameters));
    auto& tw = engine::tweens();
    if (path && !path->empty()) {
        // This changes the caller's own list: a path of two points comes back with three. An empty
        // or null path takes one of the straight moves below.
        path->push_back(pos);
        tw.movePath(*gmo, *path, isLocalPosition, time, std::move(options));
    } else if (isLocalPosition) {
        tw.moveToLocal(*gmo, pos, time, std::move(options));
    } else {
        tw.moveTo(*gmo, pos, time, std::move(options));
    }
}

void STweenManager::tweenScaleTo(engine::GameObject* gmo, engine::Vector3 scale, float time, float delay,
                                 engine::GameObject* parent, const std::string& method,
                                 const engine::Args& parameters) {
    if (!gmo) {
        engine::log::error("tweenScaleTo: no object to scale");
        return;
    }
    engine::tweens().scaleTo(*gmo, scale, time,
                             engine::TweenOptions(engine::kDefaultEase)
                                 .delay(delay)
                                 .onComplete(registerCompletion(*gmo, parent, method, parameters)));
}

void STweenManager::tweenFadeTo(engine::GameObject* gmo, float from, float to, float time, engine::GameObject* parent,
                                const std::string& method, const engine::Args& parameters) {
    if (!gmo) {
        engine::log::error("tweenFadeTo: no object to fade");
        return;
    }
    auto done = registerCompletion(*gmo, parent, method, parameters);
    engine::Ref<engine::GameObject> target(gmo);
    // The fade runs on the service's own object, one value tween per call, so fades of
    // different objects never touch each other.
    auto apply = [target](float alpha) {
        // The tween belongs to the service's object, so the faded object can disappear while it
        // runs. The Ref is therefore resolved again at each step.
        engine::GameObject* go = target.get();
        if (!go) return;
        if (auto* image = go->getComponent<engine::Image>()) image->setAlpha(alpha);
        if (auto* text = go->getComponent<engine::Text>()) text->setAlpha(alpha);
    };
    auto finish = [target, done = std::move(done)] {
        // A fade whose object is gone ends silently.
        if (target && done) done();
    };
    engine::tweens().value(gameObject(), from, to, time, std::move(apply),
                           engine::TweenOptions(engine::EaseCurve::Linear).onComplete(std::move(finish)));
}

void STweenManager::onComplete(const Parameters& param) {
    auto it = m_ObjParent.find(param.id);
    if (it == m_ObjParent.end()) return;
    engine::Ref<engine::GameObject> receiver = it->second;
    // The receiver is copied out and the entry erased before the message goes out. A handler that
    // tweens the same object again can then store a new receiver; with the old entry still there,
    // try_emplace would keep that one.
    m_ObjParent.erase(it);
    if (engine::GameObject* go = receiver.get()) go->sendMessage(param.method, param.parameters);
}
