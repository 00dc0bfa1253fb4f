#pragma once
// A scripted component: exposes operations that may be called by name, schedules delayed
// calls of them, and runs timed sequences.
//
// Delayed calls (invoke) belong to the component and count scaled time. They keep firing on
// a disabled component and on an inactive object (a smashed obstacle that its pool has
// deactivated still restores itself); they end when the component is destroyed or cancelled.
// Sequences (coroutines) end when the object is deactivated.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Value.h"

namespace engine {

class Behaviour : public Component {
public:
    using Operation = std::function<void(Behaviour&, const Args&)>;

    bool hasOperation(const std::string& name) const;
    // Runs the named operation with `args` (an operation with one typed parameter takes the
    // first value). Returns false when this behaviour has no such operation.
    bool callOperation(const std::string& name, const Args& args = {});

    // Names by view: a ride names its delayed calls every frame, and a name too long to
    // live inside a string would cost the heap each time.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float repeatRate);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;
    bool isInvoking() const;

    void startCoroutine(Coroutine routine);
    void stopAllCoroutines();

protected:
    template <class T>
    void expose(std::string name, void (T::*fn)()) {
        addOperation(std::move(name), [fn](Behaviour& b, const Args&) { (static_cast<T&>(b).*fn)(); });
    }
    template <class T>
    void expose(std::string name, void (T::*fn)(const Args&)) {
        addOperation(std::move(name), [fn](Behaviour& b, const Args& a) { (static_cast<T&>(b).*fn)(a); });
    }
    template <class T, class A>
    void expose(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        addOperation(std::move(name), [fn](Behaviour& b, const Args& a) {
            (static_cast<T&>(b).*fn)(argumentAs<Arg>(a));
        });
    }

private:
    template <class Arg>
    static Arg argumentAs(const Args& a) {
        if constexpr (std::is_same_v<Arg, int> || std::is_enum_v<Arg>) {
            return static_cast<Arg>(a.empty() ? 0 : valueAsInt(a[0]));
        } else if constexpr (std::is_same_v<Arg, float>) {
            return a.empty() ? 0.0f : valueAsFloat(a[0]);
        } else if constexpr (std::is_same_v<Arg, bool>) {
            return !a.empty() && valueAsInt(a[0]) != 0;
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            if (!a.empty())
                if (auto s = std::get_if<std::string>(&a[0])) return *s;
            return {};
        } else {
            static_assert(sizeof(Arg) == 0, "operations take no argument, Args, int, float, bool or string");
        }
    }
    void addOperation(std::string name, Operation op);

    std::vector<std::pair<std::string, Operation>> operations_;
};

}  // namespace engine
