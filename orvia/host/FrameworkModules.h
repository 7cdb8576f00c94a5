#pragma once
// The framework's modules in one ordered list, each with what the host does for it: its reload
// step (run, in list order, as the internal reload, before the public onReload listeners) and its
// reset step (tests starting over; run in reverse list order, the top first). The list is the one
// place that says which services a reload or a fresh start touches and in what order; a service
// never subscribes itself.

#include <span>

namespace Orvia
{

struct FrameworkModule
{
    const char* name;
    void (*reload)();
    void (*reset)();
};

class FrameworkModules
{
public:
    static std::span<const FrameworkModule> List();

    // Hooks the reload steps into OrviaHelper::onInternalReload as one listener. Start-up does
    // this; doing it again (after a test reset) leaves one listener.
    static void Install();

    // Tests: every module's reset step. The next start-up (or Install) hooks the reload steps
    // again on the fresh framework.
    static void ResetForTests();
};

} // namespace Orvia
