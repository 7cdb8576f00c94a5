/*
 * Keeps the reset steps sorted by rank as they are added, so Run only has to walk the list
 * backwards.
 */
#include "orvia/reset/FrameworkReset.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Orvia
{

namespace
{

// Filled by static initialisers: built on first use, whatever order they run in.
std::vector<FrameworkReset::Step>& Registered()
{
    static std::vector<FrameworkReset::Step> s_Steps;
    return s_Steps;
}

} // namespace

bool FrameworkReset::Add(Rank rank, const char* name, void (*run)())
{
    auto& steps = Registered();
    // Finds the first step whose rank is not lower: the place to insert, and where a duplicate
    // would stand. With ranks 1 and 4 present, 3 goes in before 4.
    auto at =
        std::lower_bound(steps.begin(), steps.end(), rank, [](const Step& step, Rank r) { return step.rank < r; });
    if (at != steps.end() && at->rank == rank)
        throw std::logic_error(std::string("FrameworkReset: two steps for ") + name);
    steps.insert(at, Step{rank, name, run});
    return true;
}

void FrameworkReset::Run()
{
    const auto& steps = Registered();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        it->run();
}

std::vector<FrameworkReset::Step> FrameworkReset::Steps() { return Registered(); }

} // namespace Orvia
