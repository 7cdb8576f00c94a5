#include "tests/host/HostFixture.h"

#include "orvia/assets/AssetTypes.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/core/Scheduler.h"
#include "orvia/host/FrameworkModules.h"
#include "orvia/runtime/OrviaTween.h"
#include "orvia/sdk/OrviaSDK.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"

#include <string>
#include <vector>

namespace HostTest
{
namespace
{

using Orvia::OrviaHelper;
using Orvia::Scheduler;

// The reload as the host wires it: the module list's steps on the internal reload.
class FrameworkModulesTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        Orvia::FrameworkModules::Install();
    }
};

// Reload twice in a frame is one reload: the internal listeners first, then the public ones;
// what a public listener schedules survives the scheduler's remove-all.
TEST_F(FrameworkModulesTest, ReloadRunsOnceInternalFirstAndKeepsNewTasks)
{
    std::vector<std::string> journal;
    int oldTask = 0, newTask = 0;
    Scheduler::Update(Engine::Action([&] { ++oldTask; }));
    OrviaHelper::onInternalReload().Add(Engine::Action([&] { journal.push_back("internal"); }));
    OrviaHelper::onReload().Add(Engine::Action([&] {
        journal.push_back("public");
        Scheduler::Update(Engine::Action([&] { ++newTask; }));
    }));
    OrviaHelper::Reload();
    OrviaHelper::Reload();
    EXPECT_TRUE(journal.empty());
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"internal", "public"}));
    int oldRuns = oldTask;
    Frames(3);
    EXPECT_EQ(oldTask, oldRuns);
    EXPECT_EQ(newTask, 3);
    EXPECT_EQ(journal.size(), 2u);
}

// A reload starts the scripts over: the old scripts' tweens die where they are (their kill
// actions run, before the reload listeners; nothing completes), tweens made by the reloaded
// scripts run.
TEST_F(FrameworkModulesTest, ReloadKillsTheTweensOfTheOldScripts)
{
    auto* transform = Engine::SceneObject::Create("Moving")->GetTransform();
    std::vector<std::string> journal;
    Orvia::OrviaTween::DOLocalMove(*transform, Engine::Vector3(10, 0, 0), 1.0f)
        ->OnKill(Engine::Action([&] { journal.push_back("old killed"); }))
        .OnComplete(Engine::Action([&] { journal.push_back("old completed"); }));
    Engine::Ref<Engine::Transform> fresh = Engine::SceneObject::Create("Fresh")->GetTransform();
    OrviaHelper::onReload().Add(Engine::Action([&] {
        journal.push_back("reload");
        Orvia::OrviaTween::DOLocalMove(*fresh, Engine::Vector3(0, 5, 0), 0.3f)->OnComplete(Engine::Action([&] {
            journal.push_back("new completed");
        }));
    }));
    Frames(2);
    float x = transform->GetLocalPosition().x;
    EXPECT_GT(x, 0.0f);
    OrviaHelper::Reload();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"old killed", "reload"}));
    EXPECT_EQ(Orvia::OrviaTween::TotalPlayingTweens(), 1);
    Frames(10);
    EXPECT_EQ(transform->GetLocalPosition().x, x);
    EXPECT_EQ(fresh->GetLocalPosition(), Engine::Vector3(0, 5, 0));
    EXPECT_EQ(journal, (std::vector<std::string>{"old killed", "reload", "new completed"}));
}

// The old scripts' listeners of the SDK's events go with them (the reloaded scripts add their
// own again); the standard handler of unhandled answers stays.
TEST_F(FrameworkModulesTest, ReloadDropsTheOldScriptsSdkListeners)
{
    using Orvia::External::OrviaSDK;
    int heard = 0;
    OrviaSDK::onLogout.Add(Engine::Action([&] { ++heard; }));
    OrviaSDK::onShare.Add([&](bool) { ++heard; });
    OrviaSDK::InstallUnhandledMessageHandler();
    OrviaHelper::Reload();
    Frames(1);
    OrviaSDK::onLogout.Invoke();
    OrviaSDK::onShare.Invoke(true);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(OrviaSDK::onReceiveUnhandledMessage.Count(), 1u);
    OrviaSDK::ResetForTests();
}

// Bundles the asset manager left open, and what was loaded from them, go when the application
// quits, after the quit listeners (which may still read them).
TEST_F(FrameworkModulesTest, QuitClosesTheBundlesLeftOpen)
{
    Orvia::AssetTypes::Register();
    using File = Engine::AssetBundleFile;
    auto bytes = std::make_shared<std::vector<uint8_t>>(
        File::Write({{"Texts/A.txt", "TextAsset", File::Kind::Asset, File::Compression::None, {'h', 'i'}}}));
    std::string error;
    Engine::Ref<Engine::AssetBundle> bundle = Engine::AssetBundle::LoadFromMemory(bytes, "story.awb", error);
    ASSERT_TRUE(bundle) << error;
    Engine::Ref<Engine::TextAsset> text = bundle->LoadAsset<Engine::TextAsset>("Texts/A.txt", error);
    ASSERT_TRUE(text) << error;
    bool readAtQuit = false;
    OrviaHelper::onAppQuit().Add(Engine::Action([&] { readAtQuit = text && text->GetText() == "hi"; }));

    Engine::FrameLoop::Shutdown();
    EXPECT_TRUE(readAtQuit);
    EXPECT_FALSE(bundle);
    EXPECT_FALSE(text);
    EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// The host links every library, so every reset step is there: one per module that names a rank,
// in the list's order, and none that the list does not name.
TEST(FrameworkModulesListTest, TheResetStepsAreTheListsInItsOrder)
{
    std::vector<Orvia::FrameworkReset::Rank> listed, registered;
    for (const Orvia::FrameworkModule& module : Orvia::FrameworkModules::List())
        if (module.reset)
            listed.push_back(*module.reset);
    for (const Orvia::FrameworkReset::Step& step : Orvia::FrameworkReset::Steps())
        registered.push_back(step.rank);
    EXPECT_EQ(registered, listed);
    EXPECT_EQ(listed.size(), size_t(Orvia::FrameworkReset::Rank::StartUp) + 1);
}

} // namespace
} // namespace HostTest
