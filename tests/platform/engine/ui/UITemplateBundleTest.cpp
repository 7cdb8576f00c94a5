// A canvas template packed into a bundle whose image sprite lives in another bundle: the packer
// records the dependency, and loading the template through the asset manager opens the
// sprite's bundle so that the instance shows the sprite.

#include "orvia/assets/Assets.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UISystem.h"
#include "tests/assets/AssetsFixture.h"

#include <algorithm>

using Engine::ObjectTemplate;
using Orvia::AssetBundleReference;
using Orvia::Assets;

namespace
{

class UITemplateBundleTest : public AssetsTest::AssetsFixture
{
protected:
    // The UI system is installed after the base fixture's set-up and before a template with UI
    // components is loaded.
    void SetUp() override
    {
        AssetsFixture::SetUp();
        Engine::UISystem::Install();
    }
    // The order mirrors the set-up: the instance is released while the base fixture's state still
    // exists, and the shared UI assets go last.
    void TearDown() override
    {
        m_Instance.Reset();
        AssetsFixture::TearDown();
        Engine::UISystem::ReleaseSharedAssets();
    }

    // A 4x2 image, red on its left half and blue on its right.
    void WriteSprite(const std::string& relative)
    {
        std::vector<uint8_t> rgba;
        // Pixels 0 and 1 of a row are (255, 0, 0) and pixels 2 and 3 are (0, 0, 255). Both rows
        // are equal, so the pixel checks hold whichever row counts as the first.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                rgba.insert(rgba.end(), {uint8_t(x < 2 ? 255 : 0), 0, uint8_t(x < 2 ? 0 : 255), 255});
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(Engine::ImageFile::EncodePng(4, 2, rgba.data(), png, error)) << error;
        // Building the string from a range keeps the zero bytes that a PNG contains; a C string
        // would stop at the first one.
        Write(relative, std::string(png.begin(), png.end()));
    }
    void WritePanel(const std::string& spritePath)
    {
        Write("src/UI/Panel.tmpl",
              "object Panel {\n"
              "  RectangleTransform {\n    sizeDelta 64 32\n  }\n"
              "  Image {\n    sprite &" +
                  spritePath +
                  "\n    color 1 1 1 0.5\n  }\n"
                  "  object Label {\n    RectangleTransform { }\n    Text {\n      text Hello\n    }\n  }\n"
                  "}\n");
    }
    // Runs frames until the callback arrives, 20 at most. The done flag separates a load that
    // finished with null from one that never finished; in both cases the caller gets null.
    ObjectTemplate* LoadPanel()
    {
        ObjectTemplate* loaded = nullptr;
        bool done = false;
        Assets::LoadAssetAsync("UI/Panel", ObjectTemplate::StaticType(), [&](Engine::Object* o) {
            loaded = static_cast<ObjectTemplate*>(o);
            done = true;
        });
        for (int i = 0; i < 20 && !done; ++i)
            Frames(1);
        EXPECT_TRUE(done);
        return loaded;
    }
    // Collects only error entries, in log order, so comparing with a full list catches unexpected
    // errors as well as missing ones.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> out;
        for (auto& [level, message] : m_Log)
            if (level == Engine::LogLevel::Error)
                out.push_back(message);
        return out;
    }

    // Held by the fixture, not the test body, so TearDown releases it even when an assertion ends
    // the test early.
    Engine::Ref<Engine::SceneObject> m_Instance;
};

