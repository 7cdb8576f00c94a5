// Scripted views through a real Lua state: the hooks a view class hears over its life, script
// errors inside them, the open and close operations in their script forms (over frames with
// placeholders and animations, pushes and backs, closing everything), component collections,
// contexts and the view stack.
#include "orvia/ui/views/UIComponentCollection.h"
#include "orvia/ui/views/UIViewStack.h"
#include "platform/engine/ui/Button.h"
#include "tests/common/WithScripts.h"
#include "tests/ui/views/ViewsFixture.h"

namespace ViewsTest
{
namespace
{
using Orvia::UIViewRoot;
using Phase = UIViewRoot::Entity::Phase;

// View classes as games write them: a base class whose hooks log "<name>.<hook>" to `log`.
constexpr const char* kClasses = R"lua(
    log = {}
    function journal() local s = table.concat(log, " ") log = {} return s end
    local hooks = {"OnCreated", "OnAppear", "OnOpened", "OnFocusChanged", "OnClosed", "OnDisappear",
                   "OnDestroyed", "OnBackButtonPressed", "OnLocalized"}
    function ViewClass(name, path)
        local c = {name = name, templatePath = path or ("UI/" .. name)}
        c.__index = c
        setmetatable(c, {__call = function(cls) return setmetatable({class = cls}, cls) end})
        for _, h in ipairs(hooks) do
            c[h] = function(self, arg)
                log[#log + 1] = name .. "." .. h .. (arg ~= nil and ("(" .. tostring(arg) .. ")") or "")
            end
        end
        return c
    end
    A = ViewClass("A") B = ViewClass("B") C = ViewClass("C")
)lua";

class ViewsLuaTest : public TestCommon::WithScripts<ViewsFixture>
{
protected:
    void SetUp() override
    {
        WithScripts::SetUp();
        SetGlobal("root", m_Root);
        ASSERT_EQ(Run(kClasses), "");
    }
    std::string Journal()
    {
        EXPECT_EQ(Run("j = journal()"), "");
        return Global("j");
    }
    UIViewRoot::EntityPtr Named(const std::string& name) { return m_Root->TryGet(name, true); }
};

TEST_F(ViewsLuaTest, AViewHearsItsLifeInOrder)
{
    ASSERT_EQ(Run(R"(
        a = root:Open(A, Orvia.UIContext.Get({step = 1}))
        first = a.context:Get("step")
        same = root:Get(A) == a and root:Get(a) == a and root:Exists(A)
    )"),
              "");
    EXPECT_EQ(Global("first"), "1");
    EXPECT_EQ(Global("same"), "true");
    EXPECT_EQ(Journal(), "A.OnCreated A.OnAppear A.OnOpened");
    Frames(1);
    EXPECT_EQ(Journal(), "A.OnFocusChanged(true)");
    // Open again while open: no second opened hook, the old context stays.
    ASSERT_EQ(Run("root:Open(A, Orvia.UIContext.Get({step = 9})) still = a.context:Get('step')"), "");
    EXPECT_EQ(Global("still"), "1");
    EXPECT_EQ(Journal(), "");
    // Closed and kept, then reopened with a new context: no second OnCreated.
    ASSERT_EQ(Run("root:Close(A) closedContext = a.context"), "");
    EXPECT_EQ(Global("closedContext"), "nil");
    EXPECT_EQ(Journal(), "A.OnFocusChanged(false) A.OnClosed A.OnDisappear");
    ASSERT_EQ(Run("b = root:Open(A, Orvia.UIContext.Get({step = 2})) second = a.context:Get('step') same = b == a"),
              "");
    EXPECT_EQ(Global("second"), "2");
    EXPECT_EQ(Global("same"), "true");
    EXPECT_EQ(Journal(), "A.OnAppear A.OnOpened");
    // Destroyed: the instance lets go of the view, and the root of it.
    ASSERT_EQ(Run("root:Close(A, true) gone = root:Get(A, true)"), "");
    EXPECT_EQ(Journal(), "A.OnClosed A.OnDisappear A.OnDestroyed");
    EXPECT_EQ(Global("gone"), "nil");
    EXPECT_TRUE(m_Root->GetEntities().empty());
    EXPECT_FALSE(Orvia::UIScriptableView::ScriptClass);
}

TEST_F(ViewsLuaTest, ScriptErrorsInHooksAreLoggedAndTheRootGoesOn)
{
    ASSERT_EQ(Run(R"(
        function A:OnOpened() error("opened broke on purpose") end
        B.OnFocusChanged = nil
        a = root:Open(A)
        b = root:Open(B)
        ok = a ~= nil and b ~= nil
    )"),
              "");
    EXPECT_EQ(Global("ok"), "true");
    Frames(2);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "opened broke on purpose"), 1);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "stack traceback"), 1);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "OnFocusChanged"), 0) << "a hook left out is no error";
    EXPECT_EQ(CountLog(Engine::LogLevel::Warning, "OnFocusChanged"), 0) << "nor a warning";
    EXPECT_TRUE(Named("A")->Is(Phase::Running));
    EXPECT_TRUE(Named("B")->focused);
    // A class without a name or a template path is refused with an error naming the field.
    EXPECT_NE(Run("root:Open({templatePath = 'UI/A'})").find("\"name\""), std::string::npos);
    EXPECT_NE(Run("root:Open(ViewClass('D', 'UI/Nothing'))").find("no template \"UI/Nothing\""), std::string::npos);
    EXPECT_EQ(m_Root->GetEntities().size(), 2u);
    // A class of the binding that is no view: logged, and not found.
    ASSERT_EQ(Run("wrong = root:Exists(Engine.Canvas)"), "");
    EXPECT_EQ(Global("wrong"), "false");
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "错误的界面类型：Engine.Canvas"), 1);
}

