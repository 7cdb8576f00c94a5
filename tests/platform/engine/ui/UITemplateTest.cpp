// Canvas components authored in the template text: every stored field set from a template and
// read back from the instance, references to other objects of the same template, and values
// that do not fit (logged with their file and line, the field left at its default).

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/SortingLayers.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScreenScaler.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LinearLayoutGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectangleMask.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <cmath>
#include <functional>
#include <map>

using namespace Engine;

namespace
{

// Records in Awake which target its "@" field points at, to show references are set before
// the instance wakes.
class RefProbe : public Component
{
    // The quoted name is the one template text uses, so a block written as Test.RefProbe { ... }
    // in the tests below creates this component.
    ENGINE_TYPE(RefProbe, Component, "Test.RefProbe")

public:
    Ref<SceneObject> target;
    // Keeps three outcomes apart: "(not awake)" when Awake did not run, "(none)" when it ran
    // without a target, and otherwise the name of the target at that moment.
    std::string seenInAwake = "(not awake)";

protected:
    // Copies the name instead of keeping only the reference, so a target set or renamed after
    // Awake cannot change what was recorded. The test compares this copy with the current target.
    void Awake() override { seenInAwake = target ? target->GetName() : "(none)"; }
};

} // namespace

ENGINE_REGISTER_TYPE(RefProbe)

namespace
{

// Registers the "target" field while static objects are initialised, so it is known before a test
// reads a template. The bool is only there to give the lambda a place to run, and it stands after
// the type registration above because initialisers in one source file run from top to bottom.
const bool s_ProbeField = [] {
    StoredFields::Register(RefProbe::StaticType(), "target",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               // SetReference deals with the "@" syntax and with finding the
                               // object; the inner callback just stores what was found. Returning
                               // true accepts the object, while a refusal would explain itself
                               // through the string parameter that is left unnamed here.
                               return StoredFields::SetReference(
                                   c, value,
                                   [](Component& self, SceneObject& target, std::string&) {
                                       // The cast holds because the setter is registered for
                                       // RefProbe's own type, so the component passed in is a
                                       // RefProbe.
                                       static_cast<RefProbe&>(self).target = &target;
                                       return true;
                                   },
                                   error);
                           });
    return true;
}();

// Compares the summed difference of the four channels with one small tolerance, so small errors in
// several channels add up. A NaN channel makes the comparison false, so it does not count as near.
bool Near(Color a, Color b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 1e-4f;
}

// Gives the tests a small set of assets under fixed paths, a resolver that hands them to
// templates, and helpers to build an instance and collect the logged errors. The resolver is set
// for the whole process through a static call, so it must be removed again after each test.
class UITemplateTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        UISystem::Install();
        // The assets are handed to RenderTest::Own, and UiFixture::TearDown calls DestroyOwned, so
        // tests keep plain pointers and do not delete them. The sprite covers the whole 8 by 4
        // texture and has to be created after it.
        m_Texture = RenderTest::Own(Object::Create<Texture>(8, 4));
        m_Sprite = RenderTest::Own(Sprite::Create(m_Texture, Rect(0, 0, 8, 4)));
        m_Material = RenderTest::Own(Object::Create<Material>());
        m_Font = RenderTest::Own(Font::FromFile(Font::DefaultPath));
        // The keys are the exact strings written after "&" in the templates. Icons/Sheet.png is a
        // Texture on purpose: RawImage accepts it, while Image.sprite has to refuse it.
        m_Assets = {{"Icons/Star.sprite.png", m_Sprite},
                    {"Fonts/Sans.ttf", m_Font},
                    {"Icons/Sheet.png", m_Texture},
                    {"Materials/Glow.mat", m_Material}};
        // The lambda captures this and looks in m_Assets at the time of the call, so a test can
        // add entries after SetUp, as the nested template test does with Inner.tmpl. An unknown
        // path gives null, which a field reports as "cannot find".
        ObjectTemplate::SetAssetResolver([this](const std::string& path, const Type& type) -> Asset* {
            ++m_Resolved[path];
            auto it = m_Assets.find(path);
            if (it == m_Assets.end())
                return nullptr;
            // A resolver that answers by path alone: the field must still check the type.
            (void)type;
            return it->second;
        });
    }
    void TearDown() override
    {
        // The resolver holds a pointer to this fixture, so it is cleared before the fixture goes
        // away; a later template would otherwise call into a destroyed object.
        ObjectTemplate::SetAssetResolver(nullptr);
        UiFixture::TearDown();
    }

    // The instance of a template text (the test fails when the text does not read).
    SceneObject* Instantiate(const std::string& text, const std::string& file = "Test.tmpl")
    {
        // Only text that cannot be read gives null and fills error here. A value that does not fit
        // is logged instead and the instance is still built, so callers check Errors() separately.
        std::string error;
        ObjectTemplate* t = ObjectTemplate::FromText(text, file, error);
        // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a pointer. Callers therefore assert on the result themselves.
        EXPECT_NE(t, nullptr) << error;
        if (!t)
            return nullptr;
        RenderTest::Own(t);
        return t->Instantiate();
    }
    // Picks the error messages out of the log in the order they were written, leaving out the
    // other levels. It covers the whole log of the fixture, not just the last Instantiate.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> out;
        for (auto& [level, message] : m_Log)
            if (level == LogLevel::Error)
                out.push_back(message);
        return out;
    }

    Texture* m_Texture = nullptr;
    Sprite* m_Sprite = nullptr;
    Material* m_Material = nullptr;
    Font* m_Font = nullptr;
    // Holds plain pointers and owns nothing: whoever adds an entry must keep the asset alive
    // through RenderTest::Own or in another way.
    std::map<std::string, Asset*> m_Assets;
    std::map<std::string, int> m_Resolved;
};

