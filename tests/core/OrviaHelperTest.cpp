/*
 * Checks the framework helper on a running engine: its paths and folders, the persistent framework
 * object, the events for the back key and application moments, layers over a subtree, and
 * routines. The fixture gives each test a temporary game folder and runs the framework reset
 * before and after it. Tests raise input or application changes through the engine, run frames by
 * hand and compare what listeners recorded. A last test without the fixture checks which reset
 * steps this program contains.
 */
#include "tests/core/CoreFixture.h"

#include "orvia/core/OrviaBehaviour.h"
#include "orvia/core/SchedulerModule.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <filesystem>
#include <vector>

namespace CoreTest
{
namespace
{

using Orvia::OrviaHelper;
using Orvia::Scheduler;

class OrviaHelperTest : public CoreFixture
{
};

TEST_F(OrviaHelperTest, SetUpMakesFoldersAndThePersistentFrameworkObject)
{
    // Data() is already the data folder below the test's root, so this path ends in data/data.
    EXPECT_EQ(OrviaHelper::dataPath(), Data() + "/data");
    EXPECT_EQ(OrviaHelper::assetsPath(), Data() + "/assets");
    EXPECT_EQ(OrviaHelper::staticAssetsPath(), Game() + "/StaticAssets");
    EXPECT_EQ(OrviaHelper::staticAssetsIndexPath(), Game() + "/StaticAssets/TarvoPkgAssets.dat");
    EXPECT_TRUE(std::filesystem::is_directory(Data() + "/data"));
    EXPECT_TRUE(std::filesystem::is_directory(Data() + "/assets"));

    Engine::SceneObject* object = OrviaHelper::GetFrameworkObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "__ORVIA__");
    EXPECT_TRUE(Engine::Object::IsSurvivingSceneChange(object));
    EXPECT_NE(object->GetComponent<Orvia::OrviaBehaviour>(), nullptr);
    // The scheduler's module joins it at the scheduler's first use.
    Scheduler::Timeout(Engine::Action([] {}));
    EXPECT_NE(object->GetComponent<Orvia::SchedulerModule>(), nullptr);
}

TEST_F(OrviaHelperTest, BackKeyIsOfferedToTheViewsThenRaised)
{
    std::vector<bool> raised;
    OrviaHelper::onBackButtonPressed().Add(
        Engine::Delegate<void(bool)>([&](bool handled) { raised.push_back(handled); }));
    Frames(1);
    Engine::Input::QueueKeyPress(Engine::KeyCode::Escape);
    Frames(3);
    // With no handler set, the event is still raised once, with false for "not handled".
    EXPECT_EQ(raised, (std::vector<bool>{false}));

    OrviaHelper::SetBackButtonHandler([] { return true; });
    Engine::Input::QueueKeyPress(Engine::KeyCode::Escape);
    // The Return key is queued as well to show that only Escape raises the event: one more entry
    // appears, not two. Its true is what the handler returned.
    Engine::Input::QueueKeyPress(Engine::KeyCode::Return);
    Frames(3);
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

TEST_F(OrviaHelperTest, ApplicationMomentsReachTheEvents)
{
    std::vector<std::string> journal;
    OrviaHelper::onAppPause().Add(
        Engine::Delegate<void(bool)>([&](bool p) { journal.push_back(p ? "pause" : "resume"); }));
    OrviaHelper::onAppFocus().Add(
        Engine::Delegate<void(bool)>([&](bool f) { journal.push_back(f ? "focus" : "blur"); }));
    OrviaHelper::onAppQuit().Add(Engine::Action([&] { journal.push_back("quit"); }));
    Frames(1);
    Engine::Application::SimulatePause(true);
    Engine::Application::SimulatePause(false);
    Engine::Application::SimulateFocus(false);
    Engine::FrameLoop::Shutdown();
    // Shutdown of the frame loop is what brings the quit entry, so it has to come last.
    EXPECT_EQ(journal, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
}

TEST_F(OrviaHelperTest, SetLayerReachesInactiveDescendants)
{
    auto* root = Engine::SceneObject::Create("Root");
    auto* child = Engine::SceneObject::Create("Child", root->GetTransform());
    auto* grandchild = Engine::SceneObject::Create("Grandchild", child->GetTransform());
    // Hides the grandchild's branch too, so a walk over active objects only would miss both.
    child->SetActive(false);
    auto* outside = Engine::SceneObject::Create("Outside");
    OrviaHelper::SetLayer(root, 5);
    EXPECT_EQ(root->GetLayer(), 5);
    EXPECT_EQ(child->GetLayer(), 5);
    EXPECT_EQ(grandchild->GetLayer(), 5);
    EXPECT_EQ(outside->GetLayer(), 0);
    OrviaHelper::SetLayer(nullptr, 3); // nothing to do
}

// Adds one on its first step and one more after each frame, without end. It keeps a reference to
// the caller's counter, which must outlive the routine, so a caller has to stop it before the
// counter goes.
Engine::Routine CountFrames(int& count)
{
    for (;;)
    {
        ++count;
        co_await Engine::NextFrame();
    }
}

TEST_F(OrviaHelperTest, RoutinesRunOnTheFrameworkObjectUntilItIsGone)
{
    int count = 0;
    Engine::RoutineHandle handle = OrviaHelper::StartRoutine(CountFrames(count));
    EXPECT_TRUE(handle.IsRunning());
    Frames(2);
    // One step at the start and one in each of the two frames make 3.
    EXPECT_EQ(count, 3);
    OrviaHelper::StopRoutine(handle);
    Frames(2);
    EXPECT_EQ(count, 3);

    Engine::Object::DestroyImmediate(OrviaHelper::GetFrameworkObject());
    EXPECT_EQ(OrviaHelper::GetFrameworkObject(), nullptr);
    int other = 0;
    // Without the framework object there is nothing to run on: the handle comes back not running
    // and the body does not take even its first step.
    EXPECT_FALSE(OrviaHelper::StartRoutine(CountFrames(other)).IsRunning());
    EXPECT_EQ(other, 0);
    // Stopping an ended routine when the object is gone must do no harm.
    OrviaHelper::StopRoutine(handle);
}

} // namespace
} // namespace CoreTest

namespace CoreTest
{
namespace
{

// A program of a lower library resets exactly the services it links: here the framework helper
// and the scheduler, the scheduler (the higher rank) first.
TEST(FrameworkResetTest, AProgramHasTheStepsOfTheLibrariesItLinks)
{
    // The whole list is compared, so linking another library that has a reset step into this test
    // program changes the expected result.
    std::vector<Orvia::FrameworkReset::Rank> ranks;
    for (const Orvia::FrameworkReset::Step& step : Orvia::FrameworkReset::Steps())
        ranks.push_back(step.rank);
    EXPECT_EQ(ranks, (std::vector<Orvia::FrameworkReset::Rank>{Orvia::FrameworkReset::Rank::FrameworkHelper,
                                                               Orvia::FrameworkReset::Rank::Scheduler}));
}

} // namespace
} // namespace CoreTest