TEST_F(ViewsLuaTest, BlockBackButtonIsTheScriptsAndResetOnEveryOpening)
{
    ASSERT_EQ(Run("a = root:Open(A) a.blockBackButton = true"), "");
    Journal();
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed());
    EXPECT_EQ(Journal(), "A.OnBackButtonPressed");
    EXPECT_TRUE(Named("A")->Is(Phase::Running));
    // Not a boolean: false; the back key closes the view.
    ASSERT_EQ(Run("a.blockBackButton = 'yes'"), "");
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed());
    EXPECT_TRUE(Named("A")->Is(Phase::Closing));
    ASSERT_EQ(Run("a.blockBackButton = true root:Open(A) reset = a.blockBackButton"), "");
    EXPECT_EQ(Global("reset"), "false");
    // Through the view object it is the same field.
    ASSERT_EQ(Run("a.__VIEW__.blockBackButton = true same = a.blockBackButton"), "");
    EXPECT_EQ(Global("same"), "true");
}

TEST_F(ViewsLuaTest, OpenOverFramesShowsAPlaceholderThenAnimatesBehindABlocker)
{
    WriteTemplate("A", "  Orvia.UIViewOpenAnimation {\n    property Fade\n    from 0\n    to 1\n    duration 0.5\n  }\n"
                       "  Orvia.UIViewCloseAnimation {\n    property Fade\n    to 0\n    duration 0.25\n  }\n");
    ASSERT_EQ(Run("done = nil root:OpenAsync(A, function(a) done = a end)"), "");
    auto entity = Named("A");
    ASSERT_TRUE(entity);
    EXPECT_TRUE(entity->blocking);
    ASSERT_TRUE(entity->placeholder);
    EXPECT_EQ(entity->placeholder->GetName(), "View Opening");
    EXPECT_EQ(entity->placeholder->GetTransform()->GetSiblingIndex(), m_Root->GetTransform()->GetChildCount() - 1);
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed()); // swallowed while loading
    for (int i = 0; i < 10 && !entity->view->sceneObject(); ++i)
        Frames(1);
    ASSERT_TRUE(entity->view->sceneObject());
    EXPECT_FALSE(entity->placeholder);
    EXPECT_TRUE(entity->blocking); // animating
    EXPECT_EQ(Global("done"), "nil");
    Frames(10); // 1/6 s
    EXPECT_EQ(Global("done"), "nil");
    Frames(30);
    EXPECT_EQ(Run("ok = done == root:Get(A)"), "");
    EXPECT_EQ(Global("ok"), "true");
    EXPECT_FALSE(entity->blocking);
    const size_t pooled = m_Root->PlaceholderPoolCount();
    EXPECT_GE(pooled, 1u);

    // Closing over frames: still running (and focused) during the animation, then closed.
    Frames(1);
    Journal();
    ASSERT_EQ(Run("closed = false root:CloseAsync(A, function() closed = true end)"), "");
    EXPECT_TRUE(entity->Is(Phase::Running));
    EXPECT_TRUE(entity->focused);
    EXPECT_TRUE(entity->blocking);
    EXPECT_FALSE(UIViewRoot::OnBackButtonPressed() && !entity->Is(Phase::Running));
    Frames(30);
    EXPECT_EQ(Global("closed"), "true");
    EXPECT_TRUE(entity->Is(Phase::Closing));
    EXPECT_EQ(Journal(), "A.OnFocusChanged(false) A.OnClosed A.OnDisappear");
    EXPECT_EQ(m_Root->PlaceholderPoolCount(), pooled);
}

