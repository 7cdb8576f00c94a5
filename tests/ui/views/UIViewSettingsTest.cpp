// View settings: the open and close animations collected from the template, played side by
// side with one callback at the end of the longest, completed at once on request, and dropped
// without callback when the settings go.
#include "orvia/ui/views/UIViewSettings.h"
#include "orvia/ui/views/UIViewOpenAnimation.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "tests/ui/views/ViewsFixture.h"

namespace ViewsTest
{
namespace
{

class UIViewSettingsTest : public ViewsFixture
{
protected:
    Orvia::UIViewSettings* Instantiate(const std::string& name)
    {
        auto* templ = Orvia::Assets::LoadAsset<Engine::ObjectTemplate>("UI/" + name);
        EXPECT_TRUE(templ);
        Engine::SceneObject* object = templ ? templ->Instantiate(m_Canvas) : nullptr;
        return object ? object->GetComponent<Orvia::UIViewSettings>() : nullptr;
    }
};

constexpr const char* kTwoAnimations = R"(  Orvia.UIViewSettings { }
  Orvia.UIViewOpenAnimation {
    property Scale
    from 0 0 1
    to 1 1 1
    duration 0.2
  }
  object Panel {
    RectangleTransform { }
    Orvia.UIViewOpenAnimation {
      property Fade
      from 0
      to 1
      duration 0.3
      delay 0.2
      ease Linear
    }
  }
  object Hidden {
    active false
    RectangleTransform { }
    Orvia.UIViewOpenAnimation {
      property Move
      to 5 5
      duration 3
    }
  }
)";

TEST_F(UIViewSettingsTest, AnimationsRunSideBySideAndCallBackAtTheEndOfTheLongest)
{
    WriteTemplate("A", kTwoAnimations);
    Orvia::UIViewSettings* settings = Instantiate("A");
    ASSERT_TRUE(settings);
    int calls = 0;
    settings->PlayOpenAnimations([&] { ++calls; });
    // The start values are set when the tweens are made.
    EXPECT_EQ(settings->GetTransform()->GetLocalScale(), Engine::Vector3(0, 0, 1));
    auto* group = settings->GetTransform()->Find("Panel")->GetSceneObject()->GetComponent<Engine::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
    Frames(18); // 0.3 s
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(settings->GetTransform()->GetLocalScale(), Engine::Vector3(1, 1, 1));
    EXPECT_GT(group->GetAlpha(), 0.1f);
    Frames(15); // 0.55 s: the fade (0.2 + 0.3) has ended; the hidden 3 s one never ran
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);
    EXPECT_FALSE(settings->IsAnimating());

    // Completing jumps to the end and calls back now; playing again starts from the start.
    settings->PlayOpenAnimations([&] { ++calls; });
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
    settings->CompleteActiveAnimations();
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);
    // Without close animations the callback runs at once.
    settings->PlayCloseAnimations([&] { ++calls; });
    EXPECT_EQ(calls, 3);

    // Settings destroyed mid-animation: no callback, ever.
    settings->PlayOpenAnimations([&] { ++calls; });
    Engine::Object::DestroyImmediate(settings->GetSceneObject());
    Frames(40);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(UIViewSettingsTest, TemplateFieldsSetTheStyleAndRefuseBadValues)
{
    WriteTemplate("A", R"(  Orvia.UIViewSettings {
    m_Style.popup true
    m_Style.overrideColor true
    m_Style.maskColor 1 0 0 0.5
    overrideMode true
    invisibleMode SetLayer
    invisibleLayer 7
  }
)");
    Orvia::UIViewSettings* settings = Instantiate("A");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->GetStyle().popup);
    EXPECT_FALSE(settings->GetStyle().topmost);
    EXPECT_FLOAT_EQ(settings->GetStyle().maskColor.r, 1.0f);
    EXPECT_TRUE(settings->overrideMode);
    EXPECT_EQ(settings->invisibleMode, Orvia::UIInvisibleMode::SetLayer);
    EXPECT_EQ(settings->invisibleLayer, 7);

    WriteTemplate("B", "  Orvia.UIViewSettings {\n    invisibleLayer 40\n    invisibleMode Hidden\n  }\n");
    Orvia::UIViewSettings* bad = Instantiate("B");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->invisibleLayer, 0);
    EXPECT_EQ(bad->invisibleMode, Orvia::UIInvisibleMode::SetActive);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "expected a layer 0 to 31"), 1);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "expected SetActive or SetLayer"), 1);
}

} // namespace
} // namespace ViewsTest
