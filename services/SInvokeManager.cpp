#include "services/SInvokeManager.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Time.h"
#include "engine/scene/World.h"

SInvokeManager* SInvokeManager::GetInstance() {
    engine::World& w = engine::World::current();
    if (auto* p = w.instance<SInvokeManager>()) return p;
    auto& go = w.createObject("SInvokeManager");
    w.dontDestroyOnLoad(go);
    auto& c = go.addComponent<SInvokeManager>();
    w.registerInstance(c);
    return &c;
}

void SInvokeManager::invokeMethod(engine::Ref<engine::GameObject> parent, const std::string& method, float delay,
                                  engine::Args parameters) {
    mapInvoke call;
    call.method = method;
    call.delay = delay;
    call.parent = std::move(parent);
    call.parameters = std::move(parameters);
    call.seq = nextSeq_++;
    m_ListInvoke.push_back(std::move(call));
    m_UpdateInvoke = true;
}

void SInvokeManager::cancelInvoke(const std::string& method, int type) {
    std::erase_if(m_ListInvoke, [&](const mapInvoke& e) {
        if (e.method != method || e.parameters.empty()) return false;
        const int* first = std::get_if<int>(&e.parameters.front());
        return first && *first == type;
    });
}

void SInvokeManager::cancelInvoke() { m_ListInvoke.clear(); }

void SInvokeManager::resumeInvoke(const std::string& /*method*/) { m_UpdateInvoke = true; }

// Walks the calls present at the start of the walk from the last to the first. A due call is
// taken off the list before it runs, so that whatever it does to the list (adding calls,
// cancelling some or all) cannot upset the walk: calls it adds wait for the next frame, calls
// it cancels are not visited.
void SInvokeManager::update() {
    if (!m_UpdateInvoke || m_ListInvoke.empty()) return;
    const float step = engine::Time::deltaTime();
    std::uint64_t below = nextSeq_;  // visit entries with a smaller seq, newest first
    for (;;) {
        auto pos = std::lower_bound(m_ListInvoke.begin(), m_ListInvoke.end(), below,
                                    [](const mapInvoke& e, std::uint64_t s) { return e.seq < s; });
        if (pos == m_ListInvoke.begin()) break;
        --pos;
        below = pos->seq;
        float left = pos->delay - step;
        if (left > 0) {
            *pos = pos->setD(left);
            continue;
        }
        mapInvoke due = std::move(*pos);
        m_ListInvoke.erase(pos);
        if (engine::GameObject* target = due.parent.get()) target->sendMessage(due.method, due.parameters);
    }
}
