// The scheduler's first use puts its module on the framework object, as in the player. These
// tests drive the scheduler by hand and never run a frame, so the engine is reset once at the end
// of the program to let go of that object.

#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/FrameLoop.h"

#include <gtest/gtest.h>

namespace
{

class EngineEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        Engine::FrameLoop::Reset();
    }
};

[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

} // namespace
