#pragma once
// The framework's modules in one ordered list, each with what the host does for it: its reload
// step (run, in list order, as the internal reload, before the public onReload listeners) and the
// rank of its reset step (tests starting over; run in reverse list order, the top first). The
// list is the one place that says which services a reload or a fresh start touches and in what
// order; a service never subscribes itself. The reset steps themselves are added by each library
// to FrameworkReset (orvia/reset), so tests of a lower library reset the same way; their ranks
// follow this list.

#include "orvia/reset/FrameworkReset.h"

#include <optional>
#include <span>

namespace Orvia
{

struct FrameworkModule
{
    const char* name;
    void (*reload)();
    std::optional<FrameworkReset::Rank> reset;
};

class FrameworkModules
{
public:
    static std::span<const FrameworkModule> List();

    // Hooks the reload steps into OrviaHelper::onInternalReload as one listener. Start-up does
    // this; doing it again (after a test reset) leaves one listener.
    static void Install();

    // Tests: every module's reset step (FrameworkReset::Run). The next start-up (or Install)
    // hooks the reload steps again on the fresh framework.
    static void ResetForTests();
};

} // namespace Orvia