// One row of the table in the next test: a piece of template text and the check that reads its
// values back. The check is a std::function so that some rows can capture the assets they expect.
struct FieldCase
{
    // Used as the trace text, so a failed expectation in a shared loop says which row it came
    // from.
    const char* name;
    // The components of one object (its children may follow).
    const char* body;
    std::function<void(SceneObject&, UITemplateTest&)> check;
};

TEST_F(UITemplateTest, EveryCanvasFieldIsReadBackFromTheInstance)
{
    // Copied to locals so that the checks can capture them by value. They are compared as
    // pointers, so a field must hold the very asset the resolver returned, not one that looks the
    // same.
    const Sprite* sprite = m_Sprite;
    const Texture* texture = m_Texture;
    const Material* material = m_Material;
    const Font* font = m_Font;
    const std::vector<FieldCase> cases = {
        {"canvas",
         "Canvas {\n renderMode WorldSpace\n sortingOrder -3\n overrideSorting true\n planeDistance 12.5\n"
         " referencePixelsPerUnit 50\n worldCamera @$/Cam\n sortingLayerName Dialogue\n}\n"
         "object Cam {\n Camera { }\n}",
         [](SceneObject& o, UITemplateTest&) {
             // This is row 0, so "@$/Cam" becomes "@Case0/Cam": a path from the template root down
             // to the child that follows the Canvas block. The field wants a Camera, so the
             // component is taken from the object that the path names.
             auto* c = o.GetComponent<Canvas>();
             EXPECT_EQ(c->GetRenderMode(), Canvas::RenderMode::WorldSpace);
             EXPECT_EQ(c->GetSortingOrder(), -3);
             // The name has its id before it is listed, and keeps it once it is.
             EXPECT_EQ(c->GetSortingLayerId(), SortingLayers::IdForName("Dialogue"));
             std::string error;
             // The layer list is shared by the whole process. Naming it here shows that the id
             // given out earlier still maps to "Dialogue", and the Reset that follows keeps the
             // two names from reaching other tests.
             ASSERT_TRUE(SortingLayers::SetNames({"Default", "Dialogue"}, error)) << error;
             EXPECT_EQ(SortingLayers::NameOf(c->GetSortingLayerId()), "Dialogue");
             SortingLayers::Reset();
             EXPECT_TRUE(c->GetOverrideSorting());
             EXPECT_FLOAT_EQ(c->GetPlaneDistance(), 12.5f);
             EXPECT_FLOAT_EQ(c->GetReferencePixelsPerUnit(), 50);
             // ASSERT inside a check leaves only that lambda, so a missing camera skips the name
             // test below it but the remaining rows still run.
             ASSERT_NE(c->GetWorldCamera(), nullptr);
             EXPECT_EQ(c->GetWorldCamera()->GetSceneObject()->GetName(), "Cam");
         }},
        {"scaler",
         "CanvasScreenScaler {\n scaleMode ScaleWithScreenSize\n referenceResolution 1080 1920\n"
         " matchWidthOrHeight 0.75\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* s = o.GetComponent<CanvasScreenScaler>();
             EXPECT_EQ(s->GetScaleMode(), CanvasScreenScaler::ScaleMode::ScaleWithScreenSize);
             EXPECT_EQ(s->GetReferenceResolution(), Vector2(1080, 1920));
             EXPECT_FLOAT_EQ(s->GetMatchWidthOrHeight(), 0.75f);
         }},
        {"group", "CanvasGroup {\n alpha 0.25\n interactable false\n blocksRaycasts false\n ignoreParentGroups true\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* g = o.GetComponent<CanvasGroup>();
             // Several rows use values that differ from the defaults, so a setter that did nothing
             // would be noticed: alpha is 1 and interactable is true when unset, as the table of
             // bad values further down shows.
             EXPECT_FLOAT_EQ(g->GetAlpha(), 0.25f);
             EXPECT_FALSE(g->GetInteractable());
             EXPECT_FALSE(g->GetBlocksRaycasts());
             EXPECT_TRUE(g->GetIgnoreParentGroups());
         }},
        {"image",
         "Image {\n sprite &Icons/Star.sprite.png\n color 1 0 0 0.5\n material &Materials/Glow.mat\n"
         " raycastTarget false\n maskable false\n type Filled\n fillMethod Horizontal\n fillAmount 0.3\n"
         " fillOrigin 1\n fillClockwise false\n fillCenter false\n preserveAspect true\n"
         " pixelsPerUnitMultiplier 2\n}",
         [sprite, material](SceneObject& o, UITemplateTest&) {
             auto* i = o.GetComponent<Image>();
             EXPECT_EQ(i->GetSprite(), sprite);
             // The fourth number is the alpha, 0.5 here. Colours go through Near so that rounding
             // in a channel does not fail the test.
             EXPECT_TRUE(Near(i->GetColor(), Color(1, 0, 0, 0.5f)));
             EXPECT_EQ(i->GetMaterialSet(), material);
             EXPECT_FALSE(i->GetRaycastTarget());
             EXPECT_FALSE(i->GetMaskable());
             EXPECT_EQ(i->GetImageType(), Image::Type::Filled);
             EXPECT_EQ(i->GetFillMethod(), Image::FillMethod::Horizontal);
             // 0.3 has no exact binary form, hence the float comparison. Values such as 0.25 and
             // 0.5 are exact, which is why some rows can use EXPECT_EQ.
             EXPECT_FLOAT_EQ(i->GetFillAmount(), 0.3f);
             EXPECT_EQ(i->GetFillOrigin(), 1);
             EXPECT_FALSE(i->GetFillClockwise());
             EXPECT_FALSE(i->GetFillCenter());
             EXPECT_TRUE(i->GetPreserveAspect());
             EXPECT_FLOAT_EQ(i->GetPixelsPerUnitMultiplier(), 2);
         }},
        {"raw image", "RawImage {\n texture &Icons/Sheet.png\n uvRect 0.25 0 0.5 1\n}",
         [texture](SceneObject& o, UITemplateTest&) {
             auto* r = o.GetComponent<RawImage>();
             EXPECT_EQ(r->GetTexture(), texture);
             // The four numbers are read as x, y, width and height, so "0.25 0 0.5 1" starts a
             // quarter of the way across and is half the texture wide at full height.
             EXPECT_EQ(r->GetUVRect().x, 0.25f);
             EXPECT_EQ(r->GetUVRect().width, 0.5f);
             EXPECT_EQ(r->GetUVRect().height, 1.0f);
         }},
        {"text",
         "Text {\n text \"Two words\\nand a line\"\n font &Fonts/Sans.ttf\n fontSize 30\n fontStyle BoldAndItalic\n"
         " alignment LowerRight\n lineSpacing 1.5\n supportRichText false\n alignByGeometry true\n"
         " horizontalOverflow Overflow\n verticalOverflow Overflow\n resizeTextForBestFit true\n"
         " resizeTextMinSize 8\n resizeTextMaxSize 60\n}",
         [font](SceneObject& o, UITemplateTest&) {
             auto* t = o.GetComponent<Text>();
             // The doubled backslash in the C++ literal puts a backslash and an n into the
             // template text, and the template reader turns them into the real line break expected
             // here. The quotes are needed because the value contains spaces.
             EXPECT_EQ(t->GetText(), "Two words\nand a line");
             EXPECT_EQ(t->GetFont(), font);
             EXPECT_EQ(t->GetFontSize(), 30);
             EXPECT_EQ(t->GetFontStyle(), FontStyle::BoldAndItalic);
             EXPECT_EQ(t->GetAlignment(), TextAlignment::LowerRight);
             EXPECT_FLOAT_EQ(t->GetLineSpacing(), 1.5f);
             EXPECT_FALSE(t->GetSupportRichText());
             EXPECT_TRUE(t->GetAlignByGeometry());
             EXPECT_EQ(t->GetHorizontalOverflow(), HorizontalWrapMode::Overflow);
             EXPECT_EQ(t->GetVerticalOverflow(), VerticalWrapMode::Overflow);
             EXPECT_TRUE(t->GetResizeTextForBestFit());
             EXPECT_EQ(t->GetResizeTextMinSize(), 8);
             EXPECT_EQ(t->GetResizeTextMaxSize(), 60);
         }},
        {"button",
         "Button {\n interactable false\n transition None\n targetGraphic @$/Face\n normalColor 0 1 0\n"
         " highlightedColor 0 0 1\n pressedColor 0.5 0.5 0.5 1\n selectedColor 1 1 0\n"
         " disabledColor 0 0 0 0.25\n colorMultiplier 2\n}\nobject Face {\n RectangleTransform { }\n Image { }\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* b = o.GetComponent<Button>();
             EXPECT_FALSE(b->GetInteractable());
             EXPECT_EQ(b->GetTransition(), Selectable::Transition::None);
             // "@$/Face" names an object written after the Button block that refers to it, so the
             // reference cannot be resolved at the moment its line is read.
             ASSERT_NE(b->GetTargetGraphic(), nullptr);
             EXPECT_EQ(b->GetTargetGraphic()->GetSceneObject()->GetName(), "Face");
             const Selectable::ColorBlock& c = b->GetColors();
             // Only three numbers were given for this colour, so the expected alpha of 1 comes
             // from the reader. disabledColor gives four and keeps its own alpha of 0.25.
             EXPECT_TRUE(Near(c.normalColor, Color(0, 1, 0, 1)));
             EXPECT_TRUE(Near(c.highlightedColor, Color(0, 0, 1, 1)));
             EXPECT_TRUE(Near(c.pressedColor, Color(0.5f, 0.5f, 0.5f, 1)));
             EXPECT_TRUE(Near(c.selectedColor, Color(1, 1, 0, 1)));
             EXPECT_TRUE(Near(c.disabledColor, Color(0, 0, 0, 0.25f)));
             EXPECT_FLOAT_EQ(c.colorMultiplier, 2);
         }},
        {"toggle",
         "Image { }\nToggle {\n isOn true\n targetGraphic @.\n graphic @$/Check\n}\n"
         "object Check {\n RectangleTransform { }\n Image { }\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* t = o.GetComponent<Toggle>();
             EXPECT_TRUE(t->GetIsOn());
             // "@." means the object that holds the component, so the result is the Image beside
             // the Toggle and not one on a child.
             EXPECT_EQ(t->GetTargetGraphic(), o.GetComponent<Image>());
             ASSERT_NE(t->GetGraphic(), nullptr);
             EXPECT_EQ(t->GetGraphic()->GetSceneObject()->GetName(), "Check");
         }},
        {"horizontal group",
         "HorizontalLayoutGroup {\n padding 1 2 3 4\n spacing 5.5\n childAlignment LowerRight\n"
         " childControlWidth false\n childControlHeight false\n childForceExpandWidth false\n"
         " childForceExpandHeight false\n childScaleWidth true\n childScaleHeight true\n"
         " reverseArrangement true\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* g = o.GetComponent<HorizontalLayoutGroup>();
             // Four different numbers show that the order in the text matches the member order of
             // RectOffset. The extra parentheses keep the commas in the braces from being taken as
             // separators of macro arguments.
             EXPECT_EQ(g->GetPadding(), (RectOffset{1, 2, 3, 4}));
             EXPECT_FLOAT_EQ(g->GetSpacing(), 5.5f);
             EXPECT_EQ(g->GetChildAlignment(), TextAlignment::LowerRight);
             EXPECT_FALSE(g->GetChildControlWidth());
             EXPECT_FALSE(g->GetChildControlHeight());
             EXPECT_FALSE(g->GetChildForceExpandWidth());
             EXPECT_FALSE(g->GetChildForceExpandHeight());
             EXPECT_TRUE(g->GetChildScaleWidth());
             EXPECT_TRUE(g->GetChildScaleHeight());
             EXPECT_TRUE(g->GetReverseArrangement());
         }},
        {"vertical group", "VerticalLayoutGroup {\n spacing 2\n childAlignment MiddleCenter\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* g = o.GetComponent<VerticalLayoutGroup>();
             EXPECT_FLOAT_EQ(g->GetSpacing(), 2);
             EXPECT_EQ(g->GetChildAlignment(), TextAlignment::MiddleCenter);
         }},
        {"layout element",
         "LayoutElement {\n minWidth 10\n minHeight 0\n preferredWidth 120\n preferredHeight 40\n"
         " flexibleWidth 1\n flexibleHeight -1\n layoutPriority 3\n ignoreLayout true\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* e = o.GetComponent<LayoutElement>();
             EXPECT_EQ(e->GetMinWidth(), 10);
             // Zero is a real size here and must not be confused with -1, which stands for no
             // value. A minWidth that is not set reads back as -1.
             EXPECT_EQ(e->GetMinHeight(), 0);
             EXPECT_EQ(e->GetPreferredWidth(), 120);
             EXPECT_EQ(e->GetPreferredHeight(), 40);
             EXPECT_EQ(e->GetFlexibleWidth(), 1);
             // -1 is the one negative number these sizes accept; -2 is refused in the table of bad
             // values.
             EXPECT_EQ(e->GetFlexibleHeight(), -1);
             EXPECT_EQ(e->GetLayoutPriority(), 3);
             EXPECT_TRUE(e->GetIgnoreLayout());
         }},
        {"size fitter", "ContentSizeFitter {\n horizontalFit PreferredSize\n verticalFit MinSize\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* f = o.GetComponent<ContentSizeFitter>();
             EXPECT_EQ(f->GetHorizontalFit(), ContentSizeFitter::FitMode::PreferredSize);
             EXPECT_EQ(f->GetVerticalFit(), ContentSizeFitter::FitMode::MinSize);
         }},
        {"masks", "Image { }\nMask {\n showMaskGraphic false\n}\nRectangleMask {\n padding 1 2 3 4.5\n}",
         [](SceneObject& o, UITemplateTest&) {
             EXPECT_FALSE(o.GetComponent<Mask>()->GetShowMaskGraphic());
             // This padding is a Vector4 of fractional numbers, so 4.5 fits, unlike the padding of
             // a layout group, which takes whole numbers.
             Vector4 p = o.GetComponent<RectangleMask>()->GetPadding();
             EXPECT_EQ(p.x, 1);
             EXPECT_EQ(p.y, 2);
             EXPECT_EQ(p.z, 3);
             EXPECT_EQ(p.w, 4.5f);
         }},
        {"event system", "EventSystem {\n pixelDragThreshold 25\n sendNavigationEvents false\n}",
         [](SceneObject& o, UITemplateTest&) {
             auto* e = o.GetComponent<EventSystem>();
             EXPECT_EQ(e->GetPixelDragThreshold(), 25);
             EXPECT_FALSE(e->GetSendNavigationEvents());
         }},
        {"rectangle",
         "RectangleTransform {\n anchorMin 0 0.5\n anchorMax 1 0.5\n pivot 0 1\n sizeDelta 10 20\n"
         " anchoredPosition 3 4\n}",
         [](SceneObject& o, UITemplateTest&) {
             // This body authors its own RectangleTransform, so the loop below does not put an
             // empty one in front of it.
             RectangleTransform* r = o.GetRectangleTransform();
             EXPECT_EQ(r->GetAnchorMin(), Vector2(0, 0.5f));
             EXPECT_EQ(r->GetAnchorMax(), Vector2(1, 0.5f));
             EXPECT_EQ(r->GetPivot(), Vector2(0, 1));
             EXPECT_EQ(r->GetSizeDelta(), Vector2(10, 20));
             EXPECT_EQ(r->GetAnchoredPosition(), Vector2(3, 4));
         }},
    };

    // One template, one object per case under a root canvas; "$" in a body is its object's name.
    std::string text = "object Root {\n RectangleTransform { }\n Canvas { }\n";
    for (size_t i = 0; i < cases.size(); ++i)
    {
        std::string name = "Case" + std::to_string(i), body = cases[i].body;
        // Replaces the first "$" until none is left, which ends because the name contains no "$".
        // In row 6, "@$/Face" becomes "@Case6/Face".
        for (size_t at; (at = body.find('$')) != std::string::npos;)
            body.replace(at, 1, name);
        // The rectangle goes in first so that the canvas components are added to an object that
        // already has one.
        text += "object " + name + " {\n" + (body.starts_with("RectangleTransform") ? "" : "RectangleTransform { }\n") +
                body + "\n}\n";
    }
    text += "}\n";
    SceneObject* root = Instantiate(text);
    ASSERT_NE(root, nullptr);
    // A refused value does not stop the build, so this is what catches a row whose text was
    // rejected. Comparing with an empty list, rather than testing for emptiness, prints the
    // messages when it fails.
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // Rows are found by index, so the names must be formed exactly as in the loop that wrote
        // the text.
        Transform* t = root->GetTransform()->Find("Case" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        cases[i].check(*t->GetSceneObject(), *this);
    }
    // Drawn: the fields reach what is rendered, not only the getters.
    EXPECT_NE(Render(), nullptr);
}

