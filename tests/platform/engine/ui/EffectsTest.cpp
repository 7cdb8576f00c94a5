// Effects of the engine stand-in drawn on a canvas: animation clips played by the animation and
// the animator, sampled at several times (golden frames).

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Animator.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/render/ImageFile.h"
#include "tests/platform/engine/render/GoldenImage.h"
#include "tests/platform/engine/ui/UiFixture.h"
#include <filesystem>
#include <fstream>

using namespace Engine;

namespace
{

// A star that slides right, turns a quarter, shrinks and fades over a second, and a marker
// that is shown only in the clip's second half.
const char* kGlowClip = R"(# the documented example, grown
clip Glow {
  length 1
  wrap Once
  curve Star anchoredPosition.x {
    key 0 16
    key 1 48
  }
  curve Star localEulerAngles.z {
    key 0 0
    key 1 90
  }
  curve Star localScale.x {
    key 0 1
    key 1 0.5
  }
  curve Star localScale.y {
    key 0 1
    key 1 0.5
  }
  curve Star color.a {
    key 0 1
    key 1 0.25
  }
  curve Marker active {
    key 0 0
    key 0.5 1
  }
}
)";

class EffectsTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Screen::SetNative(64, 64);
    }
    AnimationClip* Clip(const char* text)
    {
        std::string error;
        AnimationClip* clip = AnimationClip::FromText(text, "glow.clip", error);
        EXPECT_TRUE(clip) << error;
        return RenderTest::Own(clip);
    }
    // The canvas, a grey backdrop, the star in the middle and the marker in a corner.
    SceneObject* Scene()
    {
        Canvas* canvas = MakeCanvas("canvas");
        MakeImage("backdrop", canvas->GetTransform(), Rect(0, 0, 64, 64), Color(0.2f, 0.2f, 0.25f, 1));
        SceneObject* root = MakeRect("root", canvas->GetTransform(), Rect(0, 0, 64, 64))->GetSceneObject();
        Image* star = MakeImage("Star", root->GetTransform(), Rect(22, 22, 20, 20), Color(1, 0.8f, 0.1f, 1));
        star->GetRectangleTransform()->SetPivot({0.5f, 0.5f});
        star->GetRectangleTransform()->SetAnchoredPosition({32, 32});
        MakeImage("Marker", root->GetTransform(), Rect(2, 2, 8, 8), Color(0.2f, 0.9f, 0.3f, 1))
            ->GetSceneObject()
            ->SetActive(false);
        return root;
    }
};

TEST_F(EffectsTest, AnimationClipsSampleTheirCurvesOverTime)
{
    AnimationClip* clip = Clip(kGlowClip);
    ASSERT_TRUE(clip);
    SceneObject* root = Scene();
    Animation* animation = root->AddComponent<Animation>();
    animation->SetClip(clip);
    animation->SetPlayAutomatically(false);
    FrameLoop::SetFixedStep(0.25);
    const char* goldens[] = {"clip_t0", "clip_t050", "clip_t100"};
    ASSERT_TRUE(animation->Play()); // shows time 0 at once
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(goldens[i]);
        EXPECT_NEAR(animation->GetTime(), i * 0.5, 1e-6);
        EXPECT_TRUE(RenderTest::MatchesGolden(*Render(), goldens[i]));
        FrameLoop::RunFrame();
        FrameLoop::RunFrame();
    }
    // A clip that plays once stops at its end and keeps its last values.
    EXPECT_FALSE(animation->IsPlaying());
    Transform* star = root->GetTransform()->Find("Star");
    EXPECT_NEAR(star->GetLocalScale().x, 0.5f, 1e-5);
}

TEST_F(EffectsTest, AnimatorStatesPlayTheirClipsAndLoop)
{
    AnimationClip* clip = Clip(kGlowClip);
    ASSERT_TRUE(clip);
    clip->SetWrapMode(AnimationClip::WrapMode::Loop);
    clip->SetLength(2);
    SceneObject* root = Scene();
    Animator* animator = root->AddComponent<Animator>();
    animator->SetStateClip("Glow", clip);
    FrameLoop::SetFixedStep(0.5);
    animator->Play(Animator::StringToHash("Glow"), -1, 0);
    FrameLoop::RunFrame();
    Transform* star = root->GetTransform()->Find("Star");
    // A quarter through the two-second state: clip time 0.5.
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-5);
    auto* starRect = static_cast<RectangleTransform*>(star);
    EXPECT_NEAR(starRect->GetAnchoredPosition().x, 32, 1e-4);
    for (int i = 0; i < 4; ++i)
        FrameLoop::RunFrame();
    // 2.5 s in: looped back to 0.5 s; the key at 1 held from 1 s to 2 s.
    EXPECT_NEAR(animator->GetNormalizedTime(), 1.25f, 1e-5);
    EXPECT_NEAR(starRect->GetAnchoredPosition().x, 32, 1e-4);
    animator->SetSpeed(0);
    FrameLoop::RunFrame();
    EXPECT_NEAR(animator->GetNormalizedTime(), 1.25f, 1e-5);
}

