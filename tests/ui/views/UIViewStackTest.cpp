// The view stack: selection by index and by name, pages made on first selection or preloaded,
// and the callback after every change.
#include "orvia/ui/views/UIViewStack.h"
#include "tests/ui/views/ViewsFixture.h"

namespace ViewsTest
{
namespace
{
using Orvia::UIViewStack;

// Each test starts with an empty stack that sits directly on the canvas, outside the view root,
// and with a record of the indices it reports.
class UIViewStackTest : public ViewsFixture
{
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        m_Stack = Engine::SceneObject::CreateWithRectangle("Tabs", m_Canvas)->AddComponent<UIViewStack>();
        // The argument is the index after clamping, so a write of 7 to a stack of two pages is
        // recorded as 1.
        m_Stack->onValueChanged.Add([this](int32_t i) { m_Calls.push_back(i); });
    }
    UIViewStack* m_Stack = nullptr;
    std::vector<int32_t> m_Calls;
};

TEST_F(UIViewStackTest, SelectionIsClampedAndReportedOnlyWhenItChanges)
{
    m_Stack->Push("first", "UI/A");
    m_Stack->Push("second", "UI/B");
    struct Step
    {
        int32_t write, selected;
        bool called;
    };
    // The steps share one stack, so each starts from the selection the step before left. With two
    // pages the valid range is -1 to 1: 7 becomes 1 and -5 becomes -1. The second 0 and the final
    // -1 write what is already selected and report nothing.
    for (Step s : {Step{0, 0, true}, Step{0, 0, false}, Step{7, 1, true}, Step{-5, -1, true}, Step{-1, -1, false}})
    {
        size_t before = m_Calls.size();
        m_Stack->SetSelectedIndex(s.write);
        EXPECT_EQ(m_Stack->GetSelectedIndex(), s.selected) << s.write;
        EXPECT_EQ(m_Calls.size() > before, s.called) << s.write;
        if (s.called)
        {
            EXPECT_EQ(m_Calls.back(), s.selected);
        }
    }
    // Pages were made on first selection, under the stack, named after the page; the one shown
    // last is hidden again by -1.
    Engine::Transform* first = m_Stack->GetTransform()->Find("first");
    Engine::Transform* second = m_Stack->GetTransform()->Find("second");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(second->GetSceneObject()->IsActiveSelf());
    m_Stack->SetSelectedIndex(1);
    EXPECT_TRUE(second->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(m_Stack->GetSelectedValue(), second);
    // Selecting "second" again shows the object it already had; a new one would make the count 3.
    EXPECT_EQ(m_Stack->GetTransform()->GetChildCount(), 2);
}

TEST_F(UIViewStackTest, NamesPickTheLaterPageAndGivenObjectsNeedNoLoad)
{
    // The object starts inactive, so only the selection can account for it being active later. It
    // is already a child of the stack, so the count of 1 below shows that neither page named "tab"
    // had an object made for it.
    Engine::Transform* own = Engine::SceneObject::CreateWithRectangle("Own", m_Stack->GetTransform())->GetTransform();
    own->GetSceneObject()->SetActive(false);
    m_Stack->Push("tab", "UI/A");
    m_Stack->Push("tab", "UI/Missing", own);
    m_Stack->SetSelectedName("tab");
    EXPECT_EQ(m_Stack->GetSelectedIndex(), 1);
    EXPECT_TRUE(own->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(m_Stack->GetTransform()->GetChildCount(), 1);
    m_Stack->SetSelectedName("nothing");
    EXPECT_EQ(m_Stack->GetSelectedIndex(), 1);
    m_Stack->SetSelectedName("");
    EXPECT_EQ(m_Stack->GetSelectedIndex(), -1);
    EXPECT_EQ(m_Stack->GetSelectedName(), "");
    // A page whose template is missing stays without object; the error names it.
    m_Stack->Push("broken", "UI/Missing");
    // The two "tab" pages hold indices 0 and 1, so "broken" is 2.
    m_Stack->SetSelectedIndex(2);
    EXPECT_EQ(m_Stack->GetSelectedValue(), nullptr);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "no template \"UI/Missing\" for page \"broken\""), 1);
}

TEST_F(UIViewStackTest, PreloadMakesHiddenPagesOnceAndClearKeepsObjects)
{
    // Set before the pages are made, because the test expects a made page to take over the stack's
    // layer.
    m_Stack->GetSceneObject()->SetLayer(5);
    m_Stack->Push("a", "UI/A");
    m_Stack->Push("b", "UI/B");
    m_Stack->Push("none", "");
    m_Stack->Preload();
    m_Stack->Preload(); // pages that have their object keep it
    // Three pages but two children: "none" gets no object, and the second call adds no duplicates.
    EXPECT_EQ(m_Stack->GetTransform()->GetChildCount(), 2);
    Engine::Transform* a = m_Stack->GetTransform()->Find("a");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(a->GetSceneObject()->GetLayer(), 5);
    m_Stack->SetSelectedIndex(0);
    EXPECT_TRUE(a->GetSceneObject()->IsActiveSelf());
    // Drops the report of selecting page 0, so the empty record below speaks for Clear alone,
    // which moves the selection from 0 to -1 silently.
    m_Calls.clear();
    m_Stack->Clear();
    EXPECT_EQ(m_Stack->GetSelectedIndex(), -1);
    EXPECT_TRUE(m_Calls.empty());
    EXPECT_TRUE(a->GetSceneObject()->IsActiveSelf());
}

} // namespace
} // namespace ViewsTest