TEST_F(UITemplateTest, ReferencesNameObjectsOfTheirOwnTemplateAndAreSetBeforeTheInstanceWakes)
{
    // The nested template's "@" is its own root, not the outer one.
    std::string error;
    // The inner template is built first and put into m_Assets, because the "template Inner.tmpl
    // Nested" line of the outer one is answered by the same resolver as other assets.
    ObjectTemplate* inner = RenderTest::Own(ObjectTemplate::FromText(
        "object Inner {\n Test.RefProbe {\n target @\n }\n object Leaf {\n }\n}\n", "Inner.tmpl", error));
    ASSERT_NE(inner, nullptr) << error;
    m_Assets["Inner.tmpl"] = inner;
    // Covers the forms a reference can take: a path to an object declared later, "@." for the
    // object itself, "@" alone for the root, and "@" inside a nested template.
    SceneObject* root = Instantiate("object Outer {\n"
                                    " Test.RefProbe {\n   target @Later/Deep\n }\n"
                                    " object Self {\n  Test.RefProbe {\n   target @.\n  }\n }\n"
                                    " object Up {\n  Test.RefProbe {\n   target @\n  }\n }\n"
                                    " template Inner.tmpl Nested\n"
                                    " object Later {\n  object Deep {\n  }\n }\n"
                                    "}\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    // Returns the name recorded in Awake and the current one, joined by an arrow; they differ if
    // the reference was set too late. An empty path means the root itself, and any other path must
    // exist because the result of Find is used at once.
    auto seen = [&](const char* path) {
        SceneObject* o = *path ? root->GetTransform()->Find(path)->GetSceneObject() : root;
        auto* p = o->GetComponent<RefProbe>();
        return p->seenInAwake + " -> " + (p->target ? p->target->GetName() : "(none)");
    };
    EXPECT_EQ(seen(""), "Deep -> Deep"); // a later object, set before Awake
    EXPECT_EQ(seen("Self"), "Self -> Self");
    EXPECT_EQ(seen("Up"), "Outer -> Outer");
    // Since the left side was recorded in Awake, the nested root already had its new name when it
    // woke.
    EXPECT_EQ(seen("Nested"), "Nested -> Nested"); // the nested root, renamed
}

TEST_F(UITemplateTest, ValuesThatDoNotFitAreLoggedWithFileAndLineAndLeaveTheDefault)
{
    // One value that must be refused, with the component and the field line that go into the text,
    // the message expected and a test that the field kept its default.
    struct BadCase
    {
        const char* component;
        const char* field;
        // Only the start of the message after the file and line is needed, since the comparison is
        // by prefix. That lets the 'Centre' row leave out what follows, while the 'Stretched' row
        // spells out the list of allowed names.
        const char* message;
        std::function<bool(SceneObject&)> isDefault;
    };
    const std::vector<BadCase> cases = {
        {"Image", "type Stretched", "Image.type: unknown value 'Stretched' (one of: Simple Sliced Tiled Filled)",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetImageType() == Image::Type::Simple; }},
        {"Image", "fillAmount 1.5", "Image.fillAmount: expected a number from 0 to 1, not 1.5",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetFillAmount() == 1; }},
        {"Image", "fillOrigin 4", "Image.fillOrigin: expected a whole number from 0 to 3, not 4",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetFillOrigin() == 0; }},
        {"Image", "color 1 0", "Image.color: expected a colour",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetColor() == Color::White(); }},
        {"Image", "sprite &Icons/Gone.png", "Image.sprite: cannot find the Sprite Icons/Gone.png",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetSprite() == nullptr; }},
        {"Image", "sprite Icons/Star.sprite.png", "Image.sprite: expected an asset reference &PATH",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetSprite() == nullptr; }},
        // The resolver hands back a texture under that path: not a sprite.
        {"Image", "sprite &Icons/Sheet.png", "Image.sprite: cannot find the Sprite Icons/Sheet.png",
         [](SceneObject& o) { return o.GetComponent<Image>()->GetSprite() == nullptr; }},
        {"RawImage", "uvRect 0 0 1", "RawImage.uvRect: expected four numbers",
         [](SceneObject& o) { return o.GetComponent<RawImage>()->GetUVRect().width == 1; }},
        {"EventSystem", "pixelDragThreshold -1",
         "EventSystem.pixelDragThreshold: expected a whole number of at least 0",
         [](SceneObject& o) { return o.GetComponent<EventSystem>()->GetPixelDragThreshold() == 10; }},
        {"Text", "fontSize big", "Text.fontSize: expected a whole number",
         [](SceneObject& o) { return o.GetComponent<Text>()->GetFontSize() == 14; }},
        {"Text", "fontSize 12.5", "Text.fontSize: expected a whole number",
         [](SceneObject& o) { return o.GetComponent<Text>()->GetFontSize() == 14; }},
        {"Text", "text Two words", "Text.text: expected one word (a text with spaces goes in double quotes)",
         [](SceneObject& o) { return o.GetComponent<Text>()->GetText().empty(); }},
        {"Text", "alignment Centre", "Text.alignment: unknown value 'Centre'",
         [](SceneObject& o) { return o.GetComponent<Text>()->GetAlignment() == TextAlignment::UpperLeft; }},
        {"CanvasGroup", "alpha nan", "CanvasGroup.alpha: expected a number",
         [](SceneObject& o) { return o.GetComponent<CanvasGroup>()->GetAlpha() == 1; }},
        {"CanvasGroup", "interactable yes", "CanvasGroup.interactable: expected true or false",
         [](SceneObject& o) { return o.GetComponent<CanvasGroup>()->GetInteractable(); }},
        {"Button", "targetGraphic @Nowhere", "Button.targetGraphic: no object @Nowhere in the template",
         [](SceneObject& o) { return o.GetComponent<Button>()->GetTargetGraphic() == nullptr; }},
        {"Button", "targetGraphic @Plain", "Button.targetGraphic: the object Plain has no Graphic",
         [](SceneObject& o) { return o.GetComponent<Button>()->GetTargetGraphic() == nullptr; }},
        {"Button", "targetGraphic Plain", "Button.targetGraphic: expected a reference to an object of this template",
         [](SceneObject& o) { return o.GetComponent<Button>()->GetTargetGraphic() == nullptr; }},
        {"LayoutElement", "minWidth -2", "LayoutElement.minWidth: expected a size of 0 or more, or -1 for none",
         [](SceneObject& o) { return o.GetComponent<LayoutElement>()->GetMinWidth() == -1; }},
        {"HorizontalLayoutGroup", "padding 1 2 3", "HorizontalLayoutGroup.padding: expected four whole numbers",
         [](SceneObject& o) { return o.GetComponent<HorizontalLayoutGroup>()->GetPadding() == RectOffset{}; }},
        {"ContentSizeFitter", "verticalFit Preferred", "ContentSizeFitter.verticalFit: unknown value 'Preferred'",
         [](SceneObject& o) {
             // "Preferred" is not taken as a short form of PreferredSize: a name has to match in
             // full.
             return o.GetComponent<ContentSizeFitter>()->GetVerticalFit() == ContentSizeFitter::FitMode::Unconstrained;
         }},
    };
    // Each bad field is followed by a good one: the rest of the block still applies.
    std::string text = "object Root {\n RectangleTransform { }\n object Plain {\n }\n";
    int line = 4;
    std::vector<int> lines;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        text += " object Case" + std::to_string(i) + " {\n  RectangleTransform { }\n  " + cases[i].component +
                " {\n   " + cases[i].field + "\n   enabled false\n  }\n }\n";
        lines.push_back(line + 4);
        line += 7;
    }
    text += "}\n";
    SceneObject* root = Instantiate(text, "UI/Bad.tmpl");
    ASSERT_NE(root, nullptr);
    // By line: references report once the instance is built, after the other fields.
    std::map<int, std::string> errors;
    // A message starts with the file name, a colon and the line. The number is read from after the
    // first colon, and stoi stops at the next one, so "UI/Bad.tmpl:8: ..." is stored under 8.
    for (const std::string& e : Errors())
        errors[std::stoi(e.substr(e.find(':') + 1))] = e;
    // Compared before the loop, because looking up a missing line with [] there adds an empty
    // entry and would change the size.
    EXPECT_EQ(errors.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].field);
        std::string expected = "UI/Bad.tmpl:" + std::to_string(lines[i]) + ": " + cases[i].message;
        // A row without a message compares an empty string with the expected text, so it fails
        // with a readable difference.
        EXPECT_EQ(errors[lines[i]].substr(0, expected.size()), expected);
        SceneObject* o = root->GetTransform()->Find("Case" + std::to_string(i))->GetSceneObject();
        EXPECT_TRUE(cases[i].isDefault(*o));
        // The tested component is written last in its object, so it is the last in the list. Its
        // "enabled false" line follows the bad one, and finding it disabled shows that reading
        // went on.
        EXPECT_FALSE(o->GetComponents().back()->IsEnabled()) << "the field after the bad one applies";
    }
}