TEST_F(EffectsTest, ClipTextErrorsNameTheirLine)
{
    struct Bad
    {
        const char* text;
        const char* message;
    };
    const Bad cases[] = {
        {"curve A active {", "x.clip:1: expected 'clip NAME {'"},
        {"clip A {\n  length 0\n}", "x.clip:2: expected 'length SECONDS' above 0"},
        {"clip A {\n  wrap Sometimes\n}", "x.clip:2: expected 'wrap"},
        {"clip A {\n  curve B size {\n", "x.clip:2: unknown property 'size'"},
        {"clip A {\n  curve B active {\n    key 0\n  }\n}", "x.clip:3: expected 'key TIME VALUE' or '}'"},
        {"clip A {\n  curve B active {\n    key 0 1\n", "x.clip:3: the clip is not closed"},
        {"clip A {\n}\nclip B {", "x.clip:3: text after the clip's closing '}'"},
        {"clip \"A {\n", "x.clip:1: unterminated string"},
    };
    for (const Bad& b : cases)
    {
        SCOPED_TRACE(b.text);
        std::string error;
        EXPECT_EQ(AnimationClip::FromText(b.text, "x.clip", error), nullptr);
        EXPECT_NE(error.find(b.message), std::string::npos) << error;
    }
}

TEST_F(EffectsTest, ResourcesGiveClipsAndSpritesAndTemplatesPlayThem)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("orvia-effects-" + std::to_string(::getpid()));
    fs::create_directories(root / "Fx");
    fs::create_directories(root / "UI");
    std::ofstream(root / "Fx/Glow.clip") << kGlowClip;
    std::vector<uint8_t> rgba(6 * 4 * 4, 255), png;
    std::string error;
    ASSERT_TRUE(ImageFile::EncodePng(6, 4, rgba.data(), png, error)) << error;
    ASSERT_TRUE(ImageFile::WriteFileAtomic((root / "UI/Star.sprite.png").string(), png, error)) << error;
    const char* glowingText = R"(object Glowing {
  RectangleTransform { }
  Animator {
    states Glow &Fx/Glow.clip Idle &Fx/Glow.clip
    defaultState Glow
    speed 2
  }
  object Star {
    RectangleTransform { }
    Image {
      sprite &UI/Star.sprite.png
    }
  }
  object Marker {
    active false
    RectangleTransform { }
  }
}
)";
    UISystem::Install(false); // the picture loaders
    Resources::SetRoot(root.string());
    // A picture asked for as a sprite is one over the whole picture; as a texture, the texture.
    auto* sprite = Resources::Load<Sprite>("UI/Star.sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetRect().Size(), Vector2(6, 4));
    auto* texture = Resources::Load<Texture>("UI/Star.sprite");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture, sprite->GetTexture());
    auto* clip = Resources::Load<AnimationClip>("Fx/Glow");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetName(), "Fx/Glow");
    EXPECT_EQ(clip->GetCurves().size(), 6u);

    ObjectTemplate* tmpl = RenderTest::Own(ObjectTemplate::FromText(glowingText, "UI/Glowing.tmpl", error));
    ASSERT_NE(tmpl, nullptr) << error;
    SceneObject* glowing = tmpl->Instantiate(MakeCanvas("canvas")->GetTransform());
    Image* star = glowing->GetTransform()->Find("Star")->GetSceneObject()->GetComponent<Image>();
    EXPECT_EQ(star->GetSprite(), sprite);
    FrameLoop::SetFixedStep(0.25);
    FrameLoop::RunFrame(); // starts the default state; at speed 2, half of the clip
    Animator* animator = glowing->GetComponent<Animator>();
    EXPECT_EQ(animator->GetCurrentStateHash(), Animator::StringToHash("Glow"));
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.5f, 1e-5);
    EXPECT_NEAR(static_cast<RectangleTransform*>(star->GetTransform())->GetAnchoredPosition().x, 32, 1e-4);
    EXPECT_TRUE(glowing->GetTransform()->Find("Marker")->GetSceneObject()->IsActiveSelf());
    Object::DestroyImmediate(glowing);
    Resources::Reset();
    fs::remove_all(root);
}

TEST_F(EffectsTest, TiledImagesWithABorderRepeatTheirEdgesAndCentre)
{
    // 16x16: a 4-pixel frame (dark corners, blue edges) around a 2x2 checker of 4-pixel squares.
    Texture* t = RenderTest::Own(Object::Create<Texture>(16, 16));
    t->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            bool edgeX = x < 4 || x >= 12, edgeY = y < 4 || y >= 12;
            Color32 c = edgeX && edgeY          ? Color32(30, 30, 40, 255)
                        : edgeX || edgeY        ? Color32(60, 90, 200, 255)
                        : ((x / 4 + y / 4) % 2) ? Color32(240, 200, 60, 255)
                                                : Color32(250, 250, 250, 255);
            t->SetPixel32(x, y, c);
        }
    t->Apply();
    Sprite* sprite = RenderTest::Own(Sprite::Create(t, Rect(0, 0, 16, 16), {0.5f, 0.5f}, 100, {4, 4, 4, 4}));
    Canvas* canvas = MakeCanvas("canvas");
    Image* image = MakeImage("tiled", canvas->GetTransform(), Rect(2, 6, 60, 52), Color::White());
    image->SetSprite(sprite);
    image->SetImageType(Image::Type::Tiled);
    // The canvas draws a unit per pixel: the sprite at 100 pixels a unit is 16 pixels wide.
    image->SetPixelsPerUnitMultiplier(1);
    EXPECT_TRUE(RenderTest::MatchesGolden(*Render(), "tiled_border"));
    // Corners keep their size; the 52-pixel-wide centre takes 6.5 copies of the 8-pixel centre.
    EXPECT_EQ(image->GetCachedMesh().GetCurrentVertCount() / 4, 4 + 2 * (7 + 6) + 7 * 6);
}

} // namespace