TEST_F(ViewsLuaTest, ASecondOpenDuringTheLoadSharesItAndOnlyItsCallbackRuns)
{
    ASSERT_EQ(Run(R"(
        calls = ""
        root:OpenAsync(A, function() calls = calls .. "first;" end)
        root:OpenAsync(A, function() calls = calls .. "second;" end)
    )"),
              "");
    auto entity = Named("A");
    auto load = entity->async;
    ASSERT_TRUE(load);
    Frames(10);
    EXPECT_EQ(Global("calls"), "second;");
    EXPECT_EQ(m_Root->GetEntities().size(), 1u);
    EXPECT_FALSE(entity->placeholder);
    EXPECT_EQ(Journal(), "A.OnCreated A.OnAppear A.OnOpened A.OnFocusChanged(true)");
    // Already open: the callback runs at once.
    ASSERT_EQ(Run("root:OpenAsync(A, function() calls = calls .. 'third;' end)"), "");
    EXPECT_EQ(Global("calls"), "second;third;");
    // Closing at once while loading cancels the load; the placeholder goes back.
    ASSERT_EQ(Run("root:OpenAsync(B) root:Close(B)"), "");
    Frames(10);
    EXPECT_FALSE(Named("B")->view->sceneObject());
    EXPECT_FALSE(Named("B")->placeholder);
    // Closing over frames while loading cancels it too: the callback never reports a close of
    // a view that then opens.
    ASSERT_EQ(Run("closedC = false root:OpenAsync(C) root:CloseAsync(C, function() closedC = true end)"), "");
    EXPECT_EQ(Global("closedC"), "true");
    Frames(10);
    EXPECT_FALSE(Named("C")->view->sceneObject());
    EXPECT_TRUE(Named("C")->Is(Phase::Closing));
}

TEST_F(ViewsLuaTest, PushAwayAndComeBack)
{
    ASSERT_EQ(Run(R"(
        a = root:Open(A, Orvia.UIStyle.Get(false, false, false, Engine.Color(1, 0, 0, 0.3)),
                      Orvia.UIContext.Get({who = "a"}))
        b = root:OpenAndPush(B, A)
        aKept = root:Exists(A, true) and not root:Exists(A)
        back = root:CloseAndBack(B)
        ok = back == a and a.context:Get("who") == "a"
        again = root:CloseAndBack(B)
    )"),
              "");
    EXPECT_EQ(Global("aKept"), "true");
    EXPECT_EQ(Global("ok"), "true");
    EXPECT_EQ(Global("again"), "nil");
    EXPECT_FLOAT_EQ(Named("A")->style->maskColor.a, 0.3f);
    // Closing the view that replaced another (checkState) forgets the way back.
    ASSERT_EQ(Run("root:OpenAndPush(B, A) root:Close(B) none = root:CloseAndBack(B)"), "");
    EXPECT_EQ(Global("none"), "nil");
    EXPECT_TRUE(m_Root->GetPushStates().empty());
    // A -> B -> C, then back from C to A: both states go, B's context is released.
    ASSERT_EQ(Run(R"(
        root:Close(A)
        root:Open(A, Orvia.UIContext.Get({who = "a2"}))
        root:OpenAndPush(B, A, Orvia.UIContext.Get({who = "b"}))
        bContext = root:Get(B).context
        root:OpenAndPush(C, B)
        back = root:CloseAndBack(C, A)
        ok = back == root:Get(A) and back.context:Get("who") == "a2" and bContext:Get("who") == nil
    )"),
              "");
    EXPECT_EQ(Global("ok"), "true");
    EXPECT_TRUE(m_Root->GetPushStates().empty());
    EXPECT_TRUE(Named("C")->Is(Phase::Closing));
}

TEST_F(ViewsLuaTest, CloseAllDestroyAllAndToggles)
{
    ASSERT_EQ(Run("root:Open(A) root:OpenAndPush(B, A) root:Open(C) root:CloseAll(false)"), "");
    for (const char* n : {"A", "B", "C"})
        EXPECT_TRUE(Named(n)->Is(Phase::Closing)) << n;
    EXPECT_EQ(m_Root->GetPushStates().size(), 1u);
    Journal();
    ASSERT_EQ(Run("root:CloseAll(true)"), "");
    EXPECT_EQ(Journal(), "C.OnDestroyed B.OnDestroyed A.OnDestroyed");
    EXPECT_TRUE(m_Root->GetPushStates().empty());

    ASSERT_EQ(Run("root:Open(A) root:Open(B) root:Open(C) root:DestroyAll({A})"), "");
    EXPECT_EQ(m_Root->GetEntities().size(), 1u);
    EXPECT_TRUE(Named("A")->Is(Phase::Closing));
    EXPECT_FALSE(Named("A")->view->sceneObject()->IsActiveSelf());

    ASSERT_EQ(Run("root:OpenOrClose(A) open1 = root:Exists(A) root:OpenOrClose(A) open2 = root:Exists(A)"), "");
    EXPECT_EQ(Global("open1"), "true");
    EXPECT_EQ(Global("open2"), "false");
    // The script close with destroy reaches a kept closed view.
    ASSERT_EQ(Run("root:Close(A, true) gone = not root:Exists(A, true)"), "");
    EXPECT_EQ(Global("gone"), "true");
    // A closed hook that reopens its view does not hold CloseAll for ever.
    ASSERT_EQ(Run("function A:OnClosed() root:Open(A) end root:Open(A) root:CloseAll(false)"), "");
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "views keep reopening"), 1);
}

