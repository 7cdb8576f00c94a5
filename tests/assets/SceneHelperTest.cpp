/*
 * Checks scene loading and unloading through SceneHelper, both for scenes packed into a bundle and
 * for built-in ones. SetUp writes the scene files first and then initializes Assets from what Pack
 * returns, so a scene written later would not be in the index. The tests load by path, look scenes
 * up by path or bare name, and step frames because completion callbacks arrive after the call has
 * returned.
 */
#include "tests/assets/AssetsFixture.h"

#include "orvia/assets/SceneHelper.h"

namespace AssetsTest
{
namespace
{

using Engine::SceneManager;
using Orvia::SceneHelper;

class SceneHelperTest : public AssetsFixture
{
protected:
    void SetUp() override
    {
        AssetsFixture::SetUp();
        Write("src/Scenes/Story.scene", "object StoryRoot {\n}\n");
        Write("src/Scenes/Menu.scene", "object MenuRoot {\n}\n");
        Write("game/Resources/Builtin/Boot.scene", "object BootRoot {\n}\n");
        Assets::Initialize(Pack());
    }
    using Assets = Orvia::Assets;
};

TEST_F(SceneHelperTest, LoadingByPathPreparesTheBundleAndActivatesByName)
{
    bool done = false;
    SceneHelper::LoadSceneAsync("Scenes/Story", false, [&] {
        done = true;
        EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Story");
    });
    // Read before any frame has run: the bundle is ready when the call returns, and just the scene
    // load itself is spread over later frames.
    EXPECT_TRUE(Assets::GetBundleReference("scenes.awb")->IsLoaded()) << "prepared synchronously";
    Frames(5);
    EXPECT_TRUE(done);
    EXPECT_TRUE(SceneHelper::IsSceneLoaded("Story"));
    EXPECT_TRUE(SceneHelper::IsSceneLoaded("Scenes/Story.scene"));
    EXPECT_EQ(SceneManager::GetSceneCount(), 1) << "a single load replaced the first scene";
}

TEST_F(SceneHelperTest, AnAlreadyLoadedSceneIsNotLoadedAgainButStillActivatedAFrameLater)
{
    SceneHelper::LoadScene("Scenes/Story.scene", true, {});
    int before = SceneManager::GetSceneCount();
    int calls = 0;
    SceneHelper::LoadScene("Scenes/Story.scene", true, [&] { ++calls; });
    // Even with nothing left to load, the callback waits for the next frame, so a caller can't
    // count on it having run when the call returns.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SceneManager::GetSceneCount(), before);
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Story");
}

TEST_F(SceneHelperTest, UnloadingTheActiveSceneActivatesTheLastOne)
{
    SceneHelper::LoadScene("Scenes/Story.scene", true, {});
    SceneHelper::LoadScene("Scenes/Menu.scene", true, {});
    SceneHelper::LoadScene("Builtin/Boot", true, {});
    Frames(2);
    ASSERT_TRUE(SceneHelper::IsSceneLoaded("Boot")) << "a scene outside the index comes from the built-in scenes";
    // Story is made active although Boot was loaded last. Unloading it therefore forces the choice
    // of a new active scene, and the last in the list is taken.
    Engine::SceneManager::SetActiveScene(Engine::Scene::FindByName("Story"));
    EXPECT_TRUE(SceneHelper::UnloadScene("Story"));
    EXPECT_EQ(SceneManager::GetActiveScene().GetName(), "Boot");

    bool done = false;
    SceneHelper::UnloadSceneAsync("Boot", [&] { done = true; });
    Frames(3);
    EXPECT_TRUE(done);
    // The count is taken after Boot has gone, so index count - 1 is the last of the scenes that
    // remain.
    EXPECT_EQ(SceneManager::GetActiveScene(), SceneManager::GetSceneAt(SceneManager::GetSceneCount() - 1));
    EXPECT_FALSE(SceneHelper::IsSceneLoaded("Boot"));
}

TEST_F(SceneHelperTest, AMissingBundleStopsTheLoadBeforeItStarts)
{
    Assets::Initialize({});
    std::vector<std::string> list = Pack();
    std::vector<std::string> without;
    // The list is flat, with two strings to an entry and the bundle name first, hence the step of
    // two and the copying of both strings. Dropping just the name would shift the pairs after it.
    for (size_t i = 0; i < list.size(); i += 2)
        if (list[i] != "scenes.awb")
            without.insert(without.end(), {list[i], list[i + 1]});
    Assets::Initialize(without);
    // Unknown to the index now: the scene is looked for among the built-in scenes, and there is none.
    bool done = false;
    SceneHelper::LoadSceneAsync("Scenes/Story", false, [&] { done = true; });
    Frames(5);
    // A failed load does not run the callback. Code that waits for it gets no sign of the failure
    // except the logged error.
    EXPECT_FALSE(done);
    EXPECT_GE(CountLog(Engine::LogLevel::Error, "Story"), 1);
}

} // namespace
} // namespace AssetsTest