// An unknown field name is treated more strictly than a bad value: the whole text is refused, so
// there is no template and the message is returned to the caller instead of being logged. The
// misspelt name is on the third line of the text, hence ":3:".
TEST_F(UITemplateTest, AnUnknownFieldOfACanvasComponentIsAReadError)
{
    std::string error;
    EXPECT_EQ(ObjectTemplate::FromText("object A {\n Image {\n sprit &Icons/Star.sprite.png\n }\n}\n", "A.tmpl", error),
              nullptr);
    EXPECT_EQ(error, "A.tmpl:3: unknown field 'sprit' of Image");
}

TEST_F(UITemplateTest, AReferenceOutsideATemplateBuildIsRefused)
{
    // Setting the field by hand (no instance being built) must not queue work for later.
    SceneObject* o = SceneObject::CreateWithRectangle("Loose");
    auto* button = o->AddComponent<Button>();
    // Fetches the same setter that template reading would use, so it can be called without a
    // template. The null check comes first because the result is dereferenced below.
    const StoredFields::Setter* set = StoredFields::Find(Button::StaticType(), "targetGraphic");
    ASSERT_NE(set, nullptr);
    std::string error;
    // The value is passed as a list of words. "@." needs no other object by name, so the refusal
    // comes from there being no build in progress and not from a failed search.
    EXPECT_FALSE((*set)(*button, {"@."}, error));
    EXPECT_EQ(error, "a reference to a template object is set only while a template is built");
}

} // namespace
