#pragma once
// The framework's reset steps for tests, in one ordered place every library can reach. Each
// library adds the step of its services where they are defined (ORVIA_RESET_STEP in its own
// .cpp), with its rank; FrameworkReset::Run() starts every service that the program links over,
// the top rank first. A test fixture of any library resets through Run(), so it never needs to
// know which singletons sit below what it tests.
//
// The ranks are the order of the host's module list (orvia/host/FrameworkModules.cpp), which is
// where the order is read and where the reload steps stand in the same order.

#include <vector>

namespace Orvia
{

class FrameworkReset
{
public:
    // Bottom to top.
    enum class Rank
    {
        FrameworkHelper,
        Display,
        TimeHelper,
        Sdk,
        Assets,
        Sound,
        Text,
        Effects,
        ScriptHost,
        Scheduler,
        DebugConsole,
        StartUp,
    };

    struct Step
    {
        Rank rank;
        const char* name;
        void (*run)();
    };

    // Registers a step (from a static initialiser); a rank holds one step.
    static bool Add(Rank rank, const char* name, void (*run)());

    // Every registered step, the top rank first.
    static void Run();

    // The registered steps, bottom to top.
    static std::vector<Step> Steps();
};

} // namespace Orvia

// ORVIA_RESET_STEP(Rank, function): the library's reset step, at namespace scope in its .cpp.
#define ORVIA_RESET_STEP(RankName, Function)                                                                           \
    namespace                                                                                                          \
    {                                                                                                                  \
    [[maybe_unused]] const bool s_ResetStep##RankName =                                                                \
        ::Orvia::FrameworkReset::Add(::Orvia::FrameworkReset::Rank::RankName, #RankName, Function);                    \
    }