TEST_F(UITemplateBundleTest, TheSpriteBundleIsADependencyAndLoadsWithTheTemplate)
{
    WritePanel("UI/Icons/Star.sprite.png");
    WriteSprite("src/UI/Icons/Star.sprite.png");
    // The sources must be on disk before Pack runs. The folders decide the bundles: UI/Panel goes
    // into ui.awb and UI/Icons into ui_icons.awb.
    ASSERT_TRUE(Assets::Initialize(Pack()));

    AssetBundleReference* ui = Assets::GetBundleReference("ui.awb");
    AssetBundleReference* icons = Assets::GetBundleReference("ui_icons.awb");
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(icons, nullptr);
    // Dependencies are stored as bundle indexes, and the icons bundle is the only one listed.
    EXPECT_EQ(ui->m_Bundle.depends, std::vector<int32_t>{icons->m_Index});
    // Initializing does not open the bundle, so the later check proves that loading the template
    // did.
    EXPECT_FALSE(icons->IsLoaded());

    ObjectTemplate* panel = LoadPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(icons->IsLoaded()) << "opened with the template's bundle, before any instance";

    m_Instance = panel->Instantiate();
    ASSERT_TRUE(m_Instance);
    auto* image = m_Instance->GetComponent<Engine::Image>();
    ASSERT_NE(image, nullptr);
    Engine::Sprite* sprite = image->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // Compares pointers: a direct load by path must return the very sprite the instance uses, not
    // a second copy.
    EXPECT_EQ(sprite, Assets::LoadAsset("UI/Icons/Star.sprite.png", Engine::Sprite::StaticType()));
    ASSERT_NE(sprite->GetTexture(), nullptr);
    EXPECT_EQ(sprite->GetTexture()->GetWidth(), 4);
    EXPECT_EQ(sprite->GetTexture()->GetPixel32(0, 0), Engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(sprite->GetTexture()->GetPixel32(3, 1), Engine::Color32(0, 0, 255, 255));
    EXPECT_EQ(image->GetColor().a, 0.5f);
    EXPECT_EQ(m_Instance->GetTransform()->Find("Label")->GetSceneObject()->GetComponent<Engine::Text>()->GetText(),
              "Hello");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(UITemplateBundleTest, AMissingSpriteIsAnErrorAndTheRestOfTheTemplateStillBuilds)
{
    WritePanel("UI/Icons/Gone.sprite.png");
    // The Star sprite is still packed although the panel does not refer to it, so the icons folder
    // has content and only the referenced file is absent.
    WriteSprite("src/UI/Icons/Star.sprite.png");
    Orvia::Packer::Result result;
    std::string error;
    // Calls the packer directly because the test needs its warnings. A reference that cannot be
    // resolved does not make packing fail.
    ASSERT_TRUE(Orvia::Packer::Pack(Root() + "/src", Static(), {}, result, error)) << error;
    EXPECT_TRUE(std::any_of(result.warnings.begin(), result.warnings.end(), [](const std::string& w) {
        return w.find("Panel.tmpl: refers to UI/Icons/Gone.sprite.png") != std::string::npos;
    }));
    // Flattens the map into alternating logical and stored names, the list that Initialize is
    // given.
    std::vector<std::string> flat;
    for (auto& [logical, stored] : result.storedFiles)
        flat.insert(flat.end(), {logical, stored});
    ASSERT_TRUE(Assets::Initialize(flat));
    // With no sprite found there is no bundle to depend on, so the list is empty and the panel
    // loads by itself.
    EXPECT_EQ(Assets::GetBundleReference("ui.awb")->m_Bundle.depends, std::vector<int32_t>{});

    ObjectTemplate* panel = LoadPanel();
    ASSERT_NE(panel, nullptr);
    m_Instance = panel->Instantiate();
    ASSERT_TRUE(m_Instance);
    auto* image = m_Instance->GetComponent<Engine::Image>();
    EXPECT_EQ(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetColor().a, 0.5f) << "the fields after the missing sprite still apply";
    // Exactly one error is expected, naming the template, the line, the field and the path that
    // was not found.
    EXPECT_EQ(Errors(), std::vector<std::string>{
                            "UI/Panel.tmpl:6: Image.sprite: cannot find the Sprite UI/Icons/Gone.sprite.png"});
    // Drawn without a sprite: a plain quad, no crash.
    Engine::Canvas::ForceUpdateCanvases();
}

} // namespace
