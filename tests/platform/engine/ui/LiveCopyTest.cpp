// Copies of live objects (cells copied from a prototype inside a screen, objects made in code):
// authored fields again, the run-time look of canvas components, local placement, children added
// at run time, active and enabled flags, and object references mapped into the copy.

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiFixture.h"

using namespace Engine;

namespace
{

// Records in Awake which object its "@" field names, to show references are set before the
// copy wakes.
class CopyProbe : public Component
{
    ENGINE_TYPE(CopyProbe, Component, "Test.CopyProbe")

public:
    Ref<SceneObject> target;
    std::string seenInAwake = "(not awake)";
    int awakeCount = 0;

protected:
    void Awake() override
    {
        ++awakeCount;
        seenInAwake = target ? target->GetName() : "(none)";
    }
};

} // namespace

ENGINE_REGISTER_TYPE(CopyProbe)

namespace
{

const bool s_CopyProbeField = [] {
    StoredFields::Register(CopyProbe::StaticType(), "target",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               return StoredFields::SetReference(
                                   c, value,
                                   [](Component& self, SceneObject& target, std::string&) {
                                       static_cast<CopyProbe&>(self).target = &target;
                                       return true;
                                   },
                                   error);
                           });
    return true;
}();

// A screen whose list holds one cell prototype; the cell's probe names its own label, the
// screen's title (outside any copy of the cell) and, on the label, the cell itself.
const char* kScreen =
    "object Screen {\n"
    " RectangleTransform { }\n"
    " object Title {\n  RectangleTransform { }\n  Text {\n   text Title\n  }\n }\n"
    " object List {\n  RectangleTransform { }\n"
    "  object Cell {\n   RectangleTransform {\n    sizeDelta 100 20\n   }\n"
    "   Image {\n    color 0 0 1 1\n   }\n"
    "   Test.CopyProbe {\n    target @List/Cell/Label\n   }\n"
    "   object Label {\n    RectangleTransform { }\n    Text {\n     text Authored\n     fontSize 22\n    }\n"
    "    Test.CopyProbe {\n     target @List/Cell\n    }\n   }\n"
    "   object Outside {\n    Test.CopyProbe {\n     target @Title\n    }\n   }\n"
    "  }\n"
    " }\n"
    "}\n";

class LiveCopyTest : public UiTest::UiFixture
{
protected:
    SceneObject* Instantiate(const char* text)
    {
        std::string error;
        m_Template = RenderTest::Own(ObjectTemplate::FromText(text, "Screen.tmpl", error));
        EXPECT_NE(m_Template, nullptr) << error;
        return m_Template ? m_Template->Instantiate() : nullptr;
    }
    static SceneObject* At(SceneObject* root, const char* path)
    {
        return root->GetTransform()->Find(path)->GetSceneObject();
    }

    ObjectTemplate* m_Template = nullptr;
};

TEST_F(LiveCopyTest, ACellCopiedFromItsPrototypeKeepsItsRunTimeLookAndMapsItsReferences)
{
    SceneObject* screen = Instantiate(kScreen);
    ASSERT_NE(screen, nullptr);
    SceneObject* cell = At(screen, "List/Cell");
    // Run-time changes the copy must carry: placement, look, a child made in code, flags.
    cell->GetRectangleTransform()->SetAnchoredPosition({5, -7});
    cell->GetRectangleTransform()->SetSizeDelta({120, 30});
    cell->GetTransform()->SetLocalScale({2, 2, 1});
    At(cell, "Label")->GetComponent<Text>()->SetText("Changed");
    cell->GetComponent<Image>()->SetColor(Color(1, 0, 0, 1));
    SceneObject* badge = SceneObject::CreateWithRectangle("Badge", cell->GetTransform());
    badge->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    badge->SetActive(false);
    cell->GetComponent<CopyProbe>()->SetEnabled(false);

    Transform* list = At(screen, "List")->GetTransform();
    auto* copy = static_cast<SceneObject*>(ObjectTemplate::InstantiateObject(cell, list));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->GetParent(), list);
    EXPECT_EQ(copy->GetName(), "Cell");
    EXPECT_EQ(copy->GetRectangleTransform()->GetAnchoredPosition(), Vector2(5, -7));
    EXPECT_EQ(copy->GetRectangleTransform()->GetSizeDelta(), Vector2(120, 30));
    EXPECT_EQ(copy->GetTransform()->GetLocalScale(), Vector3(2, 2, 1));
    EXPECT_EQ(copy->GetComponent<Image>()->GetColor(), Color(1, 0, 0, 1));
    Text* label = At(copy, "Label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "Changed");
    EXPECT_EQ(label->GetFontSize(), 22); // authored, not changed since
    SceneObject* badgeCopy = At(copy, "Badge");
    EXPECT_FALSE(badgeCopy->IsActiveSelf());
    EXPECT_FLOAT_EQ(badgeCopy->GetComponent<CanvasGroup>()->GetAlpha(), 0.5f);
    EXPECT_FALSE(copy->GetComponent<CopyProbe>()->IsEnabled());

    // Inside the copy references point at the copies; outside it they keep the original object.
    auto* cellProbe = copy->GetComponent<CopyProbe>();
    EXPECT_EQ(cellProbe->target.Get(), At(copy, "Label"));
    auto* labelProbe = At(copy, "Label")->GetComponent<CopyProbe>();
    EXPECT_EQ(labelProbe->target.Get(), copy);
    EXPECT_EQ(labelProbe->seenInAwake, "Cell"); // set before the copy woke
    auto* outsideProbe = At(copy, "Outside")->GetComponent<CopyProbe>();
    EXPECT_EQ(outsideProbe->target.Get(), At(screen, "Title"));
    EXPECT_EQ(outsideProbe->awakeCount, 1);

    // The original is untouched.
    EXPECT_EQ(At(cell, "Label")->GetComponent<CopyProbe>()->target.Get(), cell);
    EXPECT_EQ(list->GetChildCount(), 2);
}

