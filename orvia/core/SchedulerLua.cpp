// Script names "Orvia.Scheduler" and "Orvia.Scheduler.Proxy". A Lua function is the action:
// the binding layer gives one function always the same callback, so it names its task.
// Remove(id) returns the result and the cleared id (ref parameter).

#include "orvia/core/Scheduler.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{
using Engine::Action;
using Proxy = Scheduler::Proxy;
using ProxyPtr = std::shared_ptr<Proxy>;

// Each script form is a lambda with its parameters written out, because a bare name such as
// Interval stands for several C++ overloads, one of them a template, and would not say which is
// meant. Forms that share a name differ in the count or the types of these parameters, so a new
// form needs a parameter list that no other form of that name has.
LUABIND_REGISTER(RegisterScheduler)
{
    // The two four-argument Interval forms differ only in the last type, so they call Schedule
    // directly with all five values and leave no overload to choose. Interval(f, 2, 3, true)
    // becomes Schedule(f, 2, 3, 0, true): three runs on the unscaled clock, the first after 2
    // seconds. Interval(f, 2, 3, 1) becomes Schedule(f, 2, 3, 1, false): three runs in scaled
    // time, the first after 2 + 1 = 3 seconds.
    r.Class<Scheduler>("Orvia.Scheduler")
        .Static("Update", [](const Action& f) { return Scheduler::Update(f); })
        .Static("Update", [](const Action& f, int repeat) { return Scheduler::Update(f, repeat); })
        .Static("Timeout", [](const Action& f) { return Scheduler::Timeout(f); })
        .Static("Timeout", [](const Action& f, float delay) { return Scheduler::Timeout(f, delay); })
        .Static("Timeout",
                [](const Action& f, float delay, bool unscaled) { return Scheduler::Timeout(f, delay, unscaled); })
        .Static("Interval", [](const Action& f, float interval) { return Scheduler::Interval(f, interval); })
        .Static("Interval", [](const Action& f, float interval,
                               bool unscaled) { return Scheduler::Interval(f, interval, unscaled); })
        .Static("Interval",
                [](const Action& f, float interval, int repeat) { return Scheduler::Interval(f, interval, repeat); })
        .Static("Interval", [](const Action& f, float interval, int repeat,
                               bool unscaled) { return Scheduler::Schedule(f, interval, repeat, 0.0f, unscaled); })
        .Static("Interval", [](const Action& f, float interval, int repeat,
                               float delay) { return Scheduler::Schedule(f, interval, repeat, delay, false); })
        .Static("Interval", [](const Action& f, float interval, int repeat, float delay,
                               bool unscaled) { return Scheduler::Schedule(f, interval, repeat, delay, unscaled); })
        .Static("Remove", [](int& taskId) { return Scheduler::Remove(taskId); })
        .Static("Remove", [](const Action& f) { return Scheduler::Remove(f); })
        .Static("RemoveAll", [] { Scheduler::RemoveAll(); });

    // Get and Release are static because they work on the pool; the rest act on the proxy they are
    // called on. The argument types pass unchanged through the proxy's templates to the
    // scheduler's overloads: a bool in fourth place picks the form constrained to bool, a float
    // the one with a delay. RemoveAll here concerns one proxy's tasks, while the scheduler's own
    // RemoveAll ends those of every owner.
    r.Class<Proxy>("Orvia.Scheduler.Proxy")
        .Static("Get", [] { return Proxy::Get(); })
        .Static("Release", [](const ProxyPtr& proxy) { Proxy::Release(proxy); })
        .Method("Update", [](Proxy& p, const Action& f) { return p.Update(f); })
        .Method("Update", [](Proxy& p, const Action& f, int repeat) { return p.Update(f, repeat); })
        .Method("Timeout", [](Proxy& p, const Action& f) { return p.Timeout(f); })
        .Method("Timeout", [](Proxy& p, const Action& f, float delay) { return p.Timeout(f, delay); })
        .Method("Timeout",
                [](Proxy& p, const Action& f, float delay, bool unscaled) { return p.Timeout(f, delay, unscaled); })
        .Method("Interval", [](Proxy& p, const Action& f, float interval) { return p.Interval(f, interval); })
        .Method("Interval", [](Proxy& p, const Action& f, float interval,
                               bool unscaled) { return p.Interval(f, interval, unscaled); })
        .Method("Interval",
                [](Proxy& p, const Action& f, float interval, int repeat) { return p.Interval(f, interval, repeat); })
        .Method("Interval", [](Proxy& p, const Action& f, float interval, int repeat,
                               bool unscaled) { return p.Interval(f, interval, repeat, unscaled); })
        .Method("Interval", [](Proxy& p, const Action& f, float interval, int repeat,
                               float delay) { return p.Interval(f, interval, repeat, delay); })
        .Method("Interval", [](Proxy& p, const Action& f, float interval, int repeat, float delay,
                               bool unscaled) { return p.Interval(f, interval, repeat, delay, unscaled); })
        .Method("Remove", [](Proxy& p, int& taskId) { return p.Remove(taskId); })
        .Method("Remove", [](Proxy& p, const Action& f) { return p.Remove(f); })
        .Method("RemoveAll", [](Proxy& p) { p.RemoveAll(); });
}

} // namespace
} // namespace Orvia