TEST_F(ViewsLuaTest, ContextsAndTheViewsSchedulerEndWithTheOpening)
{
    ASSERT_EQ(Run(R"(
        local ctx = Orvia.UIContext.Get({1, x = "y", [true] = 3})
        keys = tostring(ctx:Get("1")) .. tostring(ctx:Get("x")) .. tostring(ctx:Get("true"))
        ctx:Set("n", nil):Set("k", 2):Remove("k")
        local found, value = ctx:TryGet("n")
        local missing = ctx:TryGet("k")
        tried = tostring(found) .. tostring(value) .. tostring(missing) .. tostring(ctx:Contains("x"))
        fired = 0
        kept = Orvia.UIContext.Get({secret = "a"})
        a = root:Open(A, kept)
        a.__VIEW__.scheduler:Timeout(function() fired = fired + 1 end, 0.2)
    )"),
              "");
    EXPECT_EQ(Global("keys"), "1y3");
    EXPECT_EQ(Global("tried"), "truenilfalsetrue");
    ASSERT_EQ(Run("root:Close(A)"), "");
    Frames(10);
    EXPECT_EQ(Global("fired"), "0");
    // The script still holds the closed view's context: it is empty, and no later view gets it.
    ASSERT_EQ(Run(R"(
        b = root:Open(B, Orvia.UIContext.Get({secret = "b"}))
        c = root:Open(C)
        stale = tostring(kept:Get("secret")) .. tostring(kept == b.context or kept == c.context)
    )"),
              "");
    EXPECT_EQ(Global("stale"), "nilfalse");
}

TEST_F(ViewsLuaTest, ComponentCollectionsWireControlsOnce)
{
    WriteTemplate("A", R"(  object OK {
    RectangleTransform { }
    Image { }
    Button { }
  }
  object Check {
    RectangleTransform { }
    Toggle { }
  }
  object Tabs {
    RectangleTransform { }
    Orvia.UIViewStack { }
  }
  object Link {
    RectangleTransform { }
    Orvia.UIText { }
  }
  Orvia.UIComponentCollection {
    components @OK:Button @Check @Tabs - @Link
  }
)");
    ASSERT_EQ(Run(R"(
        clicks = 0 values = {}
        function A:OnButtonClick(c) clicks = clicks + 1 end
        function A:OnValueChanged(c, v) values[#values + 1] = math.type(v) or type(v) end
        function A:OnBeforeViewStackValueChanged(s) values[#values + 1] = "before" end
        a = root:Open(A)
        only, none = Orvia.UIScriptableView.GetComponents(a, 0)
        ok, list = Orvia.UIScriptableView.GetComponents(a, 3)
        ok2, again = Orvia.UIScriptableView.GetComponents(a, 4)
        plain = select(2, Orvia.UIScriptableView.GetComponents(a.transform, 2))
        n = #list
        tooMany = pcall(Orvia.UIScriptableView.GetComponents, a, 6)
        function A:OnTextLink(c, link) values[#values + 1] = "link:" .. link end
        select(2, Orvia.UIScriptableView.GetComponents(a, 5))[5].onLink:Invoke("shop")
        list[1].onClick:Invoke()
        list[2].isOn = true
        list[3]:Push("x", "") list[3]:Push("y", "")
        list[3].selectedIndex = 1
        res = tostring(only) .. tostring(none) .. tostring(ok) .. n .. tostring(again[4]) .. tostring(plain[2] == list[2])
    )"),
              "");
    EXPECT_EQ(Global("res"), "trueniltrue3niltrue");
    EXPECT_EQ(Global("tooMany"), "false");
    // Fetched twice, wired once: one click, one value each.
    EXPECT_EQ(Global("clicks"), "1");
    EXPECT_EQ(Run("v = table.concat(values, ',')"), "");
    EXPECT_EQ(Global("v"), "link:shop,boolean,before,integer");
    // A script write to the stack's event replaces the view's handler.
    EXPECT_EQ(Run("list[3].onValueChanged = function(i) values = {'own' .. i} end list[3].selectedIndex = 0 "
                  "v = table.concat(values, ',')"),
              "");
    EXPECT_EQ(Global("v"), "own0");
}

} // namespace
} // namespace ViewsTest
