#pragma once
// Calls a named operation on an object after a delay in game time, with an argument list;
// pending calls can be paused, resumed and cancelled, and they survive scene changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Value.h"

class SInvokeManager : public engine::Behaviour {
public:
    // One pending call.
    struct mapInvoke {
        std::string method;
        float delay = 0;                          // seconds left
        engine::Ref<engine::GameObject> parent;   // whose behaviours receive the call
        engine::Args parameters;                  // handed over as the call's argument

        mapInvoke setD(float d) const {
            mapInvoke copy = *this;
            copy.delay = d;
            return copy;
        }

    private:
        friend class SInvokeManager;
        std::uint64_t seq = 0;  // order of adding; the list is always sorted by it
    };

    std::vector<mapInvoke> m_ListInvoke;  // in the order the calls were added
    bool m_UpdateInvoke = false;          // whether pending calls count down

    // The one instance, on an object of its own kept across scene loads.
    static SInvokeManager* GetInstance();

    // Adds a pending call; adding also resumes a paused queue.
    void invokeMethod(engine::Ref<engine::GameObject> parent, const std::string& method, float delay,
                      engine::Args parameters = {});
    // Removes the pending calls of `method` whose first parameter is the power-up type `type`
    // (an int). Calls of that name without parameters, or for another type, stay.
    void cancelInvoke(const std::string& method, int type);
    // Removes every pending call.
    void cancelInvoke();
    void pauseInvoke() { m_UpdateInvoke = false; }
    // Resumes every pending call; the name is not looked at.
    void resumeInvoke(const std::string& method);

    void update() override;

private:
    std::uint64_t nextSeq_ = 1;
};
