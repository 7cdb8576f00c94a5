#include "tests/core/CoreFixture.h"

#include "orvia/core/MaterialStorage.h"
#include "orvia/core/OrviaBehaviour.h"
#include "orvia/core/SchedulerModule.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Image.h"

#include <filesystem>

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
    EXPECT_EQ(raised, (std::vector<bool>{false}));

    OrviaHelper::SetBackButtonHandler([] { return true; });
    Engine::Input::QueueKeyPress(Engine::KeyCode::Escape);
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
    EXPECT_EQ(journal, (std::vector<std::string>{"pause", "resume", "blur", "quit"}));
}

TEST_F(OrviaHelperTest, SetLayerReachesInactiveDescendants)
{
    auto* root = Engine::SceneObject::Create("Root");
    auto* child = Engine::SceneObject::Create("Child", root->GetTransform());
    auto* grandchild = Engine::SceneObject::Create("Grandchild", child->GetTransform());
    child->SetActive(false);
    auto* outside = Engine::SceneObject::Create("Outside");
    OrviaHelper::SetLayer(root, 5);
    EXPECT_EQ(root->GetLayer(), 5);
    EXPECT_EQ(child->GetLayer(), 5);
    EXPECT_EQ(grandchild->GetLayer(), 5);
    EXPECT_EQ(outside->GetLayer(), 0);
    OrviaHelper::SetLayer(nullptr, 3); // nothing to do
}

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
    EXPECT_EQ(count, 3);
    OrviaHelper::StopRoutine(handle);
    Frames(2);
    EXPECT_EQ(count, 3);

    Engine::Object::DestroyImmediate(OrviaHelper::GetFrameworkObject());
    EXPECT_EQ(OrviaHelper::GetFrameworkObject(), nullptr);
    int other = 0;
    EXPECT_FALSE(OrviaHelper::StartRoutine(CountFrames(other)).IsRunning());
    EXPECT_EQ(other, 0);
    OrviaHelper::StopRoutine(handle);
}

} // namespace
} // namespace CoreTest

namespace CoreTest
{
namespace
{

// Grey mode swaps only default-shader materials, twice is once, and switching back restores
// what each graphic had (inactive graphics included).
TEST_F(OrviaHelperTest, SetGrayAndBack)
{
    auto* root = Engine::SceneObject::CreateWithRectangle("View");
    auto* plain = root->AddComponent<Engine::Image>();
    auto* hidden = Engine::SceneObject::CreateWithRectangle("Hidden", root->GetTransform());
    hidden->SetActive(false);
    auto* hiddenImage = hidden->AddComponent<Engine::Image>();
    auto* etc1 = Engine::SceneObject::CreateWithRectangle("Etc1", root->GetTransform())->AddComponent<Engine::Image>();
    auto* etc1Material = Engine::Object::Create<Engine::Material>(Engine::Shader::Find(Engine::Shader::UIDefaultETC1));
    etc1->SetMaterial(etc1Material);
    auto* custom =
        Engine::SceneObject::CreateWithRectangle("Custom", root->GetTransform())->AddComponent<Engine::Image>();
    auto* customMaterial = Engine::Object::Create<Engine::Material>(Engine::Shader::Register("Game/Glow"));
    custom->SetMaterial(customMaterial);

    OrviaHelper::SetGray(root, true);
    OrviaHelper::SetGray(root, true);
    EXPECT_EQ(plain->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGray);
    EXPECT_EQ(hiddenImage->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGray);
    EXPECT_EQ(etc1->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGrayETC1);
    EXPECT_EQ(custom->GetMaterial(), customMaterial);
    EXPECT_NE(root->GetComponent<Orvia::MaterialStorage>(), nullptr);
    EXPECT_EQ(custom->GetSceneObject()->GetComponent<Orvia::MaterialStorage>(), nullptr);
    std::vector<Orvia::MaterialStorage*> storages;
    root->GetComponentsInChildren(storages, true);
    EXPECT_EQ(storages.size(), 3u);

    OrviaHelper::SetGray(root, false);
    EXPECT_EQ(plain->GetMaterialSet(), nullptr);
    EXPECT_EQ(plain->GetMaterial(), Engine::Material::GetDefaultUI());
    EXPECT_EQ(hiddenImage->GetMaterialSet(), nullptr);
    EXPECT_EQ(etc1->GetMaterial(), etc1Material);
    EXPECT_EQ(custom->GetMaterial(), customMaterial);
    storages.clear();
    root->GetComponentsInChildren(storages, true);
    EXPECT_TRUE(storages.empty());
    Engine::Object::DestroyImmediate(etc1Material);
    Engine::Object::DestroyImmediate(customMaterial);
}

// The grey material made from the built-in shader is an engine-wide asset: released with the
// others, it is made again, so grey never silently turns into the plain default.
TEST_F(OrviaHelperTest, GreyOutlivesAReleaseOfTheSharedAssets)
{
    auto* root = Engine::SceneObject::CreateWithRectangle("View");
    auto* image = root->AddComponent<Engine::Image>();
    OrviaHelper::SetGray(root, true);
    Engine::Ref<Engine::Material> first = image->GetMaterial();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetShaderName(), Engine::Shader::UIDefaultGray);
    OrviaHelper::SetGray(root, false);

    Engine::Resources::ReleaseShared();
    EXPECT_FALSE(first);
    OrviaHelper::SetGray(root, true);
    ASSERT_NE(image->GetMaterialSet(), nullptr);
    EXPECT_EQ(image->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGray);
    OrviaHelper::SetGray(root, false);
    EXPECT_EQ(image->GetMaterialSet(), nullptr);
}

TEST_F(OrviaHelperTest, ScreenshotsStayInThePersistentFolder)
{
    const std::pair<const char*, std::string> cases[] = {
        {"share.jpg", Data() + "/share.jpg"},
        {"/share.jpg", Data() + "/share.jpg"},
        {"shots/a/../b.png", Data() + "/shots/b.png"},
        {"../escape.png", ""},
        {"/../../etc/x.png", ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(OrviaHelper::ScreenshotPath(name), expected) << name;
    OrviaHelper::CaptureScreenshot("shots/frame.png");
    Frames(1);
    EXPECT_TRUE(std::filesystem::is_regular_file(Data() + "/shots/frame.png"));
    OrviaHelper::CaptureScreenshot("../escape.png");
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "refused '../escape.png'"), 1);
    // A link in the data folder does not carry the picture out of it.
    std::filesystem::create_directories(Root() + "/outside");
    std::filesystem::create_directory_symlink(Root() + "/outside", Data() + "/linked");
    OrviaHelper::CaptureScreenshot("linked/frame.png");
    Frames(1);
    EXPECT_TRUE(std::filesystem::is_empty(Root() + "/outside"));
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "linked/frame.png: leads out of its folder"), 1);
}

} // namespace
} // namespace CoreTest
