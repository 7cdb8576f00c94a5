/*
 * Checks grey mode and screenshot paths against a live scene and a real folder on disk. The grey
 * tests build a small tree, switch it with SetGray and read back each graphic's material; while
 * grey is on, an object whose material was swapped carries a MaterialStorage, which is gone after
 * the switch back. The screenshot test first resolves names to paths, then captures and lets a
 * frame run before it looks for the file.
 */
#include "tests/core/CoreFixture.h"

#include "orvia/display/MaterialStorage.h"
#include "orvia/display/OrviaDisplay.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Image.h"

#include <filesystem>

namespace DisplayTest
{
namespace
{

using Orvia::OrviaDisplay;

class OrviaDisplayTest : public CoreTest::CoreFixture
{
};

// Grey mode swaps only default-shader materials, twice is once, and switching back restores
// what each graphic had (inactive graphics included).
TEST_F(OrviaDisplayTest, SetGrayAndBack)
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

    OrviaDisplay::SetGray(root, true);
    // The second call meets graphics that are already grey. If it recorded their current material
    // as the original, the switch back below would leave them grey.
    OrviaDisplay::SetGray(root, true);
    EXPECT_EQ(plain->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGray);
    EXPECT_EQ(hiddenImage->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGray);
    EXPECT_EQ(etc1->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGrayETC1);
    EXPECT_EQ(custom->GetMaterial(), customMaterial);
    EXPECT_NE(root->GetComponent<Orvia::MaterialStorage>(), nullptr);
    EXPECT_EQ(custom->GetSceneObject()->GetComponent<Orvia::MaterialStorage>(), nullptr);
    std::vector<Orvia::MaterialStorage*> storages;
    root->GetComponentsInChildren(storages, true);
    // Three objects were swapped: the root, the inactive child and the ETC1 one. The true argument
    // makes the search include the inactive child; without it the count would miss that storage.
    EXPECT_EQ(storages.size(), 3u);

    OrviaDisplay::SetGray(root, false);
    // GetMaterialSet is null when no material was assigned, while GetMaterial then falls back to
    // the default. Both are checked, because assigning the default explicitly would pass the
    // second test but not restore the first state.
    EXPECT_EQ(plain->GetMaterialSet(), nullptr);
    EXPECT_EQ(plain->GetMaterial(), Engine::Material::GetDefaultUI());
    EXPECT_EQ(hiddenImage->GetMaterialSet(), nullptr);
    EXPECT_EQ(etc1->GetMaterial(), etc1Material);
    EXPECT_EQ(custom->GetMaterial(), customMaterial);
    storages.clear();
    root->GetComponentsInChildren(storages, true);
    EXPECT_TRUE(storages.empty());
    // The test created these two materials itself, so it destroys them, and only after the last
    // comparison that uses their pointers.
    Engine::Object::DestroyImmediate(etc1Material);
    Engine::Object::DestroyImmediate(customMaterial);
}

// The grey material made from the built-in shader is an engine-wide asset: released with the
// others, it is made again, so grey never silently turns into the plain default.
TEST_F(OrviaDisplayTest, GreyOutlivesAReleaseOfTheSharedAssets)
{
    auto* root = Engine::SceneObject::CreateWithRectangle("View");
    auto* image = root->AddComponent<Engine::Image>();
    OrviaDisplay::SetGray(root, true);
    // A Ref tests false once its object is destroyed, which lets the check after ReleaseShared see
    // the loss without touching a dead pointer.
    Engine::Ref<Engine::Material> first = image->GetMaterial();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetShaderName(), Engine::Shader::UIDefaultGray);
    OrviaDisplay::SetGray(root, false);

    Engine::Resources::ReleaseShared();
    EXPECT_FALSE(first);
    OrviaDisplay::SetGray(root, true);
    ASSERT_NE(image->GetMaterialSet(), nullptr);
    EXPECT_EQ(image->GetMaterial()->GetShaderName(), Engine::Shader::UIDefaultGray);
    OrviaDisplay::SetGray(root, false);
    EXPECT_EQ(image->GetMaterialSet(), nullptr);
}

TEST_F(OrviaDisplayTest, ScreenshotsStayInThePersistentFolder)
{
    // A leading slash still means the data folder, and a ".." is fine as long as the result stays
    // inside: "shots/a/../b.png" becomes "shots/b.png". An empty result means the name is refused.
    const std::pair<const char*, std::string> cases[] = {
        {"share.jpg", Data() + "/share.jpg"},
        {"/share.jpg", Data() + "/share.jpg"},
        {"shots/a/../b.png", Data() + "/shots/b.png"},
        {"../escape.png", ""},
        {"/../../etc/x.png", ""},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(OrviaDisplay::ScreenshotPath(name), expected) << name;
    OrviaDisplay::CaptureScreenshot("shots/frame.png");
    Frames(1);
    EXPECT_TRUE(std::filesystem::is_regular_file(Data() + "/shots/frame.png"));
    OrviaDisplay::CaptureScreenshot("../escape.png");
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "refused '../escape.png'"), 1);
    // A link in the data folder does not carry the picture out of it.
    std::filesystem::create_directories(Root() + "/outside");
    // The name "linked/frame.png" has no ".." in it, so the text of the path alone looks harmless;
    // only following the link shows where it ends.
    std::filesystem::create_directory_symlink(Root() + "/outside", Data() + "/linked");
    OrviaDisplay::CaptureScreenshot("linked/frame.png");
    Frames(1);
    EXPECT_TRUE(std::filesystem::is_empty(Root() + "/outside"));
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "linked/frame.png: leads out of its folder"), 1);
}

} // namespace
} // namespace DisplayTest