TEST_F(LiveCopyTest, ACopyOutlivesItsTemplateAndACopyOfACopyIsTheSame)
{
    SceneObject* screen = Instantiate(kScreen);
    ASSERT_NE(screen, nullptr);
    SceneObject* cell = At(screen, "List/Cell");
    // The template's nodes stay with the objects built from them.
    Object::DestroyImmediate(m_Template);
    auto* first = static_cast<SceneObject*>(ObjectTemplate::InstantiateObject(cell));
    ASSERT_NE(first, nullptr);
    auto* second = static_cast<SceneObject*>(ObjectTemplate::InstantiateObject(first));
    ASSERT_NE(second, nullptr);
    for (SceneObject* o : {first, second})
    {
        EXPECT_EQ(o->GetTransform()->GetParent(), nullptr);
        EXPECT_EQ(At(o, "Label")->GetComponent<Text>()->GetText(), "Authored");
        EXPECT_EQ(o->GetComponent<CopyProbe>()->target.Get(), At(o, "Label"));
        EXPECT_EQ(At(o, "Label")->GetComponent<CopyProbe>()->target.Get(), o);
        EXPECT_EQ(At(o, "Outside")->GetComponent<CopyProbe>()->target.Get(), At(screen, "Title"));
    }
    // With the screen gone, references inside the copied part still resolve; the one outside
    // names nothing and says so.
    Object::DestroyImmediate(screen);
    auto* third = static_cast<SceneObject*>(ObjectTemplate::InstantiateObject(second));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetComponent<CopyProbe>()->target.Get(), At(third, "Label"));
    EXPECT_EQ(At(third, "Outside")->GetComponent<CopyProbe>()->target.Get(), nullptr);
    bool logged = false;
    for (auto& [level, message] : m_Log)
        logged = logged || (level == LogLevel::Error && message.find("no object @Title") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST_F(LiveCopyTest, ObjectsMadeInCodeAndComponentsCopyToo)
{
    SceneObject* parent = SceneObject::CreateWithRectangle("Parent");
    SceneObject* made = SceneObject::CreateWithRectangle("Made", parent->GetTransform());
    made->GetRectangleTransform()->SetAnchoredPosition({3, 4});
    Text* text = made->AddComponent<Text>();
    text->SetText("From code");
    made->AddComponent<CanvasGroup>()->SetInteractable(false);

    // A component copies its whole object and returns its own copy.
    auto* copiedText = static_cast<Text*>(ObjectTemplate::InstantiateObject(text, parent->GetTransform()));
    ASSERT_NE(copiedText, nullptr);
    ASSERT_NE(copiedText, text);
    SceneObject* copy = copiedText->GetSceneObject();
    EXPECT_EQ(copiedText->GetText(), "From code");
    EXPECT_EQ(copy->GetRectangleTransform()->GetAnchoredPosition(), Vector2(3, 4));
    EXPECT_FALSE(copy->GetComponent<CanvasGroup>()->GetInteractable());
    EXPECT_TRUE(copy->IsActiveInHierarchy());
    EXPECT_TRUE(copiedText->IsActiveAndEnabled());

    EXPECT_EQ(ObjectTemplate::InstantiateObject(nullptr), nullptr);
}

} // namespace
